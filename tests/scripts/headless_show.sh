#!/usr/bin/env bash
# The whole show from the command line, headless on the test pictures: it exits 0, writes one
# scene shot per scene, and the shots are the golden ones of the in-process run.
set -euo pipefail
build=$1
golden="$(cd "$(dirname "$0")/../golden/show" && pwd)"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$build/yulecard" --headless --pictures "$build/test-pictures" --keys 1E \
  --scene-shots "$out/shots" --screenshot "$out/end.png"
[ -s "$out/end.png" ]
diff <(cd "$golden" && ls) <(cd "$out/shots" && ls)
for shot in "$golden"/*.png; do
  cmp "$shot" "$out/shots/$(basename "$shot")"
done
