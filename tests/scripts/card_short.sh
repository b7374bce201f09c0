#!/usr/bin/env bash
# --card FROM/TO --short: the opening, then straight to the card maker; the run is far shorter
# than the whole greeting and ends on the same card, byte for byte.
source "$(dirname "$0")/../support/script_prelude.sh"
seconds() { python3 -c "import wave,sys; w=wave.open(sys.argv[1]); print(w.getnframes()/w.getframerate())" "$1"; }
mkdir whole short
for kind in whole short; do
  flags=()
  [ $kind = short ] && flags=(--short)
  (cd $kind && "$build/yulecard" --headless --no-config --pictures "$build/pictures" \
    --card Ann/Grandpa "${flags[@]}" --audio-out run.wav 2>stderr) ||
    fail "the $kind run failed: $(cat $kind/stderr)"
done
echo "whole greeting $(seconds whole/run.wav) s, short one $(seconds short/run.wav) s"
cmp whole/card-1.prn short/card-1.prn || fail "the short greeting's card differs"
awk -v w="$(seconds whole/run.wav)" -v s="$(seconds short/run.wav)" 'BEGIN { exit !(s < w / 4) }' ||
  fail "the short greeting is not short"
