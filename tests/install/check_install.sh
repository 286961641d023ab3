#!/usr/bin/env bash
# Installs the built program into a scratch root and checks what a desktop finds there.
#   check_install.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

fail() { echo "FAIL: $*"; exit 1; }
source "$(dirname "$0")/layout.sh"

DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
check_layout "$root" "$version" "$("$root/usr/bin/funkenreigen-snapshot" --help)"
echo "install layout ok"
