#!/usr/bin/env bash
# Builds everything and runs every test; headless through Xvfb when there is no display.
#   scripts/test.sh              normal build (build/)
#   scripts/test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer (build-sanitize/)
# FUNK_BUILD_DIR=<dir> builds and tests in another directory.
# The normal run also builds the browser edition (build-web/, or FUNK_WEB_BUILD_DIR) and runs its
# tests in Chromium; the sanitizer run leaves it out, since the page is not built with them.
set -euo pipefail
cd "$(dirname "$0")/.."

sanitize=OFF
build=build
case "${1:-}" in
  "") ;;
  --sanitize) sanitize=ON; build=build-sanitize ;;
  *) echo "usage: $0 [--sanitize]" >&2; exit 2 ;;
esac
build="${FUNK_BUILD_DIR:-$build}"

scripts/deps.sh
configure=(cmake -S . -B "$build" -DFUNKENREIGEN_SANITIZE="$sanitize")
# Every test is given 10 minutes; the few that need longer set their own TIMEOUT.
timeout=600
if [[ "$sanitize" == ON ]]; then
  # Keeps Mesa's driver loaded to the end of every process, so that LeakSanitizer can name it
  # and lsan.supp can suppress it (tests/support/KeepGLDriverLoaded.cpp).
  configure+=(-DCMAKE_PROJECT_INCLUDE="$PWD/scripts/sanitize.cmake")
  # Everything runs two to five times slower under the sanitizers.
  timeout=1800
fi
web=""
if [[ "$sanitize" == OFF ]]; then
  web="${FUNK_WEB_BUILD_DIR:-build-web}"
  configure+=(-DFUNK_WEB_BUILD="$PWD/$web")
else
  configure+=(-DFUNK_WEB_BUILD=)
fi
"${configure[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"
if [[ -n "$web" ]]; then
  FUNK_BUILD_DIR="$build" scripts/build-web.sh "$web"
fi

export QT_QPA_PLATFORM=xcb
if [[ "$sanitize" == ON ]]; then
  # The first finding ends the test with exit code 1 (no abort: an abort would start Qt Test's
  # debugger-driven stack dump, which takes minutes under the sanitizer).
  # intercept_tls_get_addr=0: GCC 12's runtime, to learn where a thread's dynamically allocated
  # TLS block lies, guesses from the block's address whether it carries the header of glibc
  # 2.24 and older, and takes the two words before it for start and size when the address
  # ends in 0x010 (one heap address in 256). LeakSanitizer's thread tracer then scans that
  # made-up range at exit and crashes ("Tracer caught signal 11") before checking anything.
  # Without the guess nothing is left unchecked: the blocks are ordinary heap blocks, reached
  # through glibc's table of each thread's TLS blocks like any other pointer.
  export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0"
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  # Rasterising on the drawing thread: no rasteriser threads for the exit-time leak scan to
  # stop, and the same threads in every test whatever the number of cores. (Not what made the
  # leak scan's tracer crash: that still happened without them; see intercept_tls_get_addr.)
  export LP_NUM_THREADS=0
fi

# Tests run side by side, one a core: most leave a core idle (one thread of a test, or a browser
# waiting for its page). Those that need a display each start one of their own
# (scripts/own-display.sh); the shared one here is for the rest. FUNK_TEST_JOBS=1 runs one at a
# time.
source scripts/headless.sh
headless ctest --test-dir "$build" --output-on-failure --timeout "$timeout" \
  -j"${FUNK_TEST_JOBS:-$(nproc)}"
