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

# The tests of number formats run under a German locale, whose decimal comma
# must not leak into SVG or encoder numbers; it is compiled into the build
# folder, beside the machine's own locales.
locales="$root/build/locale"
if [ ! -e "$locales/de_DE.UTF-8/LC_NUMERIC" ]; then
  mkdir -p "$locales"
  localedef -c -i de_DE -f UTF-8 "$locales/de_DE.UTF-8"
fi
export LOCPATH="$locales:/usr/lib/locale"

# A test that fails is run once more before it counts: under a heavy load the
# leak checker itself can stop with "LeakSanitizer has encountered a fatal
# error" while the player's threads end. A real fault fails both runs; a test
# that passed only on its second run is named at the end, so that an
# intermittent fault is still seen.
retried="$root/build/retried-tests.txt"
: >"$retried"
run_suite() {
  local dir=$1
  shift
  local log="$dir/Testing/ctest-output.log"
  mkdir -p "$dir/Testing/Temporary"
  rm -f "$dir/Testing/Temporary/LastTestsFailed.log"
  local rc=0
  xvfb-run -a -s "-screen 0 1280x1024x24" setarch "$(uname -m)" -R \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300 --repeat until-pass:2 "$@" 2>&1 |
    tee "$log" || rc=1
  # Every run that did not pass is marked "***"; the tests still failing at
  # the end are the ones CTest lists.
  local failedOnce stillFailing
  failedOnce=$(sed -nE 's/.*Test +#[0-9]+: ([^ ]+) \.+ *\*\*\*.*/\1/p' "$log" | sort -u)
  stillFailing=$(cut -d: -f2- "$dir/Testing/Temporary/LastTestsFailed.log" 2>/dev/null | sort -u)
  comm -23 <(printf '%s\n' "$failedOnce") <(printf '%s\n' "$stillFailing") | sed '/^$/d' >>"$retried"
  return $rc
}

status=0
echo "== all tests (AddressSanitizer, UndefinedBehaviorSanitizer)"
# The sanitizers' leak checker can fail to start under high address-space
# randomisation; a fixed layout (setarch -R in run_suite) keeps it reliable,
# and TSan needs it for its mappings.
run_suite "$root/build/test" || status=1
echo "== threaded tests (ThreadSanitizer)"
run_suite "$root/build/tsan" -L threaded || status=1

if [ -s "$retried" ]; then
  echo "== tests that passed only on their second run:"
  sed 's/^/   /' "$retried"
fi
exit $status
