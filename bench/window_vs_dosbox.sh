#!/usr/bin/env bash
# Prints the CPU use of the window mid-show at 3x under a virtual X display (no GPU), against
# DOSBox (Debian's `dosbox`) animating a CGA screen at 3x with surface output on the same display
# at the same time. Needs Xvfb, dosbox and nasm. Usage: bench/window_vs_dosbox.sh [BUILD] [SECONDS]
set -euo pipefail
build=${1:-build}
seconds=${2:-20}
here=$(cd "$(dirname "$0")" && pwd)
for tool in dosbox nasm; do
  command -v $tool >/dev/null || { echo "$tool is not installed"; exit 1; }
done
source "$here/../tests/support/xvfb.sh"
start_xvfb 1280x1024
pids=()
trap 'kill "${pids[@]}" $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy HOME=$work

nasm -f bin -o "$work/SNOW.COM" "$here/cga_snow.asm"
cat >"$work/dosbox.conf" <<CONF
[sdl]
output=surface
[render]
scaler=normal3x
aspect=true
[mixer]
nosound=true
[autoexec]
mount c $work
c:
SNOW.COM
CONF

# CPU seconds a process has used so far.
cpu() { awk -v hz="$(getconf CLK_TCK)" '{ print ($14 + $15) / hz }' "/proc/$1/stat"; }

# Now and then a program does not get its X display at the first try: DOSBox is started again
# if it ends at once.
for _ in 1 2 3; do
  dosbox -conf "$work/dosbox.conf" -noconsole >"$work/dosbox.log" 2>&1 &
  peer=$!
  sleep 2
  [ -e /proc/$peer/stat ] && break
done
pids+=($peer)
"$build/yulecard" --no-config --scale 3 --keys 1 >/dev/null 2>&1 &
ours=$!
pids+=($ours)
sleep 15  # into the show, past the speed probe and the opening's first drawing
a0=$(cpu $ours) b0=$(cpu $peer) t0=$(date +%s.%N)
sleep "$seconds"
for p in $ours $peer; do
  [ -e /proc/$p/stat ] || { echo "a program ended early"; cat "$work/dosbox.log"; exit 1; }
done
a1=$(cpu $ours) b1=$(cpu $peer) t1=$(date +%s.%N)
awk -v a="$(echo "$a1 - $a0" | bc)" -v b="$(echo "$b1 - $b0" | bc)" \
  -v t="$(echo "$t1 - $t0" | bc)" 'BEGIN {
    printf "window mid-show at 3x: %.1f %% of a core\n", 100 * a / t
    printf "DOSBox, CGA at 3x:     %.1f %% of a core\n", 100 * b / t
    printf "ratio: %.2f x DOSBox\n", a / b }'
