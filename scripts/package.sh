#!/usr/bin/env bash
# Builds the Debian package: a Release build with Debian's hardening flags, packed by CPack's
# DEB generator (the dependencies found by dpkg-shlibdeps), then checked by lintian, which must
# report neither errors nor warnings. Prints the package's path last.
#   scripts/package.sh [BUILD_DIR]     (BUILD_DIR defaults to build-package/)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-package}

scripts/deps.sh

# The compiler and linker flags Debian builds its own packages with, all hardening included
# (fortified functions, stack protector, read-only relocations bound at start).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CXXFLAGS LDFLAGS

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DFUNKENREIGEN_TESTS=OFF -DFUNKENREIGEN_BENCH=OFF \
  -DFUNKENREIGEN_DEBIAN_FILES=ON >/dev/null
cmake --build "$build" -j"$(nproc)"

rm -f "$build"/funkenreigen_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
package=$(ls "$build"/funkenreigen_*.deb)

lintian --fail-on error,warning "$package"
echo "$package"
