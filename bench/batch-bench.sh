#!/usr/bin/env bash
# Builds the batch benchmark without sanitizers and runs it:
#   bench/batch-bench.sh [clips] [seconds per clip] [rounds]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root" -B "$root/build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/bench" -j 6 --target mevane_batch_bench
exec "$root/build/bench/bench/mevane_batch_bench" "$@"
