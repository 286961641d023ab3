#!/usr/bin/env bash
# The fireworks follow the user's input: a press in the scene moves their launch point, and the
# spark count typed into the data panel shows at once, a text that is no number as no sparks.
#   fireworks_input.sh PROGRAM TOOLDIR ARTIFACTDIR
source "$(dirname "$0")/lib.sh"

start_desktop
start_program
await_main_window
menu_by_keyboard "$FIREWORKS"
park_pointer
read -r spark_x spark_y < <(launch_point_on_screen 500 350)
await_screen 30 "the fireworks at the starting launch point" "shows_fireworks_at $spark_x $spark_y"

# Every spark within R pixels of screen point (X, Y): those launched before a press have ended.
sparks_within() {
  ((sky_colourleft >= $1 - $3 && sky_colourright <= $1 + $3 &&
    sky_colourtop >= $2 - $3 && sky_colourbottom <= $2 + $3))
}
# A target lies at most 1.95 scene units from the launch point, about 75 pixels on this screen.
spread=90

# At the scene's centre the launch point is where the pointer pressed.
centre_x=$((scene_w / 2)) centre_y=$((scene_h / 2))
press_in_scene "$centre_x" "$centre_y"
pointer_x=$((scene_x + centre_x)) pointer_y=$((scene_y + centre_y))
read -r mapped_x mapped_y < <(launch_point_on_screen "$centre_x" "$centre_y")
near "$mapped_x" "$pointer_x" 1 && near "$mapped_y" "$pointer_y" 1 ||
  fail "the centre maps to $mapped_x,$mapped_y, not to the pointer at $pointer_x,$pointer_y"
await_screen 30 "the sparks under the pointer at the scene's centre" \
  "shows_fireworks_at $pointer_x $pointer_y" "sparks_within $pointer_x $pointer_y $spread"

# A press up and to the left of the centre moves them up and to the left, by the scene's scale.
press_x=$((scene_w / 4)) press_y=$((scene_h / 4))
press_in_scene "$press_x" "$press_y"
read -r expected_x expected_y < <(launch_point_on_screen "$press_x" "$press_y")
((expected_x < pointer_x - 100 && expected_y < pointer_y - 100)) ||
  fail "the press at $press_x,$press_y should map well up and left of the centre"
await_screen 30 "the sparks moved up and left to $expected_x,$expected_y" \
  "shows_fireworks_at $expected_x $expected_y" "sparks_within $expected_x $expected_y $spread"
hundred_sparks=$sky_colour
echo "100 sparks around $sky_colourx,$sky_coloury (expected $expected_x,$expected_y):" \
  "$hundred_sparks coloured pixels"

# 2000 sparks typed over the 100 of the start.
edit_spark_count() {
  xdotool mousemove --sync $((panel5_x + 144 + 14)) $((panel5_y + 48 + 13)) click 1
  xdotool key ctrl+a
  xdotool type --delay 50 "$1"
  park_pointer
}
edit_spark_count 2000
await_screen 30 "many more sparks after typing 2000" \
  "shows_fireworks_at $expected_x $expected_y" "((sky_colour >= 4 * hundred_sparks))"
echo "2000 sparks: $sky_colour coloured pixels"

# A count that is no number is 0: the sparks vanish, only the two white texts stay.
only_texts() {
  ((sky_colour == 0 && sky_bands == 2 && sky_white >= 200 && sky_black + sky_white == sky_total))
}
edit_spark_count abc
await_screen 30 "no sparks, only the two texts, after typing a text that is no number" only_texts

"$TOOLS/x11close" "$main" || fail "the close request could not be sent"
expect_clean_end "the window's close request"
echo "PASS: $TEST_NAME"
