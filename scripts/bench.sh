#!/usr/bin/env bash
# Builds the benchmarks in Release (build-bench/) and runs them at 1920 x 1080; headless through
# Xvfb when there is no display. First the frames (and the processor time at the 10 Hz tick)
# of each example against bare OpenGL and the simulation alone, then the start-up time and
# peak memory against a minimal program. Arguments go to the frame benchmark (--runs, --frames,
# --sim-runs, --tick-runs, --only; --help lists them).
#
#   scripts/bench.sh --instructions [--runs N]
#
# counts instead the instructions of each timed batch of frames under callgrind, program and
# bare alike, with Mesa drawing on the calling thread: figures that other work on a shared
# machine does not move. It takes a few minutes; N (default 3) batches per side and row.
set -euo pipefail
cd "$(dirname "$0")/.."

# Without a display the script starts itself again under Xvfb, already built. (An exported
# shell function does not reach the command: xvfb-run is a dash script, and dash drops it.)
if [[ -z "${FUNKENREIGEN_BENCH_BUILT:-}" ]]; then
  if [[ "${1:-}" == --instructions ]]; then scripts/deps.sh valgrind; else scripts/deps.sh; fi
  cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DFUNKENREIGEN_TESTS=OFF >/dev/null
  cmake --build build-bench -j"$(nproc)" --target funkenreigen_bench funkenreigen_startup_bench
fi

export QT_QPA_PLATFORM=xcb
if [[ -z "${DISPLAY:-}" ]]; then
  FUNKENREIGEN_BENCH_BUILT=1 exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi

if [[ "${1:-}" == --instructions ]]; then
  runs=3
  if [[ "${2:-}" == --runs && "${3:-}" =~ ^[1-9][0-9]?$ ]]; then
    runs=$3
  elif [[ $# -gt 1 ]]; then
    echo "usage: scripts/bench.sh --instructions [--runs N (1..99)]" >&2
    exit 2
  fi
  dumps=$(mktemp -d)
  trap 'rm -rf "$dumps"' EXIT
  LP_NUM_THREADS=0 valgrind -q --tool=callgrind --collect-atstart=no \
    --callgrind-out-file="$dumps/batch.%p" \
    build-bench/bench/funkenreigen_bench --runs "$runs" --frames 5 --tick-runs 0 --sim-runs 1 \
    >"$dumps/output.txt"
  grep -m1 '^OpenGL:' "$dumps/output.txt"
  # Each timed batch's dump is named "side | row | frames"; its total is its instructions.
  # Dumps are numbered in the order the batches ran, which is the order of the rows.
  printf '%s\n' "$dumps"/batch.*.* | sort -V | while read -r dump; do
    name=$(sed -n 's/^desc: Trigger: Client Request: //p' "$dump")
    total=$(sed -n 's/^totals: //p' "$dump")
    if [[ "$name" == *" | "* ]]; then printf '%s | %s\n' "$name" "$total"; fi
  done | awk -F' [|] ' -v runs="$runs" '
    function median(list, count,   sorted, i, j, t) {
      for (i = 1; i <= count; i++) sorted[i] = list[i]
      for (i = 1; i <= count; i++)
        for (j = i + 1; j <= count; j++)
          if (sorted[j] < sorted[i]) { t = sorted[i]; sorted[i] = sorted[j]; sorted[j] = t }
      return count % 2 ? sorted[(count + 1) / 2] : (sorted[count / 2] + sorted[count / 2 + 1]) / 2
    }
    function spread(list, count,   least, most, i) {
      least = most = list[1]
      for (i = 2; i <= count; i++) {
        if (list[i] < least) least = list[i]
        if (list[i] > most) most = list[i]
      }
      return 100 * (most - least) / median(list, count)
    }
    {
      key = $2 SUBSEP $1
      if (!($2 in seen)) { seen[$2] = 1; order[++rows] = $2 }
      perFrame[key, ++count[key]] = $4 / $3
    }
    END {
      printf "instructions per frame (millions), median of %d batches per side under callgrind; target: ratio <= 1.10\n", runs
      printf "%-33s %9s %9s %6s %6s  %s\n", "frame", "program", "bare", "ratio", "target", "spread program / bare"
      for (r = 1; r <= rows; r++) {
        row = order[r]
        pk = row SUBSEP "program"; bk = row SUBSEP "bare"
        if (!count[bk]) continue
        for (i = 1; i <= count[bk]; i++) b[i] = perFrame[bk, i]
        bare = median(b, count[bk])
        if (!count[pk]) {
          printf "%-33s %9s %9.3f %6s %6s  %6s   / %5.1f%%\n", row, "-", bare / 1e6, "-", "-", "", spread(b, count[bk])
          continue
        }
        for (i = 1; i <= count[pk]; i++) p[i] = perFrame[pk, i]
        program = median(p, count[pk])
        ratio = program / bare
        verdict = row ~ /^no example/ ? "-" : (ratio <= 1.10 ? "ok" : "ABOVE")
        printf "%-33s %9.3f %9.3f %6.3f %6s  %5.1f%% / %5.1f%%\n", row, program / 1e6, bare / 1e6, ratio, verdict, spread(p, count[pk]), spread(b, count[bk])
      }
    }'
  exit 0
fi

build-bench/bench/funkenreigen_bench "$@"
echo
build-bench/bench/funkenreigen_startup_bench
