#!/usr/bin/env bash
# Screenshot of the player as a user sees it: runs PROGRAM with DISK as its
# data.bin under a private Xvfb over a checked two-colour desktop (so the
# half-transparent rim shows), waits, and writes the window with a 20-pixel
# margin of desktop to OUTPUT.
# Usage: screenshot.sh PROGRAM DISK OUTPUT.png [SECONDS]
set -euo pipefail
if [ $# -lt 3 ]; then
  echo "usage: screenshot.sh PROGRAM DISK OUTPUT.png [SECONDS]" >&2
  exit 2
fi
program=$(realpath "$1")
disk=$(realpath "$2")
output=$(realpath "$3")
seconds=${4:-3}
here=$(dirname "$(realpath "$0")")
rundir=$(mktemp -d)
trap 'rm -rf "$rundir"' EXIT
cp "$disk" "$rundir/data.bin"

# The window is centred on the 1024 × 768 screen: 350 × 368 at (337, 200).
"$here/../../tests/support/with-xvfb.sh" -- bash -c '
  xsetroot -mod 16 16 -fg "#3060a0" -bg "#a05080"
  cd "$1"
  MUSICDISK_AUDIO=null MUSICDISK_MESSAGEBOX=log "$2" &
  pid=$!
  sleep "$3"
  import -window root -crop 390x408+317+180 +repage "$4"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
' _ "$rundir" "$program" "$seconds" "$output"
echo "screenshot: $output"
