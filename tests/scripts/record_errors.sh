#!/usr/bin/env bash
# --record's failures from the command line: a name of no known kind, a place that cannot be
# written and no ffmpeg on the PATH (told before the run starts), and an ffmpeg that stops reading (the run ends with exit code 1
# and ffmpeg's own message, and no file, whole or partial, is left).
set -euo pipefail
source "$(dirname "$0")/../support/script_prelude.sh"

rc=0
"$build/yulecard" --headless --keys E --record show.avi 2>err || rc=$?
[ "$rc" -eq 2 ] || fail "a .avi name: exit code $rc"
grep -q "must end in .mp4 or .gif" err || fail "a .avi name: $(cat err)"

rc=0
"$build/yulecard" --headless --keys E --record no/such/dir/show.mp4 2>err || rc=$?
[ "$rc" -eq 1 ] || fail "an unwritable place: exit code $rc"
grep -q "cannot write no/such/dir/show.mp4: No such file or directory" err ||
  fail "an unwritable place: $(cat err)"

mkdir empty
rc=0
PATH="$dir/empty" "$build/yulecard" --headless --keys E --record show.mp4 --screenshot end.png \
  2>err || rc=$?
[ "$rc" -eq 1 ] || fail "no ffmpeg: exit code $rc"
grep -q "needs the ffmpeg program" err || fail "no ffmpeg: $(cat err)"
[ ! -e end.png ] || fail "no ffmpeg: the run started all the same"

# An ffmpeg that takes a little of the stream, complains and exits.
mkdir fake
cat >fake/ffmpeg <<'SCRIPT'
#!/bin/sh
head -c 300000 <&3 >/dev/null
echo "av_interleaved_write_frame(): No space left on device" >&2
exit 1
SCRIPT
chmod +x fake/ffmpeg
rc=0
PATH="$dir/fake:$PATH" "$build/yulecard" --headless --pictures "$build/test-pictures" --keys 1E \
  --record show.mp4 --screenshot end.png 2>err || rc=$?
[ "$rc" -eq 1 ] || fail "broken pipe: exit code $rc"
grep -q "ffmpeg exited with status 1: av_interleaved_write_frame(): No space left on device" err ||
  fail "broken pipe: $(cat err)"
[ -s end.png ] || fail "broken pipe: the program did not end cleanly"
leftovers=$(ls -A | grep -v -e '^err$' -e '^end.png$' -e '^empty$' -e '^fake$' || true)
[ -z "$leftovers" ] || fail "broken pipe: left behind: $leftovers"
