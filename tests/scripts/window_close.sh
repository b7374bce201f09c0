#!/usr/bin/env bash
# The window under a virtual X display: it opens, shows the picture at 4:3, and its close button
# ends the program at once with exit code 0. Prints how long the close took.
set -euo pipefail
build=$1
source "$(dirname "$0")/../support/xvfb.sh"
start_xvfb 1024x768
export SDL_AUDIODRIVER=dummy
# The test pictures: the opening builds while the window is closed.
"$build/yulecard" --pictures "$build/test-pictures" 2>"$work/stderr" &
prog=$!
ms=$("$build/x_close_window" Yulecard 20) || { echo "window did not appear or close"; cat "$work/stderr"; kill $prog 2>/dev/null; exit 1; }
set +e
wait $prog
rc=$?
set -e
echo "closed in $ms ms, exit code $rc"
[ "$rc" -eq 0 ] || { cat "$work/stderr"; exit 1; }
[ "$ms" -lt 2000 ]
