#!/usr/bin/env bash
# Makes the guide (docs/guide/) again from the program's own code: the recorded frames' calls
# counted (docs/guide/calls/), the data and tables that funkenreigen-guide-data writes
# (docs/guide/data/), the tables filled into the pages' generated
# blocks, the plots drawn from the data with matplotlib (docs/guide/plots/), and the scene
# pictures listed in docs/guide/pictures/cases.txt, drawn by funkenreigen-snapshot.
#   scripts/guide.sh [BUILD_DIR]     (BUILD_DIR defaults to build/)
# The pictures are drawn on an Xvfb display of its own with Mesa's software OpenGL, whatever
# display there is, as scripts/pictures.sh draws the README's.
# Afterwards, look at `git diff docs/guide` and read the pages whose numbers changed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/headless.sh
build=${1:-build}
guide=docs/guide
# Debian's matplotlib is a module of the system's Python, not of whatever python3 is on PATH.
python=/usr/bin/python3

if [[ "${FUNK_HEADLESS:-}" != "$0" ]]; then
  scripts/deps.sh
  cmake -S . -B "$build" >/dev/null
  cmake --build "$build" -j"$(nproc)" --target funkenreigen-guide-data funkenreigen-snapshot
  headless --own-display "$0" "$build"
  exit
fi

# Whatever the generator no longer writes must not linger as if it still held.
rm -f "$guide"/data/*.tsv "$guide"/data/*.md "$guide"/calls/*.tsv
# The frames' calls as apitrace records them from the picture tool, counted for the tables.
"$python" scripts/guide/calls.py "$build" "$guide/calls"
"$build/tools/guide/funkenreigen-guide-data" "$guide/data" "$guide/calls"
echo "data: $(ls "$guide/data" | wc -l) files in $guide/data"
"$python" scripts/guide/fill.py "$guide/data" "$guide"/*.md
rm -f "$guide"/plots/*.svg
"$python" scripts/guide/plots.py "$guide/data" "$guide/plots"

rm -f "$guide"/pictures/*.png
# Qt complains once a program when there is none; a folder of our own keeps the output to one
# line a picture.
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime
while IFS= read -r line; do
  [[ -z "${line//[[:space:]]/}" || "$line" == \#* ]] && continue
  name=$(echo "${line%%|*}" | xargs)
  read -r -a arguments <<<"${line#*|}"
  "$build/tools/funkenreigen-snapshot" "${arguments[@]}" "$guide/pictures/$name.png"
  echo "$guide/pictures/$name.png"
done <"$guide/pictures/cases.txt"
