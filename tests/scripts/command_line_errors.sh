#!/usr/bin/env bash
# Mistakes on the command line are told before anything runs, each naming its option: outputs
# that cannot be written (exit 1), names whose extension says another format and numbers that
# are none (exit 2). A key script read from a file or standard input runs as the same script
# given with --keys. A FIFO is no picture file.
set -euo pipefail
source "$(dirname "$0")/../support/script_prelude.sh"
touch plain

while IFS='|' read -r code option args; do
  rc=0
  # shellcheck disable=SC2086
  "$build/yulecard" --headless --keys E $args 2>err || rc=$?
  [ "$rc" -eq "$code" ] || fail "$args: exit code $rc: $(cat err)"
  grep -q -- "$option" err || fail "$args: the message does not name $option: $(cat err)"
  [ -z "$(ls -A | grep -v -x -e plain -e err)" ] || fail "$args: something was written: $(ls -A)"
done <<'ROWS'
1|--screenshot|--screenshot no/such/dir/end.png
1|--audio-out|--audio-out no/such/dir/run.wav
1|--contact-sheet|--contact-sheet no/such/dir/sheet.png
1|--scene-shots|--scene-shots plain
1|--record|--record no/such/dir/run.mp4
1|--contact-sheet|--contact-sheet /
2|--screenshot|--screenshot end.jpg
2|--audio-out|--audio-out run.mp3
2|--speed|--speed nan
2|--speed|--speed inf
2|--keys-file|--keys-file no-such-keys
ROWS

# One stray picture file in the current folder does not hide the pictures elsewhere. (No
# pictures anywhere is in exit_codes.sh.)
if [ ! -e "$YULE_FULL_DATADIR/yulecard/ZEVA1.QPC" ]; then
  mkdir stray && touch stray/ZEVA1.QPC
  (cd stray && "$build/yulecard" --headless --keys E --screenshot end.png 2>err) ||
    fail "a stray picture file: $(cat stray/err)"
  [ ! -s stray/err ] || fail "a stray picture file was loaded: $(cat stray/err)"
fi

"$build/yulecard" --headless --keys 1E --screenshot given.png
printf '1E\n' | "$build/yulecard" --headless --keys-file - --screenshot piped.png
printf '1E' >keys.txt
"$build/yulecard" --headless --keys-file keys.txt --screenshot read.png
cmp given.png piped.png && cmp given.png read.png || fail "--keys-file ran another script"

# A FIFO in a picture's place is refused at once, not waited on, and the show goes on.
mkdir fifo && cp "$build"/pictures/ZEVA*.QPC fifo/ && rm fifo/ZEVA1.QPC && mkfifo fifo/ZEVA1.QPC
rc=0
timeout 60 "$build/yulecard" --headless --keys E --pictures fifo 2>err || rc=$?
[ "$rc" -eq 0 ] || fail "a FIFO as a picture: exit code $rc"
grep -q "ZEVA1.QPC: it is a FIFO" err || fail "a FIFO as a picture: $(cat err)"
