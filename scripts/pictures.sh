#!/usr/bin/env bash
# Makes the README's pictures of the three examples (docs/*.png), and of the fountain on a screen
# scaled by two, with funkenreigen-snapshot.
#   scripts/pictures.sh [BUILD_DIR]     (BUILD_DIR defaults to build/)
# Always on an Xvfb display of its own with Mesa's software OpenGL, whatever display there is,
# so that the pictures do not depend on the machine's graphics.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

if [[ "${FUNK_PICTURES_DISPLAY:-}" != 1 ]]; then
  scripts/deps.sh
  cmake -S . -B "$build" >/dev/null
  cmake --build "$build" -j"$(nproc)" --target funkenreigen-snapshot
  exec env FUNK_PICTURES_DISPLAY=1 QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" "$0" "$build"
fi

mkdir -p docs
for example in fountain fire fireworks; do
  "$build/tools/funkenreigen-snapshot" --example "$example" --frames 60 --size 960x540 --seed 1 \
    --overwrite "docs/$example.png"
  echo "docs/$example.png"
done
# The fountain on a screen scaled by two, beside the one above at 100 %: the same scene enlarged.
"$build/tools/funkenreigen-snapshot" --example fountain --frames 60 --size 1920x1080 --scale 2 \
  --seed 1 --overwrite docs/fountain-2x.png
echo "docs/fountain-2x.png"
