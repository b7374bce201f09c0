#!/usr/bin/env bash
# Plays a carol of a minute (or SECONDS) in a window on a virtual display with SDL's dummy sound
# driver, and prints how far the virtual clock and the sound device's clock drift apart.
# Usage: scripts/avsync_check.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)" --target yulecard_avsync >/dev/null
exec xvfb-run -a env SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" \
  build/yulecard_avsync "${1:-60}"
