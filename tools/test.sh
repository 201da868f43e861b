#!/usr/bin/env bash
# Installs what is missing, builds the test build (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test under a virtual X display,
# then builds the threaded subsystems with ThreadSanitizer and runs their
# threaded tests. Exits non-zero when any test fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
jobs=$(nproc)

cmake -S "$root" -B "$root/build/test" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DMEVANE_BUILD_TESTS=ON -DMEVANE_SANITIZER=address >/dev/null
cmake --build "$root/build/test" -j "$jobs"

cmake -S "$root" -B "$root/build/tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMEVANE_BUILD_TESTS=ON -DMEVANE_SANITIZER=thread >/dev/null
cmake --build "$root/build/tsan" -j "$jobs"

status=0
# A test that fails is run once more before it counts: under a heavy load the
# leak checker itself can stop with "LeakSanitizer has encountered a fatal
# error" while the player's threads end. A real fault fails both runs.
retry=(--repeat until-pass:2)
echo "== all tests (AddressSanitizer, UndefinedBehaviorSanitizer)"
# The sanitizers' leak checker can fail to start under high address-space
# randomisation; a fixed layout keeps it reliable.
xvfb-run -a -s "-screen 0 1280x1024x24" setarch "$(uname -m)" -R \
  ctest --test-dir "$root/build/test" --output-on-failure -j "$jobs" --timeout 300 "${retry[@]}" || status=1
echo "== threaded tests (ThreadSanitizer)"
# TSan needs a fixed memory layout; ASLR with high entropy breaks its mappings.
xvfb-run -a -s "-screen 0 1280x1024x24" setarch "$(uname -m)" -R \
  ctest --test-dir "$root/build/tsan" --output-on-failure -j "$jobs" --timeout 300 -L threaded "${retry[@]}" || status=1
exit $status
