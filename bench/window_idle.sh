#!/usr/bin/env bash
# Prints the window host's CPU use over 10 s of idle pacing, under a virtual X display.
set -euo pipefail
build=${1:-build}
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1
DISPLAY=$display SDL_AUDIODRIVER=dummy "$build/yulecard_bench" --benchmark_filter=WindowIdle
