#!/usr/bin/env bash
# Prints the window host's CPU use over 10 s of idle pacing, under a virtual X display.
set -euo pipefail
build=${1:-build}
source "$(dirname "$0")/../tests/support/xvfb.sh"
start_xvfb 1280x1024
SDL_AUDIODRIVER=dummy "$build/yulecard_bench" --benchmark_filter=WindowIdle
