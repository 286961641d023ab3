#!/usr/bin/env bash
# Starts the real program as a user does and closes it through its window's close request.
#   run_program.sh PROGRAM TOOLDIR ARTIFACTDIR gl     a normal start
#   run_program.sh PROGRAM TOOLDIR ARTIFACTDIR nogl   a platform without OpenGL: the failure must
#                                                     be shown in a message box titled
#                                                     "Funkenreigen", not crash
source "$(dirname "$0")/lib.sh"

mode=${1:-}
if [[ "$mode" != gl && "$mode" != nogl ]]; then
  echo "usage: $0 PROGRAM TOOLDIR ARTIFACTDIR gl|nogl" >&2
  exit 2
fi

start_desktop
if [[ "$mode" == nogl ]]; then
  start_program QT_XCB_GL_INTEGRATION=none
  await 60 "error message box" has_client_titled Funkenreigen
  box=$(client_titled Funkenreigen)
  xdotool windowactivate --sync "$box" >/dev/null 2>&1 || fail "the message box took no focus"
  xdotool key Return
  no_box() { ! has_client_titled Funkenreigen; }
  await 30 "dismissed message box" no_box
else
  start_program
fi

await_main_window
has_client_titled Funkenreigen && fail "an error was reported"

"$TOOLS/x11close" "$main" || fail "the close request could not be sent"
expect_clean_end "the window's close request"
echo "PASS: $TEST_NAME"
