#!/usr/bin/env bash
# Runs a test program on an X display of its own whose screen is split into two monitors side by
# side, LEFT at device pixel ratio 1 and RIGHT at the ratio given, so that a window moved from
# one to the other changes its ratio while it runs, as on a desktop with a scaled second screen.
# PRIMARY (LEFT or RIGHT) is the primary screen, where a program's windows start.
#   two_screens.sh RATIO PRIMARY PROGRAM [ARGS...]
set -euo pipefail
if [[ $# -lt 3 || ( "$2" != LEFT && "$2" != RIGHT ) ]]; then
  echo "usage: $0 RATIO LEFT|RIGHT PROGRAM [ARGS...]" >&2
  exit 2
fi
ratio=$1
primary=$2
shift 2

unset DISPLAY QT_SCALE_FACTOR QT_ENABLE_HIGHDPI_SCALING QT_USE_PHYSICAL_DPI
export QT_QPA_PLATFORM=xcb
# Qt names a RandR monitor's screen after the monitor.
export QT_SCREEN_SCALE_FACTORS="LEFT=1;RIGHT=$ratio"

# -noreset: the monitors are properties of the server, which would forget them when the last
# client (xrandr) disconnects.
# A leading * makes a monitor the primary one.
left=LEFT right=RIGHT
if [[ "$primary" == LEFT ]]; then left="*LEFT"; else right="*RIGHT"; fi
exec "$(dirname "$0")/../../scripts/own-display.sh" -screen 0 3840x1080x24 -noreset -- bash -c '
  set -e
  xrandr --setmonitor "$1" 1920/508x1080/286+0+0 none
  xrandr --setmonitor "$2" 1920/508x1080/286+1920+0 none
  shift 2
  exec "$@"' two_screens "$left" "$right" "$@"
