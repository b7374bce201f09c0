#!/usr/bin/env bash
# Lighthouse (pinned in bench/lighthouse) on the web page in Debian's Chromium: the mobile and
# the desktop scores, with the page served as it is and gzipped. Not part of the tests; build the
# page first (scripts/test_web.sh does).
# Usage: bench/lighthouse.sh [PAGE.html]   (default: build-web/yulecard.html)
set -euo pipefail
cd "$(dirname "$0")/.."
page=$(realpath "${1:-build-web/yulecard.html}")
[ -f "$page" ] || { echo "no page at $page (build it with scripts/test_web.sh)" >&2; exit 1; }
scripts/deps.sh web
if ! (cd bench/lighthouse && npm ls --depth=0 >/dev/null 2>&1); then
  (cd bench/lighthouse && npm ci --no-audit --no-fund)
fi
node bench/lighthouse/lighthouse.mjs "$page"
