#!/usr/bin/env bash
# Builds the web page (build-web/yulecard.html) and runs its end-to-end test in three browser
# engines, one after the other: headless Chromium, headless Firefox ESR, and WebKitGTK on a
# virtual display; the whole show from a shared link plays beside them, in Chromium.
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
test_in() {  # ENGINE [--whole-show]
  local run=(node tests/web/browser_test.mjs --engine "$@" build-web/yulecard.html
    "$native/yulecard" "$pictures")
  # WebKitGTK draws only on a display: a virtual one of its own.
  [ "$1" = webkit ] && run=(xvfb-run -a -s "-screen 0 1280x1024x24" "${run[@]}")
  "${run[@]}"
}
# The whole show takes minutes but little work: it plays in Chromium beside the engines' runs,
# which go one after the other.
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
start=$(date +%s)
test_in chromium --whole-show >"$logs/whole-show" 2>&1 &
whole=$!
failed=()
for engine in $engines; do
  echo "== browser test: $engine" >&2
  t0=$(date +%s)
  test_in "$engine" || failed+=("$engine")
  echo "$engine: $(($(date +%s) - t0)) s" >&2
done
echo "== browser test: the whole show in chromium" >&2
wait "$whole" || failed+=("the whole show")
cat "$logs/whole-show"
echo "the browser test: $(($(date +%s) - start)) s" >&2
if [ ${#failed[@]} -ne 0 ]; then
  echo "The browser test failed in: ${failed[*]}" >&2
  exit 1
fi
