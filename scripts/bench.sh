#!/usr/bin/env bash
# Builds the benchmarks in Release (build-bench/) and runs them at 1920 x 1080; headless through
# Xvfb when there is no display. First the frames (and the processor time at the 10 Hz tick)
# of each example against bare OpenGL and the simulation alone, then the start-up time and
# peak memory against a minimal program. Arguments go to the frame benchmark (--runs, --frames,
# --sim-runs, --tick-runs, --only; --help lists them).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DFUNKENREIGEN_TESTS=OFF >/dev/null
cmake --build build-bench -j"$(nproc)" --target funkenreigen_bench funkenreigen_startup_bench

export QT_QPA_PLATFORM=xcb
run_all() {
  build-bench/bench/funkenreigen_bench "$@"
  echo
  build-bench/bench/funkenreigen_startup_bench
}
if [[ -z "${DISPLAY:-}" ]]; then
  export -f run_all
  xvfb-run -a -s "-screen 0 1920x1080x24" bash -c 'run_all "$@"' run_all "$@"
else
  run_all "$@"
fi
