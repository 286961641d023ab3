#!/usr/bin/env bash
# Builds the Debian package as scripts/package.sh does (lintian-clean, or it fails), checks its
# control fields and contents, unpacks it into a scratch directory and starts the unpacked
# program on a desktop of its own: the first frame, then "Ende" from the menu, status 0.
#   check_package.sh UNPACKED_PROGRAM TOOLDIR ARTIFACTDIR SOURCE_DIR PACKAGE_BUILD_DIR VERSION
# UNPACKED_PROGRAM is where usr/bin/funkenreigen of the unpacked package is to lie; the
# directory two levels above it is emptied and the package unpacked there.
source "$(dirname "$0")/../program/lib.sh"
source "$(dirname "$0")/../install/layout.sh"
source_dir=$1 package_build=$2 version=$3
TEST_NAME=test_package_deb
unpacked=$(dirname "$(dirname "$(dirname "$PROGRAM")")")
[[ "$PROGRAM" == "$unpacked/usr/bin/funkenreigen" ]] || fail "$PROGRAM is not .../usr/bin/funkenreigen"

"$source_dir/scripts/package.sh" "$package_build" >"$work/package.log" 2>&1 ||
  { cat "$work/package.log" >&2; fail "scripts/package.sh failed"; }
package=$(tail -n 1 "$work/package.log")
debian_version=$version-1
[[ "$(basename "$package")" == "funkenreigen_${debian_version}_$(dpkg --print-architecture).deb" ]] ||
  fail "unexpected package file name: $package"

field() { dpkg-deb -f "$package" "$1"; }
[[ "$(field Package)" == funkenreigen ]] || fail "Package: $(field Package)"
[[ "$(field Version)" == "$debian_version" ]] || fail "Version: $(field Version), not $debian_version"
[[ "$(field Section)" == graphics ]] || fail "Section: $(field Section)"

# The dependencies are what the binaries load, each group met by a package installed here
# (where the program runs), and no development package among them.
depends=$(field Depends)
echo "Depends: $depends"
for library in libqt6core6 libqt6gui6 libqt6widgets6 libopengl0 libglu1 libc6 libstdc++6; do
  [[ "$depends" == *"$library"* ]] || fail "$library is not in Depends: $depends"
done
[[ "$depends" != *-dev* ]] || fail "a development package in Depends: $depends"
installed() { [[ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" == "install ok installed" ]]; }
IFS=',' read -ra groups <<<"$depends"
for group in "${groups[@]}"; do
  met=
  IFS='|' read -ra alternatives <<<"$group"
  for alternative in "${alternatives[@]}"; do
    name=$(awk '{ print $1 }' <<<"$alternative")
    installed "$name" && met=1
  done
  [[ -n "$met" ]] || fail "no package of '$group' is installed"
done

# Exactly these files, nothing built for testing or developing beside them.
expected_files="./usr/bin/funkenreigen
./usr/bin/funkenreigen-snapshot
./usr/share/applications/$APP_ID.desktop
./usr/share/doc/funkenreigen/changelog.Debian.gz
./usr/share/doc/funkenreigen/copyright
./usr/share/icons/hicolor/scalable/apps/$APP_ID.svg
./usr/share/lintian/overrides/funkenreigen
./usr/share/man/man1/funkenreigen-snapshot.1.gz
./usr/share/man/man1/funkenreigen.1.gz
./usr/share/metainfo/$APP_ID.metainfo.xml"
files=$(dpkg-deb -c "$package" | awk '$1 !~ /^d/ { print $NF }' | sort)
[[ "$files" == "$expected_files" ]] ||
  fail "the package's files differ from the expected ones:
$(diff <(echo "$expected_files") <(echo "$files"))"

rm -rf "$unpacked"
mkdir -p "$unpacked"
dpkg-deb -x "$package" "$unpacked"
check_layout "$unpacked" "$version" "$("$unpacked/usr/bin/funkenreigen-snapshot" --help)"
changelog_version=$(zcat "$unpacked/usr/share/doc/funkenreigen/changelog.Debian.gz" |
  sed -n '1s/^funkenreigen (\([^)]*\)).*/\1/p')
[[ "$changelog_version" == "$debian_version" ]] ||
  fail "the changelog's newest entry is '$changelog_version', not $debian_version"

start_desktop
start_program
await_main_window
find_menu_items
park_pointer
await_screen 30 "the first frame: the pale ground with the black title" shows_no_example
menu_by_keyboard "$END"
expect_clean_end "\"Ende\" chosen in the unpacked program"
echo "PASS: $TEST_NAME"
