#!/usr/bin/env bash
# The window's pause and speed keys against the machine's clock, under a virtual X display with
# real X events: paused, virtual time stands still; at 2x it runs twice as fast as real time.
# It runs alone (RUN_SERIAL): a run at 2x draws its frames twice as often, which a machine busy
# with the rest of the tests cannot always give it, and then the key could not be seen.
set -euo pipefail
build=$1
source "$(dirname "$0")/../support/xvfb.sh"
start_window_test 1024x768

# Paused, virtual time stands still while real time passes: the sound file, which holds the
# sound of every span of virtual time, is shorter than the run by about the pause.
start=$(date +%s.%N)
"$build/yulecard" --pictures "$build/test-pictures" --audio-out "$work/paused.wav" 2>"$work/stderr" &
prog=$!
"$build/x_window" Yulecard sleep:500 ctrl+F2 "title:Yulecard - paused" sleep:3000 alt+Pause \
  title:Yulecard sleep:500 ctrl+F9 >"$work/titles" || { kill $prog 2>/dev/null; fail "x_window"; }
wait_exit $prog || fail "the paused run failed"
wall=$(echo "$(date +%s.%N) - $start" | bc)
virtual=$(wav_seconds "$work/paused.wav")
echo "paused run: $wall s of real time, $virtual s of virtual time"
[ "$(head -n1 "$work/titles")" = "Yulecard - paused" ] || fail "title: $(cat "$work/titles")"
[ "$(tail -n1 "$work/titles")" = "Yulecard" ] || fail "title: $(cat "$work/titles")"
awk -v w="$wall" -v v="$virtual" 'BEGIN { exit !(v > 0.3 && v < w - 2.7) }' ||
  fail "virtual time did not stop while paused"

# The rate is virtual time over the machine's clock while the run is at 2x, from the key to the
# quit key, so that a slow start or end on a busy machine does not count. Before the key the run
# is at 1x since its window appeared, so it has at most that long of virtual time. Paced by the
# clock, a run at 1x never gets ahead of it: it comes out at 1.05 at most (its last frame), so a
# rate above 1.1 is one that only a faster speed gives. At 2x it comes out at 2 on an idle
# machine (and on two cores beside four busy loops), and lower only where the machine cannot
# draw frames that fast (1.3 on two cores beside a full parallel test run and other builds).
"$build/yulecard" --pictures "$build/test-pictures" --audio-out "$work/fast.wav" 2>"$work/stderr" &
prog=$!
"$build/x_window" Yulecard seen ctrl+F12 clock "title:Yulecard - 2x" sleep:2000 clock ctrl+F9 \
  >"$work/out" || { kill $prog 2>/dev/null; fail "x_window"; }
wait_exit $prog || fail "the fast run failed"
{ read -r seen && read -r faster && read -r title && read -r quit; } <"$work/out"
[ "$title" = "Yulecard - 2x" ] || fail "title: $title"
grep -q "speed 2x" "$work/stderr" || fail "the speed was not told"
virtual=$(wav_seconds "$work/fast.wav")
rate=$(awk -v v="$virtual" -v s="$seen" -v f="$faster" -v q="$quit" \
  'BEGIN { printf "%.2f", (v - (f - s)) / (q - f) }')
echo "run at 2x: $virtual s of virtual time; $rate times the real time after the key"
awk -v r="$rate" 'BEGIN { exit !(r > 1.1) }' || fail "2x did not run faster than 1x can"
