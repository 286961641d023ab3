# Shared by the program tests; sourced, never run. Each test gets a desktop of its own (an X
# server of 1920x1080x24, a task bar, the openbox window manager), starts the real program as a
# user does, drives it with xdotool and judges the screen with screenprobe.
#
# A test script is called as   SCRIPT PROGRAM TOOLDIR ARTIFACTDIR [ARGS...]
#   PROGRAM      the built program
#   TOOLDIR      where x11close, x11dock and screenprobe were built
#   ARTIFACTDIR  where a failing test leaves its screenshot and logs

set -euo pipefail

if [[ $# -lt 3 ]]; then
  echo "usage: $0 PROGRAM TOOLDIR ARTIFACTDIR [ARGS...]" >&2
  exit 2
fi
PROGRAM=$1
TOOLS=$2
ARTIFACTS=$3
shift 3
TEST_NAME=$(basename "$0" .sh)${1:+-$1}

# The window titles are read as UTF-8 whatever locale the caller runs in.
export LC_ALL=C.UTF-8
unset DISPLAY

work=$(mktemp -d)
xvfb_pid=
wm_pid=
dock_pid=
program_pid=
program_status=

# Ends what this test started, by process id, the program first and the X server last.
cleanup() {
  local pid
  for pid in "$program_pid" "$dock_pid" "$wm_pid" "$xvfb_pid"; do
    [[ -n "$pid" ]] || continue
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# The last screen statistics, shown with a failure.
last_stats=

fail() {
  echo "FAIL ($TEST_NAME): $*" >&2
  mkdir -p "$ARTIFACTS"
  if [[ -n "${DISPLAY:-}" ]]; then
    local shot="$ARTIFACTS/$TEST_NAME-failure.png"
    "$TOOLS/screenprobe" save "$shot" 2>/dev/null && echo "screenshot: $shot" >&2
    echo "--- windows ---" >&2
    xwininfo -root -tree 2>/dev/null | grep -E ' [0-9]+x[0-9]+\+' | grep -v ' 1x1+' >&2 || true
  fi
  if [[ -n "$last_stats" ]]; then
    echo "--- last screen statistics ---" >&2
    echo "$last_stats" >&2
  fi
  if [[ -n "$wm_pid" ]]; then
    kill -0 "$wm_pid" 2>/dev/null || echo "--- the window manager has ended ---" >&2
    if [[ -s "$work/openbox.log" ]]; then
      echo "--- window manager output ---" >&2
      cat "$work/openbox.log" >&2
    fi
  fi
  if [[ -f "$work/program.log" ]]; then
    echo "--- program output ---" >&2
    cat "$work/program.log" >&2
    cp "$work/program.log" "$ARTIFACTS/$TEST_NAME-program.log"
  fi
  exit 1
}

# Every wait below is for an event and ends as soon as it comes; the limits are only reached
# when a test fails. They are several times what an idle machine needs, for a machine busy with
# other builds and for the sanitizer build.
PATIENCE=3

# await SECONDS WHAT COMMAND...: polls until COMMAND succeeds; fails after SECONDS (times
# PATIENCE) or as soon as the program ends meanwhile (when one runs).
await() {
  local seconds=$(($1 * PATIENCE)) what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    if [[ -n "$program_pid" ]] && ! kill -0 "$program_pid" 2>/dev/null; then
      local status=0
      wait "$program_pid" || status=$?
      program_pid=
      fail "the program ended (status $status) while waiting for $what"
    fi
    ((SECONDS < deadline)) || fail "waited $seconds s in vain for: $what"
    sleep 0.2
  done
}

# ---- display and window manager ----

# A desktop of its own: an X server, a task bar 40 pixels high along the bottom, and the openbox
# window manager with its stock configuration (Alt+F4 closes a window), untouched by the
# user's. The task bar is there before the window manager, which takes it in with the windows
# already there; once the work area leaves the bar out, the window manager runs and manages
# new windows. (A window mapped while openbox is still starting can be missed for good.)
TASK_BAR_HEIGHT=40
start_desktop() {
  local fd_file="$work/display"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$fd_file" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  display_ready() {
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
    [[ "$(wc -l <"$fd_file")" -ge 1 ]]
  }
  await 30 "X display" display_ready
  export DISPLAY=":$(head -n 1 "$fd_file")"

  "$TOOLS/x11dock" "$TASK_BAR_HEIGHT" >"$work/dock.out" &
  dock_pid=$!
  dock_ready() {
    kill -0 "$dock_pid" 2>/dev/null || fail "the task bar ended"
    grep -qx ready "$work/dock.out"
  }
  await 30 "task bar on the screen" dock_ready

  mkdir -p "$work/config" "$work/cache"
  XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" \
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  work_area_set() {
    kill -0 "$wm_pid" 2>/dev/null || fail "the window manager ended"
    [[ "$(workarea)" == "0 0 1920 $((1080 - TASK_BAR_HEIGHT))" ]]
  }
  await 30 "window manager with the task bar taken in" work_area_set
}

# "X Y WIDTH HEIGHT" of the current desktop's work area.
workarea() {
  xprop -root _NET_WORKAREA |
    sed -n 's/.*= *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\).*/\1 \2 \3 \4/p'
}

# ---- the program ----

# start_program [NAME=VALUE...]: starts the program as a user on an X11 session does: no
# command line, no platform chosen, and with the given variables added to its environment.
start_program() {
  mkdir -p -m 700 "$work/runtime"
  env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE -u QT_XCB_GL_INTEGRATION \
    XDG_RUNTIME_DIR="$work/runtime" "$@" "$PROGRAM" </dev/null >"$work/program.log" 2>&1 &
  program_pid=$!
}

# await_program_end SECONDS WHAT: the program ends by itself, with its status in program_status.
# On a display, an error box appearing meanwhile fails the test.
await_program_end() {
  local seconds=$(($1 * PATIENCE)) what=$2
  local deadline=$((SECONDS + seconds))
  while kill -0 "$program_pid" 2>/dev/null; do
    [[ -z "${DISPLAY:-}" || -z "$(client_titled Funkenreigen)" ]] ||
      fail "an error was reported after $what"
    if ((SECONDS >= deadline)); then
      program_stacks
      fail "the program did not end within $seconds s after $what"
    fi
    sleep 0.2
  done
  program_status=0
  wait "$program_pid" || program_status=$?
  program_pid=
}

# Where each of the running program's threads stands, when gdb is there to tell: tells a program
# hung in its own code from one idle in its event loop.
program_stacks() {
  command -v gdb >/dev/null || return 0
  echo "--- the program's threads ---" >&2
  gdb -p "$program_pid" -batch -ex 'thread apply all bt 12' 2>&1 | grep -E '^(#|Thread)' >&2 || true
}

expect_clean_end() {
  await_program_end 30 "$1"
  [[ "$program_status" -eq 0 ]] || fail "exit status $program_status after $1"
}

# The window that the window manager manages for the program with exactly this title, if any.
client_titled() {
  local id title
  for id in $(xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -o '0x[0-9a-f]*'); do
    [[ "$(xprop -id "$id" _NET_WM_PID 2>/dev/null | grep -o '[0-9]*$')" == "$program_pid" ]] ||
      continue
    title=$(xprop -id "$id" _NET_WM_NAME 2>/dev/null | sed -n 's/^[^=]*= "\(.*\)"$/\1/p')
    if [[ "$title" == "$1" ]]; then
      echo "$id"
      return 0
    fi
  done
}

has_client_titled() { [[ -n "$(client_titled "$1")" ]]; }

# Waits for the main window and learns where its parts are on the screen:
#   main               the main window's X id
#   main_x main_y main_w main_h        its client area on the screen, menu bar included
#   scene_x scene_y scene_w scene_h    the scene's drawing surface
#   panel5_x panel5_y                  the fireworks data panel (368 x 184), shown or not
#   groups_top         the top of the highest control group: the scene is free above it
#   menu_mid_y         the height of the middle of the menu bar
await_main_window() {
  await 60 "main window" has_client_titled "Fontäne"
  main=$(client_titled "Fontäne")
  viewable() { xwininfo -id "$main" | grep -q 'Map State: IsViewable'; }
  await 30 "main window mapped" viewable
  read -r main_x main_y main_w main_h < <(window_rect "$main")

  # The scene covers the whole client area below the menu bar: it is the largest window inside.
  # The control groups are the windows that start inside it, below its top.
  local w h x y best=0
  scene_w=0
  while read -r w h x y; do
    if ((w * h > best)); then
      best=$((w * h))
      scene_x=$x scene_y=$y scene_w=$w scene_h=$h
    fi
  done < <(descendants "$main")
  ((scene_w > 0)) || fail "no scene window inside the main window"
  groups_top=$((scene_y + scene_h))
  panel5_x=
  while read -r w h x y; do
    ((y > scene_y && y < scene_y + scene_h && w < scene_w)) || continue
    ((y < groups_top)) && groups_top=$y
    if ((w == 368 && h == 184)); then
      panel5_x=$x panel5_y=$y
    fi
  done < <(descendants "$main")
  [[ -n "$panel5_x" ]] || fail "no window of the fireworks data panel's size (368 x 184)"
  # The menu bar lies between the top of the client area and the scene.
  menu_mid_y=$(((main_y + scene_y) / 2))
}

# "X Y WIDTH HEIGHT" of a window on the screen.
window_rect() {
  xwininfo -id "$1" | awk '
    /Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF }
    /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF }
    END { print x, y, w, h }'
}

