#!/usr/bin/env bash
# Chooses every example from the menu, by keyboard or by mouse, and judges each by what the
# screen shows: the ground, the example's own colours and whether the fireworks data panel is
# there. Then "Ende", chosen the same way, must end the program with status 0.
#   menu.sh PROGRAM TOOLDIR ARTIFACTDIR keyboard|mouse
source "$(dirname "$0")/lib.sh"

mode=${1:-}
case "$mode" in
  keyboard) choose() { menu_by_keyboard "$1"; } ;;
  mouse) choose() { menu_by_mouse "$1"; } ;;
  *) echo "usage: $0 PROGRAM TOOLDIR ARTIFACTDIR keyboard|mouse" >&2; exit 2 ;;
esac

start_desktop
start_program
await_main_window
find_menu_items
park_pointer
await_screen 30 "the pale ground with the black title before any choice" \
  shows_no_example panel5_hidden

# No press has been made: the sparks fly from the starting launch point (500, 350).
read -r spark_x spark_y < <(launch_point_on_screen 500 350)

# Every change of example, to and from the fireworks, in both directions.
choose "$FOUNTAIN"
await_screen 30 "the fountain" shows_fountain panel5_hidden
choose "$FIREWORKS"
await_screen 30 "the fireworks with their data panel" \
  "shows_fireworks_at $spark_x $spark_y" panel5_shown
choose "$FIRE"
await_screen 30 "the fire, the data panel gone" shows_fire panel5_hidden
choose "$FIREWORKS"
await_screen 30 "the fireworks again with their data panel" \
  "shows_fireworks_at $spark_x $spark_y" panel5_shown
choose "$FOUNTAIN"
await_screen 30 "the fountain again, the data panel gone" shows_fountain panel5_hidden

choose "$END"
expect_clean_end "\"Ende\" chosen by $mode"
echo "PASS: $TEST_NAME"
