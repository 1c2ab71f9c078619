#!/usr/bin/env bash
# Runs the music disk under a private Xvfb with a tray host for a few seconds,
# capturing its sound to WAV files and the screen to a PNG.
# Usage: run-headless.sh PROGRAM RUNDIR [SECONDS]
set -euo pipefail
program=$(realpath "$1")
rundir=$(realpath "$2")
seconds=${3:-10}
here=$(dirname "$(realpath "$0")")

rm -f "$rundir"/capture-*.wav "$rundir"/screenshot.png
"$here/../tests/support/with-xvfb.sh" --tray --root '#3060a0' -- bash -c '
  cd "$1"
  MUSICDISK_AUDIO="wav:$1/capture" MUSICDISK_MESSAGEBOX=log "$2" &
  pid=$!
  sleep "$3"
  import -window root "$1/screenshot.png" || true
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
' _ "$rundir" "$program" "$seconds"

echo "screenshot: $rundir/screenshot.png"
for f in "$rundir"/capture-*.wav; do
  [ -e "$f" ] && echo "audio capture: $f"
done
exit 0
