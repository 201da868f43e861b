#!/usr/bin/env bash
# Builds the benchmark without sanitizers and runs it:
#   bench/convert-bench.sh [clips] [seconds per clip] [rounds] [encoder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root" -B "$root/build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/bench" -j 6 --target mevane_convert_bench
exec "$root/build/bench/bench/mevane_convert_bench" "$@"
