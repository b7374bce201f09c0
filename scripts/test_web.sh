#!/usr/bin/env bash
# Builds the web page (build-web/yulecard.html) and runs its end-to-end test in headless
# Chromium. Needs the native build first: its program is the reference the page is checked
# against, and its pictures are the ones embedded.
# Usage: scripts/test_web.sh [NATIVE_BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
native=$(cd "${1:-build}" && pwd)
scripts/deps.sh web
command -v npm >/dev/null || { echo "npm is missing (it comes with Node.js)" >&2; exit 1; }
# The real pictures when the build has them, else the test pictures.
pictures="$native/pictures"
[ -f "$pictures/ZEVA1.QPC" ] || pictures="$native/test-pictures"

export NODE_PATH=/usr/share/nodejs  # emscripten's optimiser needs Debian's acorn
echo "== web build" >&2
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DYULE_WEB_PICTURES="$pictures" \
  -DYULE_WEB_ICON="$native/icons/32x32/apps/yulecard.png" \
  >/dev/null
cmake --build build-web -j"$(nproc)"

echo "== browser test" >&2
if ! (cd tests/web && npm ls --depth=0 >/dev/null 2>&1); then
  (cd tests/web && npm ci --no-audit --no-fund)
fi
node tests/web/browser_test.mjs build-web/yulecard.html "$native/yulecard" "$pictures"
