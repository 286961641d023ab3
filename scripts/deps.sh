#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running, testing and packaging need, when any
# is missing, then the browser tests' npm packages (axe-core) at the versions
# tests/a11y/package-lock.json pins, into tests/a11y/node_modules. Each step prints one line; the
# package manager's output is shown only when the step fails, and then in full. Packages named as
# arguments are wanted too.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  g++ cmake make ccache
  qt6-base-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri
  fonts-liberation
  xvfb xauth
  xdotool x11-utils x11-xserver-utils openbox qt6-wayland
  desktop-file-utils appstream
  dpkg-dev lintian man-db
  webp
  clang-tidy cppcheck clang-format
  python3-matplotlib python3-pil
  mkdocs mkdocs-material
  emscripten
  chromium chromium-driver python3-selenium
  npm
  apitrace
  "$@"
)

# What the installed packages provide counts as installed: a Node.js packaged with its own npm
# provides npm, and Debian's npm would conflict with it.
provided=" $(dpkg-query -W -f='${db:Status-Abbrev}|${Provides}\n' 2>/dev/null |
  sed -n 's/^ii *|//p' | sed 's/ *([^)]*)//g; s/, */ /g' | tr '\n' ' ') "
missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" || "$provided" == *" $p "* ]] || missing+=("$p")
done

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
log=$(mktemp)
trap 'rm -f "$log"' EXIT

# step DESCRIPTION COMMAND...: one line for the step; the command's whole output if it fails.
step() {
  local description=$1
  shift
  echo "deps: $description"
  if ! "$@" >"$log" 2>&1; then
    echo "deps: failed: $*" >&2
    cat "$log" >&2
    exit 1
  fi
}

# Others may be using the package manager at the same time: wait for its lock, not fail.
apt=(apt-get -o DPkg::Lock::Timeout=600)
if [[ ${#missing[@]} -gt 0 ]]; then
  step "updating the package lists" "${sudo[@]}" "${apt[@]}" update
  step "installing ${missing[*]}" \
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y --no-install-recommends "${missing[@]}"
fi

# axe-core for the accessibility tests, exactly as the lock file pins it: `npm ci` checks each
# download against the lock's sha512 and runs no install scripts. Skipped when the pinned version
# is in place already, so that the tests never fetch anything.
npm_folder=tests/a11y
locked_version() {
  node -e 'const lock = require(process.argv[1]);
           process.stdout.write(lock.packages[process.argv[2]]?.version ?? "")' \
    "$PWD/$1" node_modules/axe-core 2>/dev/null || true
}
installed=$(node -e 'try { process.stdout.write(require(process.argv[1]).version) } catch {}' \
  "$PWD/$npm_folder/node_modules/axe-core/package.json")
if [[ "$installed" != "$(locked_version "$npm_folder/package-lock.json")" ]]; then
  step "installing axe-core into $npm_folder/node_modules" \
    npm ci --prefix "$npm_folder" --ignore-scripts --no-audit --no-fund
fi
