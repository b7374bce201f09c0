#!/usr/bin/env bash
# Plays the whole show (--keys 1E) in a window under a virtual X display, paced to real time
# with sound (SDL's dummy sound device unless SDL_AUDIODRIVER says otherwise), and prints how
# far the virtual clock has drifted from the wall clock by the end. Takes about 3.5 minutes.
# SDL's dummy sound device takes its samples faster than real time, so with it the run follows
# a fast clock; a real device, or a PulseAudio null sink (SDL_AUDIODRIVER=pulseaudio), keeps
# real time. `bench/window_show.sh build mute` plays without sound, paced by the wall clock.
set -euo pipefail
build=${1:-build}
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1
DISPLAY=$display SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} YULE_WINDOW_SHOW=${2:-1} \
  "$build/yulecard_bench" --benchmark_filter=WindowShowDrift
