#!/usr/bin/env bash
# --audio-out writes the run's sound as a 48 kHz mono 16-bit WAV file, also headless, and says
# so when the file cannot be written.
set -euo pipefail
build="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

"$build/yulecard" --headless --audio-out "$dir/run.wav"
[ "$(head -c 4 "$dir/run.wav")" = RIFF ] || { echo "not a RIFF file" >&2; exit 1; }
[ "$(dd if="$dir/run.wav" bs=1 skip=8 count=4 2>/dev/null)" = WAVE ] || { echo "not WAVE" >&2; exit 1; }
# The start-up alone (the speed probe) lasts 2.35 s: at least that much sound.
size=$(stat -c %s "$dir/run.wav")
[ "$size" -gt $((44 + 2 * 48000 * 235 / 100)) ] || { echo "too short: $size bytes" >&2; exit 1; }

if "$build/yulecard" --headless --audio-out "$dir/no/such/dir/run.wav" 2>"$dir/err"; then
  echo "an unwritable sound file was not reported" >&2
  exit 1
fi
grep -q "cannot write" "$dir/err"
