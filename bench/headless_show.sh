#!/usr/bin/env bash
# The headless show as a user runs it, whole processes with start-up and all: the program with
# --headless --keys 1E, with --audio-out and (with `mp4` as the second argument, if ffmpeg is on
# the PATH) with --record. Prints the show's length against each run's wall time (the median of
# several runs; the MP4 is made once).
# Usage: bench/headless_show.sh [BUILD_DIR] [mp4]
set -euo pipefail
build=${1:-build}
program="$build/yulecard"
runs=${YULE_RUNS:-15}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Seconds of wall time for one run of the program with the given options.
wall() {
  local t0 t1
  t0=$(date +%s%N)
  "$program" --headless --keys 1E "$@" >/dev/null 2>&1
  t1=$(date +%s%N)
  echo $(((t1 - t0) / 1000))
}

# The median over $runs runs, in microseconds.
median() {
  local times=()
  for _ in $(seq "$runs"); do times+=("$(wall "$@")"); done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
}

# The show's length, from the samples of its sound file (16-bit mono at 48 kHz, 44-byte header).
"$program" --headless --keys 1E --audio-out "$work/show.wav" >/dev/null 2>&1
bytes=$(stat -c %s "$work/show.wav")
show_us=$(((bytes - 44) * 1000000 / 2 / 48000))

report() {
  local name=$1 us=$2
  awk -v n="$name" -v us="$us" -v show="$show_us" \
    'BEGIN { printf "%-28s %9.1f ms  %8.0f x real time\n", n, us / 1000, show / us }'
}

awk -v s="$show_us" 'BEGIN { printf "show length %.2f s; median of '"$runs"' runs each\n", s / 1e6 }'
report "--headless" "$(median)"
report "--headless --audio-out" "$(median --audio-out "$work/run.wav")"
version_us=$(t0=$(date +%s%N); for _ in $(seq "$runs"); do "$program" --version >/dev/null; done
  t1=$(date +%s%N); echo $(((t1 - t0) / 1000 / runs)))
awk -v us="$version_us" 'BEGIN { printf "%-28s %9.1f ms\n", "--version (start-up alone)", us / 1000 }'
if [ "${2:-}" = mp4 ] && command -v ffmpeg >/dev/null; then
  report "--headless --record .mp4" "$(wall --record "$work/show.mp4")"
fi
