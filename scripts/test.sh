#!/usr/bin/env bash
# Builds everything and runs every test: the normal build, the Debian packages (built and
# checked as a maintainer builds them), the sanitizer build, then the web page and its browser
# test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
jobs=$(nproc)
echo "== format" >&2
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror
build_and_test() {
  echo "== $1 build" >&2
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j"$jobs"
  ctest --preset "$1"
}
build_and_test default
# The packages' build would run the tests the default build has just run: not twice.
echo "== Debian packages" >&2
DEB_BUILD_OPTIONS="nocheck${DEB_BUILD_OPTIONS:+ $DEB_BUILD_OPTIONS}" bash scripts/deb.sh
build_and_test asan
bash scripts/test_web.sh build