# "WIDTH HEIGHT X Y" (on the screen) of every window inside the given one.
descendants() {
  xwininfo -tree -id "$1" |
    sed -n 's/.*  \([0-9]*\)x\([0-9]*\)+-*[0-9]*+-*[0-9]*  +\(-*[0-9]*\)+\(-*[0-9]*\)$/\1 \2 \3 \4/p'
}

# ---- screen ----

# probe NAME X Y W H ...: reads the screen and sets NAME_<class> for each rectangle.
probe() {
  last_stats=$("$TOOLS/screenprobe" stats "$@") || fail "the screen could not be read"
  eval "$last_stats"
}

# The part of the scene above the control groups, and the fireworks data panel, in one reading.
probe_scene() {
  probe sky "$scene_x" "$scene_y" "$scene_w" $((groups_top - scene_y)) \
    panel5 "$panel5_x" "$panel5_y" 368 184
}

percent() { echo $((100 * $1 / $2)); }
near() { (($1 >= $2 - $3 && $1 <= $2 + $3)); }

# Where the scene draws a spark launched by a press at client pixel (X, Y): the client area is
# mapped onto the square -10..10 of the plane z = 0, seen through the 50 degree perspective from
# 30 units away, so screen offsets from the centre shrink by 10 / (30 tan 25 deg) in y and
# further by the aspect ratio in x. Prints "X Y" in screen pixels.
launch_point_on_screen() {
  awk -v px="$1" -v py="$2" -v sx="$scene_x" -v sy="$scene_y" -v w="$scene_w" -v h="$scene_h" '
    BEGIN {
      half = 30 * sin(25 * 3.14159265358979 / 180) / cos(25 * 3.14159265358979 / 180)
      printf "%d %d\n", sx + w / 2 + (px - w / 2) * 10 * h / (half * w) + 0.5,
                        sy + h / 2 + (py - h / 2) * 10 / half + 0.5
    }'
}

