#!/usr/bin/env bash
# Installs every Debian package Brivane-Web needs to build, run and test.
# Safe to run again: apt-get skips what is already installed.
#   setup.sh [--picture-tools]
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang-format clang libclang-rt-14-dev
  libgtkmm-4.0-dev libwebkitgtk-6.0-dev libuchardet-dev libfontconfig-dev libicu-dev libegl-dev
  libgtest-dev libgmock-dev
  fonts-ipafont-gothic fonts-ipafont-mincho fonts-rocknroll locales
  xvfb xauth xdotool x11-utils x11-xkb-utils x11-xserver-utils xsettingsd imagemagick weston openbox wmctrl
  libglib2.0-bin python3 openssl
  dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0
  ibus ibus-anthy ibus-gtk4
  desktop-file-utils appstream dpkg-dev file xdg-utils
)
# tools/make-pictures, which redraws the committed pictures, needs these too.
if [ "${1:-}" = "--picture-tools" ]; then
  packages+=(python3-pil fonts-noto-cjk)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The engine tests load pages under a Japanese locale as well.
if ! locale -a | grep -ix 'ja_JP.utf8' >/dev/null; then
  "${sudo_cmd[@]}" localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
fi
