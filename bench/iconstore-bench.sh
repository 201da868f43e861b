#!/usr/bin/env bash
# Builds the icon-store reading benchmark without sanitizers and runs it:
#   bench/iconstore-bench.sh [rounds]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root" -B "$root/build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/bench" -j 4 --target mevane_iconstore_bench
exec "$root/build/bench/bench/mevane_iconstore_bench" "$@"
