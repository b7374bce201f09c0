#!/usr/bin/env bash
# Builds everything and runs every test: the normal build, the sanitizer build, then the web
# page and its browser test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
jobs=$(nproc)
for preset in default asan; do
  echo "== $preset build" >&2
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
  ctest --preset "$preset"
done
bash scripts/test_web.sh build
