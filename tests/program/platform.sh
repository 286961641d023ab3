#!/usr/bin/env bash
# The program's choice of Qt's platform. Its scene and panels are native X windows, so in a
# Wayland session where the user chose no platform it runs on X11 (XWayland) all the same; a
# platform that the user chose is kept.
#   platform.sh PROGRAM TOOLDIR ARTIFACTDIR
source "$(dirname "$0")/lib.sh"

# Whether the running program has loaded this Qt platform plugin. Qt keeps a plugin that it
# tried and could not use, so an attempt at Wayland shows as well.
loaded() { grep -q "/platforms/lib$1.so" "/proc/$program_pid/maps" 2>/dev/null; }

start_desktop

# A Wayland session with no compositor to reach, seen through either of its signs. Left to
# itself, Qt would try its Wayland platform first.
no_compositor=wayland-test-nonexistent
while read -r case_name settings; do
  echo "case $case_name: $settings"
  read -ra variables <<<"$settings"
  start_program "${variables[@]}"
  await_main_window
  await_screen 30 "the pale ground with the title ($case_name)" shows_no_example
  loaded qxcb || fail "$case_name: not on the X11 platform"
  ! loaded qwayland-generic || fail "$case_name: the Wayland platform was tried"
  "$TOOLS/x11close" "$main" || fail "the close request could not be sent"
  expect_clean_end "the window's close request ($case_name)"
done <<EOF_CASES
wayland_display WAYLAND_DISPLAY=$no_compositor
session_type XDG_SESSION_TYPE=wayland
empty_choice QT_QPA_PLATFORM= WAYLAND_DISPLAY=$no_compositor XDG_SESSION_TYPE=wayland
EOF_CASES

# The user's own choice stands in a Wayland session. Wayland first, then X11: Qt tries Wayland,
# cannot reach it and runs on X11. This also shows that the check above can see an attempt.
echo "case user_choice_wayland_first"
start_program "QT_QPA_PLATFORM=wayland;xcb" WAYLAND_DISPLAY=$no_compositor XDG_SESSION_TYPE=wayland
await_main_window
loaded qwayland-generic ||
  fail "the Wayland platform was not tried although the user chose it first"
"$TOOLS/x11close" "$main" || fail "the close request could not be sent"
expect_clean_end "the window's close request (user_choice_wayland_first)"

# Offscreen: Qt loads one platform plugin, once, before any window exists; with the offscreen
# one loaded no X window can follow.
echo "case user_choice_offscreen"
start_program QT_QPA_PLATFORM=offscreen WAYLAND_DISPLAY=$no_compositor XDG_SESSION_TYPE=wayland
await 60 "the offscreen platform loaded" loaded qoffscreen
! loaded qxcb || fail "the X11 platform was loaded although the user chose offscreen"
echo "PASS: $TEST_NAME"
