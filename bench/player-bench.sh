#!/usr/bin/env bash
# Builds the player without sanitizers and compares it with ffplay (under a
# virtual X display when none is set; sound to SDL's dummy driver unless
# SDL_AUDIODRIVER says otherwise):
#   bench/player-bench.sh [--seconds S] [--runs N] [FILE]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root" -B "$root/build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/bench" -j 6 --target mevane-play
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
play=("$root/build/bench/tools/mevane-play" --bench "$@")
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "${play[@]}"
fi
exec "${play[@]}"
