#!/usr/bin/env bash
# On a desktop with a task bar (start_desktop puts one there) the window is shown maximised and
# its frame covers exactly the work area, the screen less the task bar. Closing it through the
# window manager (Alt+F4) ends the program with status 0.
#   window_area.sh PROGRAM TOOLDIR ARTIFACTDIR
source "$(dirname "$0")/lib.sh"

start_desktop
read -r area_x area_y area_w area_h < <(workarea)

start_program
await_main_window

# The frame's rectangle on the screen: the client's grown by the window manager's frame extents.
frame_rect() {
  local left right top bottom x y w h
  read -r left right top bottom < <(xprop -id "$main" _NET_FRAME_EXTENTS |
    sed -n 's/.*= *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\)$/\1 \2 \3 \4/p')
  read -r x y w h < <(window_rect "$main")
  echo $((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))
}
maximised() {
  local state
  state=$(xprop -id "$main" _NET_WM_STATE)
  [[ "$state" == *_NET_WM_STATE_MAXIMIZED_VERT* && "$state" == *_NET_WM_STATE_MAXIMIZED_HORZ* ]]
}
fills_work_area() {
  last_stats="work area: $area_x $area_y $area_w $area_h; frame: $(frame_rect);"
  last_stats+=" $(xprop -id "$main" _NET_WM_STATE)"
  maximised && [[ "$(frame_rect)" == "$area_x $area_y $area_w $area_h" ]]
}
await 30 "the window maximised over the work area" fills_work_area
echo "work area $area_x $area_y $area_w $area_h, frame $(frame_rect), maximised"

# The window manager takes Alt+F4 through a key grab of its own. On a loaded machine about one
# press in twenty never reaches it: the window stays focused and active, the program waits idle
# in its event loop, and a close request sent to the window straight away ends it at once. So
# Alt+F4 is pressed again, as a user would, while the program still runs; the request itself is
# tested whole elsewhere (run_program.sh: one request, one end).
focus_main
presses=0
while ((presses < 3)) && kill -0 "$program_pid" 2>/dev/null; do
  xdotool key alt+F4
  presses=$((presses + 1))
  deadline=$((SECONDS + 10 * PATIENCE))
  while kill -0 "$program_pid" 2>/dev/null && ((SECONDS < deadline)); do
    [[ -z "$(client_titled Funkenreigen)" ]] || fail "an error was reported after Alt+F4"
    sleep 0.2
  done
done
if kill -0 "$program_pid" 2>/dev/null; then
  program_stacks
  fail "the program did not end within $((30 * PATIENCE)) s after $presses presses of Alt+F4"
fi
((presses == 1)) || echo "the window manager took Alt+F4 at press $presses"
expect_clean_end "Alt+F4 to the window manager"
echo "PASS: $TEST_NAME"
