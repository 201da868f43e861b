#!/usr/bin/env bash
# Builds the intake benchmark without sanitizers and runs it:
#   bench/intake-bench.sh [clips] [rounds]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root" -B "$root/build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/bench" -j 6 --target mevane_intake_bench
exec "$root/build/bench/bench/mevane_intake_bench" "$@"
