#!/usr/bin/env bash
# The window's recording key and its notices, under a virtual X display with real X events:
# Ctrl+Shift+F5 starts and stops an MP4 with sound in the videos folder under Yulecard/, and
# says where it went; what a key did shows over the top of the window's picture for a moment,
# and never in --screenshot or --record, which take the PC's screen.
set -euo pipefail
build=$1
source "$(dirname "$0")/../support/xvfb.sh"
start_window_test 1024x768
command -v ffprobe >/dev/null || { echo "ffprobe is not installed"; exit 1; }

# Recording from the key for a while, then paused (the picture stands still): once the picture
# has held still for longer than a notice shows (2 s), without a notice (a); with "sound off"
# over it as soon as it shows (b), the recording stopped while it shows, and quit at once.
"$build/yulecard" --pictures "$build/pictures" --record "$work/run.mp4" \
  --screenshot "$work/end.png" 2>"$work/stderr" &
prog=$!
"$build/x_window" Yulecard ctrl+shift+F5 sleep:2500 ctrl+F2 "title:Yulecard - paused" still:3000 \
  shot:"$work/a.ppm" ctrl+F8 change:"$work/b.ppm" ctrl+shift+F5 ctrl+F9 >/dev/null ||
  { kill $prog 2>/dev/null; fail "x_window"; }
wait_exit $prog || fail "the run failed"
video=$(ls "$HOME"/Videos/Yulecard/yulecard_*.mp4 2>/dev/null | head -n1)
[ -n "$video" ] || fail "no video in ~/Videos/Yulecard"
grep -q "recorded $video" "$work/stderr" || fail "stderr does not say where the video went"
streams=$(ffprobe -v error -show_entries stream=codec_type,duration -of csv=p=0 "$video")
echo "recorded from the key: $(basename "$video"): $(echo $streams)"
echo "$streams" | grep -q "^video," && echo "$streams" | grep -q "^audio," ||
  fail "the video lacks a stream: $streams"
# The sound lasts as long as the picture, to within a frame of sound (1024 samples) and of
# picture: both span the virtual time between the two keys, however much of it a busy machine
# let pass in the 2.5 s (more than half a second, or the show hardly ran at all).
awk -F, '$1 == "video" { v = $2 } $1 == "audio" { a = $2 }
  END { exit !(v > 0.5 && a > v - 0.05 && a < v + 0.05) }' <<<"$streams" ||
  fail "the sound does not last as long as the picture: $(echo $streams)"

# The last frames of both videos, at the PC's size, beside the screenshot: every frame is
# decoded and each replaces the one before in the file, so the last one is left.
for v in run:"$work/run.mp4" key:"$video"; do
  ffmpeg -v error -i "${v#*:}" -vf scale=320:200:flags=neighbor -pix_fmt rgb24 -c:v rawvideo \
    -f image2 -update 1 -y "$work/${v%%:*}.rgb"
  [ "$(wc -c <"$work/${v%%:*}.rgb")" -eq 192000 ] || fail "no last frame of ${v#*:}"
done
ffmpeg -v error -i "$work/end.png" -f rawvideo -pix_fmt rgb24 -y "$work/end.rgb"
python3 - "$work" <<'PY' || fail "a notice reached a file, or did not show in the window"
import sys
work = sys.argv[1]
def ppm(name):
    data = open(f"{work}/{name}", "rb").read().split(b"\n", 3)
    w, h = map(int, data[1].split())
    return w, h, data[3]
# In the window: the notice changes only the top of the picture.
w, h, a = ppm("a.ppm")
_, _, b = ppm("b.ppm")
rows = [y for y in range(h) if a[y * w * 3:(y + 1) * w * 3] != b[y * w * 3:(y + 1) * w * 3]]
print(f"window: the notice changed rows {rows[0]}..{rows[-1]} of {h}" if rows else "no notice")
assert rows and rows[-1] < h // 8
# In the files: the top middle, where the notice was, is as in the screenshot.
end = open(f"{work}/end.rgb", "rb").read()
for name in ("run.rgb", "key.rgb"):
    frame = open(f"{work}/{name}", "rb").read()
    diff = [abs(frame[(y * 320 + x) * 3 + c] - end[(y * 320 + x) * 3 + c])
            for y in range(0, 25) for x in range(100, 220) for c in range(3)]
    print(f"{name}: mean difference from the screenshot at the top {sum(diff) / len(diff):.1f}")
    assert sum(diff) / len(diff) < 12
PY
