#!/usr/bin/env bash
# Builds the SVG benchmark without sanitizers and runs it:
#   bench/svg_bench.sh [rounds] [sizes, e.g. 16,21,32,256] [files...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root" -B "$root/build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/bench" -j 6 --target mevane_svg_bench
exec "$root/build/bench/bench/mevane_svg_bench" "$@"
