#!/usr/bin/env bash
# Plays the whole show (--keys 1E) in a window under a virtual X display, paced to real time
# with sound (SDL's dummy sound device unless SDL_AUDIODRIVER says otherwise), and prints how
# far the virtual clock has drifted from the wall clock by the end. Takes about 3.5 minutes.
# SDL's dummy sound device takes its samples faster than real time, so with it the run follows
# a fast clock; a real device, or a PulseAudio null sink (SDL_AUDIODRIVER=pulseaudio), keeps
# real time. `bench/window_show.sh build mute` plays without sound, paced by the wall clock.
set -euo pipefail
build=${1:-build}
source "$(dirname "$0")/../tests/support/xvfb.sh"
start_xvfb 1280x1024
SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} YULE_WINDOW_SHOW=${2:-1} \
  "$build/yulecard_bench" --benchmark_filter=WindowShowDrift
