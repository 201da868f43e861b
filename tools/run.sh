#!/usr/bin/env bash
# Installs what is missing, builds the release build and starts the program
# with this script's arguments.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/release" --target mevane
exec "$root/build/release/bin/mevane" "$@"
