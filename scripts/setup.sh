#!/usr/bin/env bash
# Installs every Debian package Brivane-Web needs to build, run and test.
# Safe to run again: apt-get skips what is already installed.
#   setup.sh [--picture-tools]
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang-format clang libclang-rt-14-dev
  libgtkmm-4.0-dev libwebkitgtk-6.0-dev
  libgtest-dev libgmock-dev
  fonts-ipafont-gothic fonts-rocknroll
  xvfb xauth xdotool x11-utils x11-xkb-utils x11-xserver-utils xsettingsd imagemagick weston
  libglib2.0-bin python3 openssl
  desktop-file-utils appstream dpkg-dev file
)
# tools/make-pictures, which redraws the committed pictures, needs these too.
if [ "${1:-}" = "--picture-tools" ]; then
  packages+=(python3-pil fonts-noto-cjk)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
