#!/usr/bin/env bash
# Builds the canvas benchmark without sanitizers and runs it off screen:
#   bench/canvas-bench.sh [frames per sample] [samples] [folder for the two pictures]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root" -B "$root/build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/bench" -j 6 --target mevane_canvas_bench
QT_QPA_PLATFORM=offscreen exec "$root/build/bench/bench/mevane_canvas_bench" "$@"
