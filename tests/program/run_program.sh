#!/usr/bin/env bash
# Starts the real program as a user does, on a display of its own, and closes it through its
# window.
#   run_program.sh PROGRAM X11CLOSE gl     a normal start
#   run_program.sh PROGRAM X11CLOSE nogl   a platform without OpenGL: the failure must be shown
#                                          in a message box titled "Funkenreigen", not crash
set -euo pipefail

if [[ $# -ne 3 || ( "$3" != gl && "$3" != nogl ) ]]; then
  echo "usage: $0 PROGRAM X11CLOSE gl|nogl" >&2
  exit 2
fi
if [[ "${FUNK_OWN_DISPLAY:-}" != 1 ]]; then
  exec env FUNK_OWN_DISPLAY=1 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" "$@"
fi

program=$1
x11close=$2
mode=$3
log=$(mktemp)
pid=

finish() {
  if [[ -n "$pid" ]] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
  fi
  rm -f "$log"
}
trap finish EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- program output ---" >&2
  cat "$log" >&2
  exit 1
}

# The id of the top-level window with exactly this title, if one is mapped.
mapped_window() {
  local id
  for id in $(xwininfo -root -children | sed -n "s/^ *\(0x[0-9a-f]*\) \"$1\": .*/\1/p"); do
    if xwininfo -id "$id" | grep -q 'Map State: IsViewable'; then
      echo "$id"
      return 0
    fi
  done
  return 1
}

# Polls until the command succeeds; fails when the program ends meanwhile or after a minute.
await() {
  local what=$1
  shift
  for _ in $(seq 600); do
    "$@" >/dev/null 2>&1 && return 0
    kill -0 "$pid" 2>/dev/null || { wait "$pid" && status=0 || status=$?; fail "program ended (status $status) while waiting for $what"; }
    sleep 0.1
  done
  fail "no $what"
}

absent() { ! mapped_window "$1"; }

export QT_QPA_PLATFORM=xcb
if [[ "$mode" == nogl ]]; then
  export QT_XCB_GL_INTEGRATION=none
fi
"$program" >"$log" 2>&1 &
pid=$!

if [[ "$mode" == nogl ]]; then
  await "error message box" mapped_window Funkenreigen
  box=$(mapped_window Funkenreigen)
  timeout 60 xdotool windowfocus --sync "$box" || fail "the message box took no focus"
  xdotool key Return
  await "dismissed message box" absent Funkenreigen
fi

await "main window" mapped_window "Fontäne"
main=$(mapped_window "Fontäne")
absent Funkenreigen || fail "an error was reported"

"$x11close" "$main"
for _ in $(seq 600); do
  kill -0 "$pid" 2>/dev/null || break
  mapped_window Funkenreigen >/dev/null && fail "an error was reported while closing"
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program did not end after its window was closed"
status=0
wait "$pid" || status=$?
pid=
[[ $status -eq 0 ]] || fail "exit status $status"
echo "PASS: $mode"
