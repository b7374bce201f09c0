#!/usr/bin/env bash
# SIGINT and SIGTERM mid-recording end the run as the close button does: the video is finished,
# no part file is left, the WAV holds the sound made so far with sizes that say so, and the exit
# code is 128 + the signal's number.
set -euo pipefail
source "$(dirname "$0")/../support/script_prelude.sh"
command -v ffmpeg >/dev/null || { echo "skipped: ffmpeg is not installed" >&2; exit 77; }

for row in "INT 130" "TERM 143"; do
  read -r signal code <<<"$row"
  rm -rf run && mkdir run && cd run
  "$build/yulecard" --headless --keys 1E --record r.mp4 --audio-out a.wav 2>err &
  pid=$!
  # Well into the run: the recording's part files are there and some sound has been written.
  # (60 s: a bound for a busy machine, where the encoder may take long to start.)
  for _ in $(seq 1200); do
    [ -n "$(find . -name '.r.mp4.*.video' -size +100k)" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  [ -n "$(find . -name '.r.mp4.*.video' -size +100k)" ] ||
    { kill "$pid" 2>/dev/null; fail "SIG$signal: the recording did not get going: $(cat err)"; }
  kill -"$signal" "$pid"
  rc=0
  wait "$pid" || rc=$?
  [ "$rc" -eq "$code" ] || fail "SIG$signal: exit code $rc: $(cat err)"
  [ -z "$(find . -name '.r.mp4.*')" ] || fail "SIG$signal: part files left: $(ls -a)"
  python3 - <<'PY' || fail "SIG$signal: a.wav is not a valid WAV"
import os, struct, wave
data = open("a.wav", "rb").read()
riff = struct.unpack_from("<I", data, 4)[0]
assert riff == len(data) - 8, (riff, len(data))
w = wave.open("a.wav")
assert w.getnframes() > 48000 and w.getnframes() * 2 + 44 <= len(data)
PY
  [ ! -e r.mp4 ] || ffprobe -v error r.mp4 || fail "SIG$signal: r.mp4 is broken"
  cd ..
done
