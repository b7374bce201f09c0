#!/usr/bin/env bash
# Where the window goes, under a virtual X display with real X events: under a window manager
# (openbox) three starts and quits keep the window's content at its remembered place to the
# pixel; fullscreen, with a window manager and without one, covers the screen and comes back to
# the window as it was, and what the settings file keeps is the window's size, never the
# screen's.
set -euo pipefail
build=$1
source "$(dirname "$0")/../support/xvfb.sh"
start_window_test 1280x1024
command -v openbox >/dev/null || { echo "openbox is not installed"; exit 1; }
conf=$XDG_CONFIG_HOME/yulecard/yulecard.conf
mkdir -p "$(dirname "$conf")"

# Runs the program at its menu with a window and then the x_window commands; their output in
# $work/out.
run() {
  "$build/yulecard" --pictures "$build/pictures" --keys "" 2>"$work/stderr" &
  local prog=$!
  "$build/x_window" Yulecard "$@" ctrl+F9 >"$work/out" || { kill $prog 2>/dev/null; fail "x_window"; }
  wait_exit $prog || fail "the run failed"
}

for manager in none openbox; do
  if [ $manager = openbox ]; then
    openbox >/dev/null 2>&1 &
    wm=$!
    trap 'kill $wm $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
    "$build/x_window" --manager || fail "openbox did not start"
  fi
  # Three starts at a remembered place, then fullscreen and back.
  printf '[window]\nwidth = 640\nheight = 480\nx = 100\ny = 150\n' >"$conf"
  for start in 1 2 3; do
    run geometry:100,150,640,480
    read -r x y w h _ <"$work/out"
    echo "$manager, start $start: $w x $h at $x,$y"
    [ "$x $y $w $h" = "100 150 640 480" ] || fail "start $start moved the window to $x,$y"
  done
  run F11 fullscreen F11 geometry:100,150,640,480
  read -r x y w h sw sh <<<"$(head -n1 "$work/out")"
  echo "$manager, fullscreen: $w x $h at $x,$y"
  [ "$x $y $w $h" = "0 0 $sw $sh" ] || fail "fullscreen is $w x $h at $x,$y on $sw x $sh"
  read -r x y w h _ <<<"$(tail -n1 "$work/out")"
  [ "$x $y $w $h" = "100 150 640 480" ] || fail "back from fullscreen: $w x $h at $x,$y"
  grep -qx "width = 640" "$conf" && grep -qx "x = 100" "$conf" || fail "settings: $(cat "$conf")"
  # Fullscreen from the start, left in the window: the size kept is the window's.
  rm "$conf"
  "$build/yulecard" --pictures "$build/pictures" --keys "" --fullscreen 2>"$work/stderr" &
  prog=$!
  "$build/x_window" Yulecard fullscreen F11 windowed ctrl+F9 >"$work/out" ||
    { kill $prog 2>/dev/null; fail "x_window"; }
  wait_exit $prog || fail "the fullscreen run failed"
  read -r x y w h sw sh <<<"$(head -n1 "$work/out")"
  [ "$x $y $w $h" = "0 0 $sw $sh" ] || fail "--fullscreen is $w x $h at $x,$y on $sw x $sh"
  read -r x y w h _ <<<"$(tail -n1 "$work/out")"
  echo "$manager, --fullscreen then a window: $w x $h at $x,$y"
  [ "$w" -lt "$sw" ] && [ "$h" -lt "$sh" ] || fail "the window after --fullscreen is $w x $h"
  ! grep -q "width\|height" "$conf" || fail "a size was kept: $(cat "$conf")"
done
