#!/usr/bin/env bash
# Builds everything and runs every test; headless through Xvfb when there is no display.
#   scripts/test.sh              normal build (build/)
#   scripts/test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer (build-sanitize/)
set -euo pipefail
cd "$(dirname "$0")/.."

sanitize=OFF
build=build
if [[ "${1:-}" == "--sanitize" ]]; then
  sanitize=ON
  build=build-sanitize
fi

scripts/deps.sh
cmake -S . -B "$build" -DFUNKENREIGEN_SANITIZE="$sanitize" >/dev/null
cmake --build "$build" -j"$(nproc)"

export QT_QPA_PLATFORM=xcb
if [[ "$sanitize" == ON ]]; then
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi

run_ctest=(ctest --test-dir "$build" --output-on-failure --timeout 600)
if [[ -z "${DISPLAY:-}" ]]; then
  xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" "${run_ctest[@]}"
else
  "${run_ctest[@]}"
fi
