#!/usr/bin/env bash
# Builds the web page (build-web/yulecard.html) and runs its end-to-end test in three browser
# engines, one after the other: headless Chromium, headless Firefox ESR, and WebKitGTK on a
# virtual display.
# Needs the native build first: its program is the reference the page is checked against, and
# its pictures are the ones embedded.
# Usage: scripts/test_web.sh [NATIVE_BUILD_DIR]   (default: build)
# YULE_WEB_ENGINES chooses the engines (default: "chromium firefox webkit").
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
engines=${YULE_WEB_ENGINES:-chromium firefox webkit}
failed=()
for engine in $engines; do
  echo "== browser test: $engine" >&2
  run=(node tests/web/browser_test.mjs --engine "$engine" build-web/yulecard.html
    "$native/yulecard" "$pictures")
  # WebKitGTK draws only on a display: a virtual one of its own.
  [ "$engine" = webkit ] && run=(xvfb-run -a -s "-screen 0 1280x1024x24" "${run[@]}")
  start=$(date +%s)
  "${run[@]}" || failed+=("$engine")
  echo "$engine: $(($(date +%s) - start)) s" >&2
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "The browser test failed in: ${failed[*]}" >&2
  exit 1
fi
