#!/usr/bin/env bash
# Runs a command on an Xvfb display of its own, and ends that server afterwards.
#
#   own-display.sh [XVFB_ARGUMENT...] -- COMMAND [ARGUMENT...]
#
# The screen is 1920 x 1080 at 24 bits unless the Xvfb arguments give one (-screen 0 WxHxD).
# Ends with COMMAND's status.
#
# Xvfb picks a free display number itself and reports it (-displayfd), so commands started at
# the same moment, by tests run side by side or by other builds on the machine, never race for
# one number as a guess from /tmp/.X*-lock (xvfb-run -a) can. Each command has the screen, the
# focus and the window stacking to itself: a window of one test cannot cover another's screen
# grab or take its keyboard focus.
set -euo pipefail

xvfb_arguments=()
while [[ $# -gt 0 && "$1" != -- ]]; do
  xvfb_arguments+=("$1")
  shift
done
if [[ $# -lt 2 ]]; then
  echo "usage: $0 [XVFB_ARGUMENT...] -- COMMAND [ARGUMENT...]" >&2
  exit 2
fi
shift
if [[ " ${xvfb_arguments[*]} " != *" -screen "* ]]; then
  xvfb_arguments+=(-screen 0 1920x1080x24)
fi

work=$(mktemp -d)
xvfb_pid=
end_server() {
  if [[ -n "$xvfb_pid" ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap end_server EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# The number arrives through a pipe: reading it waits exactly as long as the server takes to
# be ready, and ends at once (empty) if the server fails before it.
mkfifo "$work/display"
Xvfb -displayfd 3 -nolisten tcp "${xvfb_arguments[@]}" 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
number=
read -r number <"$work/display" || true
if [[ ! "$number" =~ ^[0-9]+$ ]]; then
  echo "$0: Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi

status=0
DISPLAY=":$number" "$@" || status=$?
exit "$status"
