#!/usr/bin/env bash
# Installs the built program into a scratch prefix and checks what a desktop finds there.
#   check_install.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*"; exit 1; }

program="$prefix/bin/funkenreigen"
entry="$prefix/share/applications/funkenreigen.desktop"
icon="$prefix/share/icons/hicolor/scalable/apps/funkenreigen.svg"

[[ -x "$program" ]] || fail "no executable program at bin/funkenreigen"
[[ -f "$entry" ]] || fail "no desktop entry in share/applications"
[[ -f "$icon" ]] || fail "no icon in share/icons/hicolor"

desktop-file-validate "$entry" || fail "desktop entry does not validate"

# The entry must start the installed program and name the installed icon.
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
icon_name=$(sed -n 's/^Icon=//p' "$entry")
[[ "$exec_name" == "$(basename "$program")" ]] || fail "Exec=$exec_name is not the installed program"
[[ "$icon_name" == "$(basename "$icon" .svg)" ]] || fail "Icon=$icon_name is not the installed icon"
grep -q '<svg' "$icon" || fail "the icon is not an SVG image"

echo "install layout ok"
