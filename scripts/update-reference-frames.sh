#!/usr/bin/env bash
# Draws the reference frames again: every case of tests/reference/cases.txt into
# tests/reference/NAME.png, and the renderer that drew them into tests/reference/renderer.txt.
#   scripts/update-reference-frames.sh [BUILD_DIR]     (BUILD_DIR defaults to build/)
# Only for a deliberate change of the picture, after looking at the new pictures (see
# docs/TESTING.md); never to make a failing test pass. Always on an Xvfb display of its own, with
# Mesa's software OpenGL, as the tests run.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/headless.sh
build=${1:-build}
references=tests/reference

if [[ "${FUNK_HEADLESS:-}" != "$0" ]]; then
  scripts/deps.sh
  cmake -S . -B "$build" >/dev/null
  cmake --build "$build" -j"$(nproc)" --target funkenreigen-snapshot test_reference_frames
  headless --own-display "$0" "$build"
  exit
fi

# Pictures of cases that no longer exist go; git shows what was removed.
rm -f "$references"/*.png
while IFS= read -r line; do
  [[ -z "${line// /}" || "$line" == \#* ]] && continue
  name=$(echo "${line%%|*}" | xargs)
  read -ra arguments <<<"${line#*|}"
  "$build/tools/funkenreigen-snapshot" "${arguments[@]}" --overwrite "$references/$name.png"
  echo "$references/$name.png"
done <"$references/cases.txt"
"$build/tests/reference/test_reference_frames" --print-renderer >"$references/renderer.txt"
cat "$references/renderer.txt"
