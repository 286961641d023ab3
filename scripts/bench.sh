#!/usr/bin/env bash
# Builds the benchmarks in Release (build-bench/) and runs them at 1920 x 1080; headless through
# Xvfb when there is no display. First the frames (and the processor time at the 10 Hz tick)
# of each example against bare OpenGL and the simulation alone, then the start-up time and
# peak memory against a minimal program. Arguments go to the frame benchmark (--runs, --frames,
# --sim-runs, --tick-runs, --tick-period, --only; --help lists them).
#
#   scripts/bench.sh --instructions [--runs N] [--only SECTION]
#
# counts instead the instructions of each timed batch of frames under callgrind, program and
# bare alike, with Mesa drawing on the calling thread: figures that other work on a shared
# machine does not move. It takes a few minutes; N (default 3) batches per side and row. The
# benchmark itself then reads callgrind's dumps and prints the table.
#
#   scripts/bench.sh --web [--runs N] [--ticks N] [--loads N]
#
# measures the browser edition in Debian's Chromium instead (bench/web/bench_web.py): the time
# to the first frame, the bytes the page loads, and the processor time of each 100 ms tick
# against a bare WebGL page and against the desktop program's tick, taken in the same run, and
# against the same page built without the frame's call recorder (build-web-no-recorder/), with
# the steps through a frame's calls; then the OpenGL layer's frame of 9999 spark blocks against
# bare WebGL (bench_gl_layer.py).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/headless.sh
bench=build-bench/bench/funkenreigen_bench

# Built once, then run again on a display.
if [[ "${FUNK_HEADLESS:-}" != "$0" ]]; then
  case "${1:-}" in
    --instructions) scripts/deps.sh valgrind ;;
    --web) scripts/deps.sh python3-brotli ;;
    *) scripts/deps.sh ;;
  esac
  cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DFUNKENREIGEN_TESTS=OFF >/dev/null
  cmake --build build-bench -j"$(nproc)" --target funkenreigen_bench funkenreigen_startup_bench
  if [[ "${1:-}" == --web ]]; then
    scripts/build-web.sh build-web
    # The same page without the frame's call recorder, which the closed recorder is weighed
    # against.
    scripts/build-web.sh build-web-no-recorder -DFUNK_CALL_RECORDER=OFF
  fi
  headless "$0" "$@"
  exit
fi

if [[ "${1:-}" == --web ]]; then
  /usr/bin/python3 bench/web/bench_web.py build-web/site --desktop-bench "$bench" \
    --without-recorder build-web-no-recorder/site "${@:2}"
  echo
  /usr/bin/python3 tests/render/web/bench_gl_layer.py build-web/tests/render/web
  exit 0
fi

if [[ "${1:-}" == --instructions ]]; then
  dumps=$(mktemp -d)
  trap 'rm -rf "$dumps"' EXIT
  LP_NUM_THREADS=0 valgrind -q --tool=callgrind --collect-atstart=no \
    --callgrind-out-file="$dumps/batch.%p" "$bench" "$@"
  "$bench" --instruction-table "$dumps"
  exit 0
fi

"$bench" "$@"
echo
build-bench/bench/funkenreigen_startup_bench
