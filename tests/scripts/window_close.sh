#!/usr/bin/env bash
# The window under a virtual X display: it opens, shows the picture at 4:3, and its close button
# ends the program with exit code 0, whatever the program is doing: while the opening builds and
# while the run is paused, when nothing moves on until a key. Prints how long the close took (a
# figure; a close that never comes is a failure after 30 s). Without a sound device, or without a
# display and a runtime folder, the program's line is the only one.
set -euo pipefail
build=$1
source "$(dirname "$0")/../support/xvfb.sh"
start_xvfb 1024x768
export SDL_AUDIODRIVER=dummy
# The test pictures: the opening builds while the window is closed.
"$build/yulecard" --pictures "$build/test-pictures" 2>"$work/stderr" &
prog=$!
ms=$("$build/x_close_window" Yulecard 60) || { echo "window did not appear or close"; cat "$work/stderr"; kill $prog 2>/dev/null; exit 1; }
rc=0
wait_exit $prog || rc=$?
echo "closed in $ms ms, exit code $rc"
[ "$rc" -eq 0 ] || { cat "$work/stderr"; exit 1; }
# Paused, the run waits for a key, and the close button still ends it.
"$build/yulecard" --pictures "$build/test-pictures" 2>"$work/stderr" &
prog=$!
"$build/x_window" Yulecard ctrl+F2 "title:Yulecard - paused" >/dev/null &&
  ms=$("$build/x_close_window" Yulecard 60) ||
  { echo "the paused window did not close"; cat "$work/stderr"; kill $prog 2>/dev/null; exit 1; }
rc=0
wait_exit $prog || rc=$?
echo "paused: closed in $ms ms, exit code $rc"
[ "$rc" -eq 0 ] || { cat "$work/stderr"; exit 1; }

# Without a sound device or a runtime folder, the program's own line is the only one: the sound
# and display libraries keep their own complaints back.
env -u XDG_RUNTIME_DIR SDL_AUDIODRIVER=alsa AUDIODEV=yulecard-no-such-device \
  "$build/yulecard" --pictures "$build/pictures" 2>"$work/stderr" &
prog=$!
"$build/x_close_window" Yulecard 60 >/dev/null ||
  { kill $prog; fail "the window without a sound device did not close"; }
wait_exit $prog || fail "without a sound device: the run failed"
echo "without a sound device: $(cat "$work/stderr")"
[ "$(wc -l <"$work/stderr")" -eq 1 ] && grep -q "^yulecard: no audio device" "$work/stderr" ||
  { echo "more than the program's line:"; cat "$work/stderr"; exit 1; }
set +e
timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR "$build/yulecard" \
  --pictures "$build/pictures" 2>"$work/stderr"
rc=$?
set -e
echo "without a display or a runtime folder: exit code $rc, $(cat "$work/stderr")"
[ "$rc" -eq 1 ] && [ "$(wc -l <"$work/stderr")" -eq 1 ] &&
  grep -q "^yulecard: no display available" "$work/stderr" ||
  { echo "more than the program's line:"; cat "$work/stderr"; exit 1; }
