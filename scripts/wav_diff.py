#!/usr/bin/env python3
"""How far one sound file is from another: the RMS of their difference in dBFS, its peak, and
the share of samples that differ at all. For 16-bit PCM WAV files (the run's --audio-out).

Usage: scripts/wav_diff.py REFERENCE.wav CANDIDATE.wav
"""
import array
import math
import sys
import wave


def read(path):
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2:
            sys.exit(f"{path}: not 16-bit PCM")
        rate, channels = w.getframerate(), w.getnchannels()
        data = array.array("h", w.readframes(w.getnframes()))
    if sys.byteorder == "big":
        data.byteswap()
    return rate, channels, data


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    rate_a, ch_a, a = read(sys.argv[1])
    rate_b, ch_b, b = read(sys.argv[2])
    if (rate_a, ch_a) != (rate_b, ch_b):
        print(f"formats differ: {rate_a} Hz x {ch_a} against {rate_b} Hz x {ch_b}")
        return 1
    n = min(len(a), len(b))
    total = 0
    peak = 0
    differ = 0
    for x, y in zip(a, b):
        d = x - y
        if d:
            differ += 1
            total += d * d
            peak = max(peak, abs(d))
    # Samples present in one file only count as the difference from silence.
    for x in a[n:] if len(a) > n else b[n:]:
        total += x * x
        peak = max(peak, abs(x))
        differ += 1
    count = max(len(a), len(b))
    rms = math.sqrt(total / count) / 32768.0 if count else 0.0
    db = 20 * math.log10(rms) if rms > 0 else float("-inf")
    print(f"samples: {len(a)} against {len(b)}")
    print(f"differing: {differ} ({100.0 * differ / max(count, 1):.3f} %), peak {peak} LSB")
    print(f"difference RMS: {db:.1f} dBFS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
