#!/usr/bin/env bash
# Builds the benchmark in Release (build-bench/) and runs it at 1920 x 1080; headless through
# Xvfb when there is no display. Arguments go to the benchmark (--runs, --frames, --sim-runs,
# --only; --help lists them).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DFUNKENREIGEN_TESTS=OFF >/dev/null
cmake --build build-bench -j"$(nproc)" --target funkenreigen_bench

export QT_QPA_PLATFORM=xcb
bench=(build-bench/bench/funkenreigen_bench "$@")
if [[ -z "${DISPLAY:-}" ]]; then
  xvfb-run -a -s "-screen 0 1920x1080x24" "${bench[@]}"
else
  "${bench[@]}"
fi
