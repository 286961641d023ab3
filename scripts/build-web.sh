#!/usr/bin/env bash
# Builds the browser edition into BUILD_DIR/site: the page (web/index.html, page.css, page.js and
# its modules from web/page/, the icon) beside the module (funkenreigen.js, funkenreigen.wasm).
#   scripts/build-web.sh [BUILD_DIR [CMAKE_OPTION...]]   (BUILD_DIR defaults to build-web/)
# Options after BUILD_DIR go to its configuration, e.g. -DFUNK_CALL_RECORDER=OFF.
# The scene's glyphs are rasterised first by the desktop build's funkenreigen-glyphs (in build/,
# or FUNK_BUILD_DIR), on the display there is or an Xvfb display of its own, as the desktop
# rasterises them.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/headless.sh
web=${1:-build-web}
options=("${@:2}")
desktop=${FUNK_BUILD_DIR:-build}

scripts/deps.sh
cmake -S . -B "$desktop" >/dev/null
cmake --build "$desktop" -j"$(nproc)" --target funkenreigen-glyphs
mkdir -p "$web"
glyphs=$web/StoredGlyphs.cpp
headless "$desktop/tools/glyphs/funkenreigen-glyphs" "$glyphs.new" 2> >(grep -v XDG_RUNTIME_DIR >&2)
# Rewritten only when the glyphs changed, so that an unchanged font compiles nothing again.
if cmp -s "$glyphs.new" "$glyphs"; then rm "$glyphs.new"; else mv "$glyphs.new" "$glyphs"; fi

# Debian's emcc finds its JavaScript modules (acorn and others) through Debian's node path.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B "$web" -DCMAKE_BUILD_TYPE=Release -DFUNK_STORED_GLYPHS="$(realpath "$glyphs")" \
  "${options[@]}" >/dev/null
# The module, and the pages that test and measure the OpenGL layer on its own.
cmake --build "$web" -j"$(nproc)" --target funkenreigen gl_layer_probe gl_layer_bench

site=$web/site
mkdir -p "$site"
cp "$web/web/funkenreigen.js" "$web/web/funkenreigen.wasm" "$site/"
for file in web/index.html web/page.css web/page.js; do
  [[ -e "$file" ]] && cp "$file" "$site/"
done
# The page's script modules, loaded by the browser as they are.
rm -rf "$site/page"
mkdir -p "$site/page"
cp web/page/*.js "$site/page/"
cp data/org.funkenreigen.funkenreigen.svg "$site/icon.svg"
echo "build-web: the page is in $site"
