#!/usr/bin/env bash
# Builds the program and runs it. Any arguments go to the program (try --help).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)"
exec build/yulecard "$@"
