#!/usr/bin/env bash
# The window keys under a virtual X display, sent as real X events (pause and speed against the
# clock are window_speed.sh's): a paused run quits at Ctrl+F9 and at Ctrl-C, Ctrl+F5 saves a
# screenshot, Ctrl+F9 quits with exit code 0, Ctrl and a letter still reach the PC as its control
# character, a window asked for at 16x lies wholly on a 1024x768 screen, the settings file keeps
# what the user changed in the window, and both ways of drawing frames show the same pixels.
set -euo pipefail
build=$1
source "$(dirname "$0")/../support/xvfb.sh"
start_window_test 1024x768

# The quit key ends a paused run, at once. A paused run that did not take it would wait
# for ever: the 30 s are only a bound for a busy machine's exit.
"$build/yulecard" --pictures "$build/test-pictures" 2>"$work/stderr" &
prog=$!
"$build/x_window" Yulecard ctrl+F2 "title:Yulecard - paused" ctrl+F9 >/dev/null ||
  { kill $prog 2>/dev/null; fail "x_window"; }
wait_exit $prog || fail "the paused run quit with an error"
# So does Ctrl-C (SIGINT), with its exit code, and the sound file is finished.
"$build/yulecard" --pictures "$build/test-pictures" --audio-out "$work/int.wav" 2>"$work/stderr" &
prog=$!
"$build/x_window" Yulecard ctrl+F2 "title:Yulecard - paused" >/dev/null ||
  { kill $prog 2>/dev/null; fail "x_window"; }
kill -INT $prog
rc=0
wait_exit $prog || rc=$?
[ "$rc" -eq 130 ] || fail "SIGINT while paused: exit code $rc"
wav_seconds "$work/int.wav" >/dev/null || fail "SIGINT while paused: the sound file is not whole"

# The program at its menu (no pictures: a black screen), asked for a window far too big.
"$build/yulecard" --pictures "$build/test-pictures" --scale 16 2>"$work/stderr" &
prog=$!
"$build/x_window" Yulecard geometry ctrl+F5 F11 fullscreen ctrl+F6 ctrl+F9 >"$work/out" ||
  { kill $prog 2>/dev/null; fail "x_window"; }
rc=0
wait_exit $prog || rc=$?
[ "$rc" -eq 0 ] || fail "Ctrl+F9 gave exit code $rc"
read -r x y w h sw sh <"$work/out"
echo "16x window: $w x $h at $x,$y on $sw x $sh"
[ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$sw" ] && [ $((y + h)) -le "$sh" ] ||
  fail "the window is not wholly on the screen"
grep -q "does not fit the screen" "$work/stderr" || fail "no line about the reduced scale"
shot=$(ls "$HOME"/Pictures/Yulecard/yulecard_*.png 2>/dev/null | head -n1)
[ -n "$shot" ] || fail "no screenshot in ~/Pictures/Yulecard"
grep -q "screenshot saved to $shot" "$work/stderr" || fail "stderr does not say where it went"
conf=$XDG_CONFIG_HOME/yulecard/yulecard.conf
grep -qx "fullscreen = true" "$conf" || fail "fullscreen was not remembered"
grep -qx "volume = 90" "$conf" || fail "the volume was not remembered"
! grep -q "mute\|width" "$conf" || fail "what the user did not change was written"

# A malformed settings file: the program says so, starts, and leaves the file alone.
printf '[window]\nwidth = huge\n' >"$conf"
"$build/yulecard" --pictures "$build/test-pictures" 2>"$work/stderr" &
prog=$!
"$build/x_window" Yulecard F11 fullscreen ctrl+F9 >/dev/null || { kill $prog; fail "x_window"; }
wait_exit $prog
grep -q "yulecard.conf:2: width" "$work/stderr" || fail "the malformed line was not named"
[ "$(cat "$conf")" = "$(printf '[window]\nwidth = huge')" ] || fail "a malformed file was written"

# Ctrl and a letter reach the PC as a control character; the window keys do not reach it.
"$build/window_probe" keys >"$work/keys" 2>"$work/stderr" &
probe=$!
"$build/x_window" Yulecard ctrl+a ctrl+z ctrl+F5 a F1 ctrl+F9 ||
  { kill $probe; fail "x_window"; }
wait_exit $probe
[ "$(tr '\n' ' ' <"$work/keys")" = "01 1a 61 003b " ] || fail "keys: $(cat "$work/keys")"

# The window's own pixels and a texture show the same frames under X.
"$build/window_probe" presenters || fail "the two ways of drawing differ"
