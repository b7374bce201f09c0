#!/usr/bin/env bash
# --contact-sheet from the command line, headless on the test pictures: the show's sheet holds
# four tiles a scene (eight scenes) and the menu's; the card maker's sheet its screens; both
# runs end by themselves.
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# The width and height of a PNG, from its header.
size() { od -An -tu1 -j16 -N8 "$1" | awk '{print ($1*16777216+$2*65536+$3*256+$4) " " ($5*16777216+$6*65536+$7*256+$8)}'; }
rows() { set -- $(size "$1"); echo $(( ($2 - 6) / 258 )); }

timeout 60 "$build/yulecard" --headless --pictures "$build/test-pictures" --keys 1E \
  --contact-sheet "$out/show.png"
set -- $(size "$out/show.png")
[ "$1" -eq 1310 ]
[ "$(rows "$out/show.png")" -ge 9 ]  # 32 tiles of the scenes and at least the menu's

timeout 60 "$build/yulecard" --headless --pictures "$build/test-pictures" \
  --keys '2{Space}Ann{Enter}Bob{Enter}{Esc}E' --printer "$out/card.prn" \
  --contact-sheet "$out/card.png"
[ -s "$out/card.prn" ]
[ "$(rows "$out/card.png")" -ge 3 ]
