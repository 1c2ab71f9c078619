#!/usr/bin/env bash
# Installs what is missing, builds the music disk and its default data.bin, and runs it.
# Without a display it runs headless under Xvfb for a few seconds and prints where
# the screenshot and the audio capture are.
set -euo pipefail
cd "$(dirname "$0")"
has_display() { [ -n "${DISPLAY:-}" ] && command -v xdpyinfo >/dev/null && xdpyinfo >/dev/null 2>&1; }
if has_display; then
  scripts/install-deps.sh
else
  scripts/install-deps.sh --headless
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DMUSICDISK_TESTS=OFF -DMUSICDISK_BENCH=OFF >/dev/null
cmake --build build --target musicdisk disk
mkdir -p run
cp build/content/data.bin run/data.bin
if has_display; then
  cd run
  exec ../build/src/app/musicdisk
fi
exec scripts/run-headless.sh build/src/app/musicdisk run
