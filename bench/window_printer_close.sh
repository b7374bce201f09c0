#!/usr/bin/env bash
# Prints the window's response to its close button while a printer command stalls: a card goes
# to a command that never reads it, and the window is closed while the program waits on it.
# Also checks that the command is ended with the program.
set -euo pipefail
build=${1:-build}
source "$(dirname "$0")/../tests/support/xvfb.sh"
start_xvfb 1024x768
export SDL_AUDIODRIVER=dummy
for run in 1 2 3; do
  rm -f "$work/started" "$work/group"
  # No pictures: the opening runs on a black screen, then the card is made.
  "$build/yulecard" --pictures "$work" --keys '2{Space}Alice{Enter}Bob{Enter}' \
    --printer "|echo \$\$ > '$work/group'; touch '$work/started'; sleep 100" 2>"$work/stderr" &
  prog=$!
  for _ in $(seq 1200); do [ -e "$work/started" ] && break; sleep 0.05; done
  [ -e "$work/started" ] || { echo "the card never reached the command"; kill $prog; exit 1; }
  # x_close_window lets the program settle for 0.5 s more: it is then deep in the stall.
  ms=$("$build/x_close_window" Yulecard 20)
  wait $prog || true
  group=$(cat "$work/group")
  left=$(kill -0 -- "-$group" 2>/dev/null && echo "left running" || echo "ended")
  echo "the window's response to close while a command stalls: $ms ms (run $run; the command: $left)"
done
