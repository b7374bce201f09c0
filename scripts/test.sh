#!/usr/bin/env bash
# Builds everything and runs every test: the normal build, the Debian packages (built and
# checked as a maintainer builds them), the sanitizer build, and the web page and its browser
# test.
set -euo pipefail
cd "$(dirname "$0")/.."
# Every package first, one install after the other, before anything runs beside anything else.
scripts/deps.sh test
scripts/deps.sh web
jobs=$(nproc)
# Each step says when it ends and how long it took; the whole run's time comes last.
run_start=$SECONDS
step() {  # NAME COMMAND...
  local name=$1 t0=$SECONDS
  shift
  echo "== $name" >&2
  "$@"
  echo "== $name: $((SECONDS - t0)) s" >&2
}
format_check() { git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror; }
compile() {  # PRESET [COMMAND PREFIX...]
  local preset=$1
  shift
  cmake --preset "$preset" >/dev/null
  "$@" cmake --build --preset "$preset" -j"$jobs"
}

step format format_check
cmake --preset default >/dev/null
step "default compile: the program and its pictures" \
  cmake --build --preset default -j"$jobs" --target runnable icons

# The browser test spends its minutes mostly waiting for the carols to play in real time. So
# the web page's build and its browser test run in the background, with the program and the
# pictures just built, while the rest compiles beside them at the lowest priority: the browser
# engines get the processor whenever they want it. The tests of both builds, some of them
# timed against the clock as the browser test is, wait until it has ended.
web_log=$PWD/build/web-test.log
echo "== web: the page's build and browser test, in the background (log: $web_log)" >&2
# In a process group of its own, so that the browsers it started end with it if this script
# stops early.
set -m
step web bash scripts/test_web.sh build </dev/null >"$web_log" 2>&1 &
web=$!
set +m
trap 'kill -- -"$web" 2>/dev/null || true' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
# At the lowest priority while the web page's test runs; after it, as anything else.
beside_web() { if kill -0 "$web" 2>/dev/null; then nice -n 19 "$@"; else "$@"; fi; }

step "default compile: the rest" beside_web cmake --build --preset default -j"$jobs"
# The packages' build leaves out the tests, which the default build runs: not twice.
step "Debian packages" beside_web \
  env DEB_BUILD_OPTIONS="nocheck${DEB_BUILD_OPTIONS:+ $DEB_BUILD_OPTIONS}" bash scripts/deb.sh
step "asan compile" compile asan beside_web

echo "== waiting for the web page's build and browser test" >&2
t0=$SECONDS
web_ok=true
wait "$web" || web_ok=false
trap - EXIT
echo "== (waited $((SECONDS - t0)) s) the web page's build and browser test:" >&2
cat "$web_log" >&2

step "default ctest" ctest --preset default
step "asan ctest" ctest --preset asan
$web_ok || { echo "The web page's build or browser test failed (above)" >&2; exit 1; }
echo "== all: $((SECONDS - run_start)) s" >&2
