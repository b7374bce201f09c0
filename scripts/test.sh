#!/usr/bin/env bash
# Builds everything and runs every test: the normal build, the Debian packages (built and
# checked as a maintainer builds them), the sanitizer build, then the web page and its browser
# test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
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
build_and_test() {
  cmake --preset "$1" >/dev/null
  step "$1 compile" cmake --build --preset "$1" -j"$jobs"
  step "$1 ctest" ctest --preset "$1"
}
step format format_check
step "default build" build_and_test default
# The packages' build would run the tests the default build has just run: not twice.
step "Debian packages" env DEB_BUILD_OPTIONS="nocheck${DEB_BUILD_OPTIONS:+ $DEB_BUILD_OPTIONS}" \
  bash scripts/deb.sh
step "asan build" build_and_test asan
step web bash scripts/test_web.sh build
echo "== all: $((SECONDS - run_start)) s" >&2
