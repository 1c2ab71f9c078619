#!/usr/bin/env bash
# Whole-process processor time of the music disk playing its first tune on a
# private Xvfb with the null sink, beside openmpt123 rendering the same length
# of the same module to a file. The difference is what the window, the 100 Hz
# redraw, the panel and the meters cost.
# Usage: bench/app/cpu_usage.sh BUILD_DIR [SECONDS]   (a build with musicdisk, mkdisk, disk)
set -euo pipefail
build=$(realpath "$1")
seconds=${2:-20}
settle=3
here=$(dirname "$(realpath "$0")")
source_dir=$(realpath "$here/../..")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp "$build/content/data.bin" "$work/data.bin"
"$build/tools/mkdisk/mkdisk" unpack "$work/data.bin" "$work/unpacked" >/dev/null
# The first row of the tune table names the first tune's entry.
first=$(grep -o '{ *"[^"]*\.\(xm\|it\|s3m\|mod\)"' "$source_dir/src/music/TuneTable.cpp" | head -n1 \
  | sed 's/{ *"//; s/"$//')
module="$work/unpacked/$first"
[ -f "$module" ] || { echo "first tune $first not found in the disk" >&2; exit 1; }
ticks=$(getconf CLK_TCK)

"$source_dir/tests/support/with-xvfb.sh" --tray -- bash -c '
  cd "$1"
  MUSICDISK_AUDIO=null MUSICDISK_MESSAGEBOX=log "$2" >/dev/null 2>&1 &
  pid=$!
  # Start-up (unpacking the disk, the desktop grab, the first load) is left
  # out: the count starts once the window has played for a moment.
  sleep "$4"
  read -r -a start < "/proc/$pid/stat"
  sleep "$3"
  read -r -a stat < "/proc/$pid/stat"
  kill "$pid"; wait "$pid" 2>/dev/null || true
  # Fields 14 and 15: user and system time in clock ticks (the name field has no spaces).
  echo "$((stat[13] - start[13])) $((stat[14] - start[14])) ${start[13]} ${start[14]}" > "$1/disk-ticks"
' _ "$work" "$build/src/app/musicdisk" "$seconds" "$settle"
read -r disk_user disk_system startup_user startup_system < "$work/disk-ticks"

/usr/bin/time -f "%U %S" -o "$work/openmpt-time" openmpt123 -q --batch -o "$work/out.wav" --samplerate 44100 \
  --no-float --dither 0 --end-time "$seconds" --force "$module" >/dev/null 2>&1
read -r mpt_user mpt_system < "$work/openmpt-time"

awk -v du="$disk_user" -v ds="$disk_system" -v t="$ticks" -v mu="$mpt_user" -v ms="$mpt_system" \
  -v s="$seconds" -v name="$first" -v su="$startup_user" -v ss="$startup_system" -v settle="$settle" 'BEGIN {
  disk = (du + ds) / t; mpt = mu + ms
  printf "first tune: %s, %d s\n", name, s
  printf "musicdisk start-up and first %d s: %.2f s processor time (not counted below)\n", settle, (su + ss) / t
  printf "musicdisk (Xvfb, null sink): %.2f s processor time (user %.2f, system %.2f)\n", disk, du / t, ds / t
  printf "openmpt123 render to file:   %.2f s processor time (user %.2f, system %.2f)\n", mpt, mu, ms
  printf "difference: %.2f s over %d s = %.1f %% of one core\n", disk - mpt, s, 100 * (disk - mpt) / s
}'