# ---- what the screen shows ----
# Each judges the last probe_scene reading.

# No example yet: the pale ground with the black title and nothing else drawn.
shows_no_example() {
  (($(percent "$sky_pale" "$sky_total") >= 95 && sky_dark >= 200 &&
    sky_blue == 0 && sky_colour == 0))
}

# The fountain: the pale ground with its pale blue points.
shows_fountain() {
  (($(percent "$sky_pale" "$sky_total") >= 80 && sky_blue >= 2000 && sky_colour == 0))
}

# The fire: black ground, a warm glow around the middle of the scene.
shows_fire() {
  (($(percent "$sky_black" "$sky_total") >= 70 && sky_warm >= 5000)) || return 1
  local mid_x=$((scene_x + scene_w / 2)) mid_y=$((scene_y + scene_h / 2))
  near "$sky_warmx" "$mid_x" 150 && near "$sky_warmy" "$mid_y" 200
}

# The fireworks: black ground, white texts, coloured sparks centred near screen point (X, Y).
shows_fireworks_at() {
  (($(percent "$sky_black" "$sky_total") >= 90 && sky_white >= 200 && sky_colour >= 100)) ||
    return 1
  near "$sky_colourx" "$1" 30 && near "$sky_coloury" "$2" 30
}

panel5_shown() { (($(percent "$panel5_grey" "$panel5_total") >= 30)); }
panel5_hidden() { (($(percent "$panel5_grey" "$panel5_total") <= 2)); }

