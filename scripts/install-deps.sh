#!/usr/bin/env bash
# Installs the Debian packages the music disk needs.
#   install-deps.sh            what building and running need (and, without a
#                              display, the headless run's Xvfb and tray host)
#   install-deps.sh --test     also the test tools: compilers and sanitizer
#                              runtimes, the formatter, test libraries, tray hosts,
#                              PipeWire, validators and the package tools, and the
#                              Windows build's packages (below)
#   install-deps.sh --windows  what building for Windows needs besides the
#                              build packages: the MinGW-w64 toolchain, zlib
#                              for it, GoogleTest's sources, Wine, NSIS, zip
# Quick when everything is present: only missing packages are fetched.
set -euo pipefail

build_packages=(
  build-essential cmake ninja-build pkg-config
  libx11-dev libx11-xcb-dev libxext-dev libxfixes-dev libxrandr-dev libasound2-dev libopenmpt-dev zlib1g-dev libpng-dev libsystemd-dev
)
# The headless run: a private X server, its fonts and tools, a tray host.
headless_packages=(
  xvfb xauth xfonts-base x11-utils x11-xserver-utils imagemagick trayer
)
test_packages=(
  clang clang-format libclang-rt-14-dev lld libgtest-dev libgmock-dev libbenchmark-dev libxmp-dev
  xdotool alsa-utils openmpt123 tint2 openbox sox
  dbus dbus-daemon playerctl python3-dbus python3-gi
  pipewire pipewire-bin pipewire-alsa pipewire-pulse wireplumber
  picom xcompmgr weston xwayland hsetroot
  desktop-file-utils xdg-utils appstream man-db groff-base
  dpkg-dev file lintian
)

# The Windows build (scripts/build-windows.sh): libopenmpt and GoogleTest are
# built from Debian's sources with the cross toolchain, the tests run in Wine.
windows_packages=(
  gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev
  googletest dpkg-dev wine wine64 nsis zip
)

packages=("${build_packages[@]}")
case "${1:-}" in
  --test) packages+=("${headless_packages[@]}" "${test_packages[@]}" "${windows_packages[@]}") ;;
  --windows) packages+=("${windows_packages[@]}") ;;
  --headless) packages+=("${headless_packages[@]}") ;;
  "") ;;
  *) echo "usage: install-deps.sh [--test | --headless | --windows]" >&2; exit 2 ;;
esac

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
