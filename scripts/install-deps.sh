#!/usr/bin/env bash
# Installs the Debian packages the music disk needs to build, run and test.
# Quick when everything is present: only missing packages are fetched.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libx11-dev libxext-dev libxfixes-dev libxrandr-dev libasound2-dev libopenmpt-dev zlib1g-dev libxmp-dev libpng-dev libsystemd-dev
  xvfb xauth xfonts-base xdotool imagemagick x11-utils x11-xserver-utils alsa-utils
  openmpt123 trayer tint2 openbox sox
  dbus-daemon playerctl python3-dbus python3-gi
  picom xcompmgr weston xwayland hsetroot
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
