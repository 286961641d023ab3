#!/usr/bin/env bash
# Started from a terminal without a desktop (over ssh, in a container), the program says in one
# line what it needs and what it found, points to xvfb-run, and ends with status 1, before Qt
# could abort. A platform the user chose that needs no display is not refused.
#   no_desktop.sh PROGRAM TOOLDIR ARTIFACTDIR
source "$(dirname "$0")/lib.sh"

# Whether the running program has loaded this Qt platform plugin.
loaded() { grep -q "/platforms/lib$1.so" "/proc/$program_pid/maps" 2>/dev/null; }

# No DISPLAY in any case (lib.sh unsets it). Each case: its name, a text the line must hold
# (% for a space), and what else the terminal has set.
no_compositor=wayland-test-nonexistent
while read -r case_name expected settings; do
  echo "case $case_name: ${settings:-nothing set}"
  expected=${expected//%/ }
  read -ra variables <<<"$settings"
  start_program "${variables[@]}"
  await_program_end 60 "the start ($case_name)"
  output=$(cat "$work/program.log")
  [[ "$program_status" -eq 1 ]] || fail "$case_name: exit status $program_status, not 1"
  [[ "$(wc -l <"$work/program.log")" -eq 1 ]] || fail "$case_name: not one line: $output"
  for text in "needs a graphical desktop session" "$expected" "xvfb-run"; do
    [[ "$output" == *"$text"* ]] || fail "$case_name: '$text' is not in: $output"
  done
done <<EOF_CASES
nothing neither%DISPLAY%nor%WAYLAND_DISPLAY
wayland_session_type neither%DISPLAY%nor%WAYLAND_DISPLAY XDG_SESSION_TYPE=wayland
wayland_without_xwayland XWayland WAYLAND_DISPLAY=$no_compositor
empty_platform neither%DISPLAY%nor%WAYLAND_DISPLAY QT_QPA_PLATFORM=
x11_chosen neither%DISPLAY%nor%WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb
EOF_CASES

# Offscreen needs no display: the program starts on it instead of refusing.
echo "case offscreen_chosen"
start_program QT_QPA_PLATFORM=offscreen
await 60 "the offscreen platform loaded" loaded qoffscreen
sleep 1
kill -0 "$program_pid" 2>/dev/null || fail "offscreen_chosen: the program ended"
! grep -q "desktop session" "$work/program.log" || fail "offscreen_chosen: refused"
echo "PASS: $TEST_NAME"
