#!/usr/bin/env bash
# Prints escp2pdf's peak memory (max RSS) on long streams: 3 MB of form feeds (more than 10,000
# pages, refused), 10,000 blank pages, and one card against 100 cards in one stream.
set -euo pipefail
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Peak RSS of a command in MB, by GNU time (Debian's package "time").
[ -x /usr/bin/time ] || { echo "needs GNU time (/usr/bin/time)"; exit 1; }
peak() {
  /usr/bin/time -o "$work/rss" -f %M "$@" >/dev/null 2>&1 || true
  awk '{ kb = $1 } END { printf "%.1f", kb / 1024 }' "$work/rss"
}
head -c 3000000 /dev/zero | tr '\0' '\f' >"$work/ff3m.prn"
head -c 10000 /dev/zero | tr '\0' '\f' >"$work/ff10k.prn"
(cd "$work" && "$build/yulecard" --headless --pictures "$build/test-pictures" \
  --keys '2{Space}Alice{Enter}Bob{Enter}{Esc}E' --printer card.prn 2>/dev/null)
for _ in $(seq 100); do cat "$work/card.prn"; done >"$work/cards100.prn"
echo "escp2pdf max RSS on 3 MB of form feeds: $(peak "$build/escp2pdf" "$work/ff3m.prn" "$work/o.pdf") MB"
echo "escp2pdf max RSS on 10,000 blank pages: $(peak "$build/escp2pdf" "$work/ff10k.prn" "$work/o.pdf") MB"
echo "escp2pdf max RSS on one card: $(peak "$build/escp2pdf" "$work/card.prn" "$work/o.pdf") MB"
echo "escp2pdf max RSS on 100 cards: $(peak "$build/escp2pdf" "$work/cards100.prn" "$work/o.pdf") MB"
