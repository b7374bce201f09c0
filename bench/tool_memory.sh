#!/usr/bin/env bash
# Prints the most memory qpc takes on endless or hostile input: a device that never ends, and a
# PNG of a few bytes that claims 60,000 x 60,000 pixels. A figure, never a pass or fail.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# Max resident set size of a command, in KiB, whatever it exits with.
max_rss() {
  python3 -c '
import resource, subprocess, sys
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)' "$@"
}
python3 - "$dir/claims.png" <<'PY'
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 60000, 60000, 8, 3, 0, 0, 0))
png += chunk(b"PLTE", bytes(12)) + chunk(b"IDAT", zlib.compress(b"")) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
PY
printf 'qpc info /dev/zero: max RSS %s KiB\n' "$(max_rss "$build/qpc" info /dev/zero)"
printf 'qpc pack of a %s-byte PNG claiming 60000 x 60000: max RSS %s KiB\n' \
  "$(stat -c %s "$dir/claims.png")" "$(max_rss "$build/qpc" pack "$dir/OUT.QPC" "$dir/claims.png")"
printf 'qpc --version, for scale: max RSS %s KiB\n' "$(max_rss "$build/qpc" --version)"