# await_screen SECONDS WHAT CHECK...: reads the screen until every check holds.
await_screen() {
  local seconds=$1 what=$2
  shift 2
  screen_holds() {
    probe_scene
    local check
    for check in "$@"; do
      eval "$check" || return 1
    done
  }
  await "$seconds" "$what" screen_holds "$@"
}

# ---- user input ----

# Brings the main window to the front with the keyboard focus, through the window manager.
focus_main() {
  xdotool windowactivate --sync "$main" >/dev/null 2>&1 || fail "the main window took no focus"
}

# The menu bar's four items, found by their text: menu_left[i] menu_right[i] for i = 0..3.
find_menu_items() {
  local runs
  runs=$("$TOOLS/screenprobe" textruns "$main_x" "$main_y" "$main_w" $((scene_y - main_y)) 4) ||
    fail "no menu texts found"
  last_stats=$runs
  menu_left=() menu_right=()
  local a b
  while read -r a b; do
    if [[ "$a" == separation ]]; then
      awk -v s="$b" 'BEGIN { exit !(s >= 1.5) }' || fail "the menu items are not clearly apart"
    else
      menu_left+=("$a") menu_right+=("$b")
    fi
  done <<<"$runs"
  # "Ende" is the shortest caption by far; if it is not, the texts found are not the menu.
  local i
  for i in 0 1 2; do
    ((menu_right[3] - menu_left[3] < menu_right[i] - menu_left[i])) ||
      fail "the menu items found are not the four expected"
  done
}

# The menu's items in their order.
FOUNTAIN=0 FIRE=1 FIREWORKS=2 END=3

menu_by_keyboard() {
  focus_main
  # Alt alone puts the focus on the menu bar's first item; arrows move, Return triggers.
  local keys=(alt) i
  for ((i = 0; i < $1; i++)); do keys+=(Right); done
  xdotool key "${keys[@]}" Return
}

menu_by_mouse() {
  local x=$(((menu_left[$1] + menu_right[$1]) / 2))
  xdotool mousemove --sync "$x" "$menu_mid_y" click 1
  park_pointer
}

# Moves the pointer where it covers nothing that is judged and raises no tool tip: the top
# right corner of the menu bar, right of the last item.
park_pointer() {
  xdotool mousemove --sync $((main_x + main_w - 5)) "$menu_mid_y"
}

# A press in the scene at client pixel (X, Y).
press_in_scene() {
  xdotool mousemove --sync $((scene_x + $1)) $((scene_y + $2)) click 1
  park_pointer
}
