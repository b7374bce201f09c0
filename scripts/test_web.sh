#!/usr/bin/env bash
# Builds the web page (build-web/yulecard.html) and runs its end-to-end test in three browser
# engines at once: headless Chromium, headless Firefox ESR, and WebKitGTK on a virtual display of
# its own; the whole show from a shared link plays beside them, in Chromium, started first.
# Needs the native build first: its program is the reference the page is checked against, and
# its pictures are the ones embedded.
# Usage: scripts/test_web.sh [NATIVE_BUILD_DIR]   (default: build)
# YULE_WEB_ENGINES chooses the engines and the order they start in (default: "webkit chromium
# firefox"); YULE_WEB_WHOLE_SHOW=0 leaves the whole show out (for a quick run while working on
# the page).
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
engines=${YULE_WEB_ENGINES:-webkit chromium firefox}
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
# One run in the background, its report in $logs/NAME and its time in seconds after it. Each
# engine has its own profiles, its own server on a port of its own and, for WebKitGTK, which draws
# only on a display, a virtual display of its own. The run says when its busiest part is over
# ($logs/NAME.started, made at its end too).
run_in() {  # NAME ENGINE [--whole-show]
  local name=$1
  shift
  (
    t0=$(date +%s)
    rc=0
    (
      export YULE_WEB_STARTED="$logs/$name.started"
      if [ "$1" = webkit ]; then
        # shellcheck source=tests/support/xvfb.sh
        . tests/support/xvfb.sh
        start_xvfb 1280x1024
      fi
      node tests/web/browser_test.mjs --engine "$@" build-web/yulecard.html "$native/yulecard" \
        "$pictures"
    ) >"$logs/$name" 2>&1 || rc=$?
    echo "$name: $(($(date +%s) - t0)) s" >>"$logs/$name"
    touch "$logs/$name.started"
    exit "$rc"
  ) &
  names[$!]=$name
  runs[$name]="$*"
}
declare -A names runs retried
start=$(date +%s)
# The whole show is the longest run, paced by its carols in real time: it starts first.
[ "${YULE_WEB_WHOLE_SHOW:-1}" = 0 ] || run_in "the whole show in chromium" chromium --whole-show
# Each engine's run starts once the one before has played its busiest part, the openings of its
# first pages and its slow page, whose pacing two at once on a machine of two cores could upset;
# WebKitGTK, which draws in software, first.
for engine in $engines; do
  run_in "$engine" "$engine"
  until [ -e "$logs/$engine.started" ]; do sleep 0.2; done
done
# Each report whole, as its run ends.
failed=()
while [ ${#names[@]} -gt 0 ]; do
  pid=
  rc=0
  wait -n -p pid "${!names[@]}" || rc=$?
  name=${names[$pid]}
  unset "names[$pid]"
  echo "== browser test: $name" >&2
  cat "$logs/$name"
  # A browser's own page process that crashes (WebKitGTK's, now and then, with many pages open on
  # a busy machine) says nothing of the page: that engine's run goes once more, and counts.
  if [ "$rc" -ne 0 ] && [ -z "${retried[$name]:-}" ] &&
    grep -qE "because of page crash|Page crashed|Target crashed" "$logs/$name"; then
    echo "== browser test: $name again, as the browser's page process crashed" >&2
    retried[$name]=1
    # shellcheck disable=SC2086 # the run's words, as they were given
    run_in "$name" ${runs[$name]}
    continue
  fi
  [ "$rc" -eq 0 ] || failed+=("$name")
done
echo "the browser test: $(($(date +%s) - start)) s" >&2
if [ ${#failed[@]} -ne 0 ]; then
  echo "The browser test failed in: ${failed[*]}" >&2
  exit 1
fi
