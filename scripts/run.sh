#!/usr/bin/env bash
# Builds what the program needs to run (the program and its pictures) and runs it. Any arguments
# go to the program (try --help). The build's log is shown only when it fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
mkdir -p build
log=build/run-build.log
echo "Building yulecard (log: $log)" >&2
if ! { cmake --preset default && cmake --build --preset default --target runnable -j"$(nproc)"; } \
  >"$log" 2>&1; then
  cat "$log" >&2
  echo "run.sh: the build failed; its log is in $log" >&2
  exit 1
fi
exec build/yulecard "$@"
