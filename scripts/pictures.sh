#!/usr/bin/env bash
# Makes the README's pictures of the three examples with funkenreigen-snapshot: a still after 60
# timer ticks (docs/*.png, also what software centres may show), a looping moving picture of
# the three seconds before it, ticks 31 to 60 (docs/*.webp), and the fountain on a screen scaled
# by two (docs/fountain-2x.png).
#   scripts/pictures.sh [BUILD_DIR]     (BUILD_DIR defaults to build/)
# Always on an Xvfb display of its own with Mesa's software OpenGL, whatever display there is,
# so that the pictures do not depend on the machine's graphics.
#
# The moving pictures are lossless animated WebP (img2webp): every frame keeps its exact colours,
# so the fire's thousands of shades of orange stay as drawn. A GIF has 256 colours a frame and
# dithers the glow; it came out smaller only for the fire (about 300 KB against 440 KB) and
# larger for the other two.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/headless.sh
build=${1:-build}

if [[ "${FUNK_HEADLESS:-}" != "$0" ]]; then
  scripts/deps.sh
  cmake -S . -B "$build" >/dev/null
  cmake --build "$build" -j"$(nproc)" --target funkenreigen-snapshot
  headless --own-display "$0" "$build"
  exit
fi

frames=$(mktemp -d)
trap 'rm -rf "$frames"' EXIT
mkdir -p docs
for example in fountain fire fireworks; do
  "$build/tools/funkenreigen-snapshot" --example "$example" --frames 60 --size 960x540 --seed 1 \
    --all-frames "$frames/$example.png"
  # Frame 60 is the still: the same file a run of 60 frames writes.
  cp "$frames/$example-00060.png" "docs/$example.png"
  # 100 ms a frame, as the program's timer ticks; looping for ever.
  img2webp -loop 0 -lossless -d 100 "$frames/$example"-000{3[1-9],[45][0-9],60}.png \
    -o "docs/$example.webp" >/dev/null 2>&1 ||
    { echo "img2webp failed on $example" >&2; exit 1; }
  echo "docs/$example.png docs/$example.webp ($(stat -c %s "docs/$example.webp") bytes)"
done
# The fountain on a screen scaled by two, beside the one above at 100 %: the same scene enlarged.
"$build/tools/funkenreigen-snapshot" --example fountain --frames 60 --size 1920x1080 --scale 2 \
  --seed 1 --overwrite docs/fountain-2x.png
echo "docs/fountain-2x.png"
