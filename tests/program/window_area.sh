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

focus_main
xdotool key alt+F4
expect_clean_end "Alt+F4 to the window manager"
echo "PASS: $TEST_NAME"
