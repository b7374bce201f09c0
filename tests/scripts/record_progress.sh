#!/usr/bin/env bash
# A headless recording tells its progress against the run's whole length, which a run of the
# same options without outputs gives first: with stderr in a file, a line at each tenth, the
# last at 100 % with the length the recording then has. The run of the opening alone.
source "$(dirname "$0")/../support/script_prelude.sh"
command -v ffmpeg >/dev/null || fail "ffmpeg is not installed"
"$build/yulecard" --headless --keys E --record opening.gif --pictures "$build/pictures" \
  2>stderr || fail "the recording failed: $(cat stderr)"
cat stderr
total=$(sed -n 's/^yulecard: recorded opening.gif: \(.*\) of virtual time$/\1/p' stderr)
[ -n "$total" ] || fail "no closing line"
lines=$(grep -c "^yulecard: recording opening.gif: .* of $total ([0-9]* %), [0-9]* s left$" stderr)
[ "$lines" -ge 9 ] && [ "$lines" -le 11 ] || fail "$lines progress lines, not one a tenth"
grep -q "^yulecard: recording opening.gif: $total of $total (100 %)" stderr ||
  fail "the last progress line is not at the whole length"
[ "$(ls)" = "$(printf 'opening.gif\nstderr')" ] || fail "the run of the length left files: $(ls)"
