#!/usr/bin/env bash
# Remakes the pictures of the art in docs/: the contact sheets of the show and of the card maker
# and a few screenshots, from the program as built (build/ first: scripts/run.sh --version).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
docs="$root/docs"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$docs/screens"
"$build/yulecard" --headless --keys 1E --contact-sheet "$docs/contact-sheet-show.png" \
  --scene-shots "$tmp/shots"
"$build/yulecard" --headless --keys '2{Space}Ann{Enter}Grandpa{Enter}{Esc}E' \
  --printer "$tmp/card.prn" --contact-sheet "$docs/contact-sheet-card.png"
"$build/yulecard" --headless --machine pcjr --keys 1E --contact-sheet "$docs/contact-sheet-pcjr.png"
for shot in opening scene3 scene4 scene7; do
  cp "$tmp/shots/"*"-$shot.png" "$docs/screens/$shot.png"
done
echo "docs/ updated"
