#!/usr/bin/env bash
# Regenerates the golden files of the whole-run tests (tests/golden/) from the current program.
# Review the changed pictures (git diff --stat tests/golden, then look at them) before committing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)" --target yulecard_tests
YULE_UPDATE_GOLDEN=1 build/yulecard_tests --gtest_filter='ShowGolden.*'
git status --short tests/golden
