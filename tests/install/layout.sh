# What a Debian desktop finds of an installed Funkenreigen: sourced by the install and the
# package tests, never run.
#   check_layout ROOT VERSION SNAPSHOT_HELP
#     ROOT           the file system root the files were installed under (they lie in ROOT/usr)
#     VERSION        the project's version, which the AppStream data must name as its release
#     SNAPSHOT_HELP  the picture tool's --help text, whose options its manual page must list
# Fails through fail(), which the caller defines.

APP_ID=org.funkenreigen.funkenreigen

check_layout() {
  local root=$1 version=$2 snapshot_help=$3
  local usr="$root/usr"
  local entry="$usr/share/applications/$APP_ID.desktop"
  local icon="$usr/share/icons/hicolor/scalable/apps/$APP_ID.svg"
  local metainfo="$usr/share/metainfo/$APP_ID.metainfo.xml"
  local man="$usr/share/man/man1"

  local program
  for program in funkenreigen funkenreigen-snapshot; do
    [[ -x "$usr/bin/$program" ]] || fail "no executable bin/$program"
    [[ -f "$man/$program.1.gz" ]] || fail "no manual page man1/$program.1.gz"
  done
  [[ -f "$entry" ]] || fail "no desktop entry $APP_ID.desktop"
  [[ -f "$icon" ]] || fail "no icon $APP_ID.svg"
  [[ -f "$metainfo" ]] || fail "no AppStream data $APP_ID.metainfo.xml"
  [[ -f "$usr/share/doc/funkenreigen/copyright" ]] || fail "no copyright file"

  # The installed copyright file carries the licence of LICENSE word for word (indented, so
  # compared with white space folded), and the AppStream data names it.
  local licence notice
  licence=$(sed -n '/^Permission/,$p' "$(dirname "${BASH_SOURCE[0]}")/../../LICENSE" | tr -s ' \n' ' ')
  notice=$(tr -s ' \n' ' ' <"$usr/share/doc/funkenreigen/copyright")
  [[ "$notice" == *"$licence"* ]] || fail "the copyright file does not carry the MIT licence of LICENSE"
  grep -q '<project_license>MIT</project_license>' "$metainfo" ||
    fail "the AppStream data does not name the MIT licence"

  desktop-file-validate "$entry" || fail "the desktop entry does not validate"
  # The entry must start the installed program and name the installed icon.
  local exec_name icon_name
  exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
  icon_name=$(sed -n 's/^Icon=//p' "$entry")
  [[ "$exec_name" == funkenreigen ]] || fail "Exec=$exec_name is not the installed program"
  [[ "$icon_name" == "$APP_ID" ]] || fail "Icon=$icon_name is not the installed icon"
  grep -q '<svg' "$icon" || fail "the icon is not an SVG image"

  # The AppStream data as a software centre reads it, with the desktop entry it launches: any
  # error or warning fails.
  appstreamcli validate-tree --no-net "$root" || fail "the AppStream data does not validate"
  local newest
  newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1 | cut -d '"' -f 2)
  [[ "$newest" == "$version" ]] || fail "the newest AppStream release is '$newest', not $version"

  # The pages must format without a complaint from groff or man.
  local page complaints
  for page in "$man"/*.1.gz; do
    complaints=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [[ -z "$complaints" ]] || fail "$(basename "$page"): $complaints"
  done
  # Every option the picture tool lists must be told of in its page.
  local option tool_page
  tool_page=$(zcat "$man/funkenreigen-snapshot.1.gz" | sed 's/\\-/-/g')
  for option in $(grep -oE -- '--[a-z][a-z-]*' <<<"$snapshot_help" | sort -u); do
    grep -qE -- "(^|[^a-z-])$option([^a-z-]|\$)" <<<"$tool_page" ||
      fail "the picture tool's manual page does not tell of $option"
  done
}
