#!/usr/bin/env bash
# Records a case of the picture tool with apitrace and prints one frame's OpenGL calls, one a
# line, as `apitrace dump -v` writes them but without its call numbers: the notation the page
# gives its own recorded frame in.
#
#   scripts/trace-frame.sh [--frame N] [--build DIR] [--numbered] [--keep TRACE]
#                          PICTURE_TOOL_OPTION...
#
# The options go to funkenreigen-snapshot (e.g. --example fireworks:3 --size 640x400); the
# picture it writes is thrown away. Frame N counts from 1; the last frame is the default. The
# tool runs on an X display of its own. --numbered puts the trace's call number and a tab
# before each call (the number glretrace's --snapshot and -D take); --keep keeps the trace in
# TRACE for them. With the picture tool's --debug-groups the frame's stages, texts and particles
# come as glPushDebugGroup/glPopDebugGroup pairs around their calls, as apitrace's viewer
# (qapitrace) shows them in a tree.
#
# Left out, as only the desktop makes them:
#   glX*           the window system's: making the context current, the swap that ends each
#                  frame, looking entry points up; the page's canvas has none of them.
#   glGetString*   the context's and Qt's questions about the version and the extensions.
#   glScissor      Qt's, when it makes the context, with apitrace's own mark "// fake".
#   // lines       apitrace's notes on the process.
set -euo pipefail
cd "$(dirname "$0")/.."

frame=last
build=build
numbered=0
keep=
while [[ $# -gt 0 ]]; do
  case "$1" in
    --frame) frame=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --numbered) numbered=1; shift ;;
    --keep) keep=$2; shift 2 ;;
    *) break ;;
  esac
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
scripts/own-display.sh -- apitrace trace --api gl --output "$work/frame.trace" \
  "$build/tools/funkenreigen-snapshot" "$@" "$work/picture.png" >"$work/trace.log" 2>&1 ||
  { cat "$work/trace.log" >&2; exit 1; }

# Frames end at each glXSwapBuffers; what follows the last swap (reading the picture back) is
# no frame.
apitrace dump -v --color=never "$work/frame.trace" |
  awk -v chosen="$frame" -v numbered="$numbered" '
    match($0, /^[0-9]+ /) { number[NR] = substr($0, 1, RLENGTH - 1); $0 = substr($0, RLENGTH + 1) }
    /^glXSwapBuffers\(/ { frames++; next }
    { line[NR] = $0; of[NR] = frames + 1 }
    END {
      if (chosen == "last") chosen = frames
      for (i = 1; i <= NR; i++) {
        if (!(i in line) || of[i] != chosen) continue
        text = line[i]
        if (text == "" || text ~ /^\/\// || text ~ /^glX/ || text ~ /^glGetString/ ||
            text ~ /^glScissor\(.*\/\/ fake$/) continue
        print (numbered ? number[i] "\t" : "") text
      }
    }'
if [[ -n "$keep" ]]; then
  mv "$work/frame.trace" "$keep"
fi
