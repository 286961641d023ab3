# Sourced by the scripts that need an X display for Qt and OpenGL. One function:
#
#   headless [--own-display] COMMAND [ARGUMENT...]
#
# runs COMMAND with Qt's xcb platform on the display there is, or on an Xvfb display of its own
# (1920 x 1080, 24 bits, Mesa's software OpenGL; scripts/own-display.sh) when there is none or
# --own-display asks for one.
# COMMAND sees FUNK_HEADLESS set to its own name: a script that runs itself again through here
# tests [[ "${FUNK_HEADLESS:-}" == "$0" ]] to know that it already has. (A guard in the
# environment, because a function would not reach a script run anew.)
# Found from here when sourced, so that a caller that changes folder afterwards still finds it.
HEADLESS_OWN_DISPLAY="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/own-display.sh"
headless() {
  local own=0
  if [[ "${1:-}" == --own-display ]]; then
    own=1
    shift
  fi
  if [[ "$own" == 1 || -z "${DISPLAY:-}" ]]; then
    env FUNK_HEADLESS="$1" QT_QPA_PLATFORM=xcb \
      "$HEADLESS_OWN_DISPLAY" -- "$@"
  else
    env FUNK_HEADLESS="$1" QT_QPA_PLATFORM=xcb "$@"
  fi
}
