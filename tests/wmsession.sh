#!/usr/bin/env bash
# Runs a command on a display of its own with a window manager on it: a new
# Xvfb (it picks a free display number itself) and openbox, both ended when
# the command ends. Tests that need the window manager to really move and
# resize windows run under it, beside tests on a shared display that must
# not meet a window manager.
#
# Listing the tests (--gtest_list_tests) needs no display and starts none.
set -euo pipefail

for arg in "$@"; do
  if [ "$arg" = "--gtest_list_tests" ]; then exec "$@"; fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/wmsession.XXXXXX")
xvfb_pid=""
wm_pid=""
cleanup() {
  set +e
  if [ -n "$wm_pid" ]; then kill "$wm_pid" 2>/dev/null; wait "$wm_pid" 2>/dev/null; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Waits up to 30 s, in tenths, for a condition.
wait_for() {
  for _ in $(seq 300); do
    if eval "$1"; then return 0; fi
    sleep 0.1
  done
  return 1
}

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
if ! wait_for '[ -s "$work/display" ]'; then
  echo "wmsession: Xvfb did not start" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"

# No snapping at the screen's or other windows' edges: a window the test
# moves lands exactly where the pointer takes it.
cat >"$work/rc.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <resistance><strength>0</strength><screen_edge_strength>0</screen_edge_strength></resistance>
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <desktops><number>1</number></desktops>
</openbox_config>
EOF
# openbox runs its start-up command once it manages the screen.
openbox --sm-disable --config-file "$work/rc.xml" --startup "touch $work/wm-ready" 2>"$work/wm.log" &
wm_pid=$!
if ! wait_for '[ -e "$work/wm-ready" ]'; then
  echo "wmsession: openbox did not start" >&2
  cat "$work/wm.log" >&2
  exit 1
fi

status=0
"$@" || status=$?
exit $status
