#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running, testing and packaging need, when any
# is missing. Each step prints one line; the package manager's output is shown only when the
# step fails, and then in full. Packages named as arguments are wanted too.
set -euo pipefail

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
  python3-matplotlib
  mkdocs mkdocs-material
  chromium chromium-driver python3-selenium
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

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
step "updating the package lists" "${sudo[@]}" "${apt[@]}" update
step "installing ${missing[*]}" \
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y --no-install-recommends "${missing[@]}"
