#!/usr/bin/env bash
# Whole-process processor time of the music disk playing its first tune on a
# private Xvfb with the null sink, beside openmpt123 rendering the same length
# of the same module to a file. The difference is what the window, the 100 Hz
# redraw, the panel and the meters cost.
# Usage: bench/app/cpu_usage.sh BUILD_DIR [SECONDS] [RUNS]
#   (a build with musicdisk, mkdisk and the disk; RUNS defaults to 5)
# Shared machines are noisy: each run is printed, and the medians are the figures.
set -euo pipefail
build=$(realpath "$1")
seconds=${2:-20}
runs=${3:-5}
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

# One run of the disk: prints "user system" seconds of the counted stretch.
measure_disk() {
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
    echo "$((stat[13] - start[13])) $((stat[14] - start[14]))" > "$1/disk-ticks"
  ' _ "$work" "$build/src/app/musicdisk" "$seconds" "$settle"
  awk -v t="$ticks" '{ printf "%.2f %.2f\n", $1 / t, $2 / t }' "$work/disk-ticks"
}

measure_openmpt() {
  /usr/bin/time -f "%U %S" -o "$work/openmpt-time" openmpt123 -q --batch -o "$work/out.wav" --samplerate 44100 \
    --no-float --dither 0 --end-time "$seconds" --force "$module" >/dev/null 2>&1
  cat "$work/openmpt-time"
}

echo "first tune: $first, $seconds s, $runs runs"
: > "$work/results"
for run in $(seq 1 "$runs"); do
  read -r disk_user disk_system < <(measure_disk)
  read -r mpt_user mpt_system < <(measure_openmpt)
  awk -v du="$disk_user" -v ds="$disk_system" -v mu="$mpt_user" -v ms="$mpt_system" -v s="$seconds" -v r="$run" 'BEGIN {
    disk = du + ds; mpt = mu + ms
    printf "run %d: musicdisk %.2f s (user %.2f, system %.2f), openmpt123 %.2f s, difference %.1f %% of one core\n",
      r, disk, du, ds, mpt, 100 * (disk - mpt) / s
  }'
  echo "$disk_user $disk_system $mpt_user $mpt_system" >> "$work/results"
done

awk -v s="$seconds" '
  function median(values, n,    i, j, swap) {
    for (i = 2; i <= n; i++)
      for (j = i; j > 1 && values[j - 1] > values[j]; j--) { swap = values[j]; values[j] = values[j - 1]; values[j - 1] = swap }
    return n % 2 ? values[(n + 1) / 2] : (values[n / 2] + values[n / 2 + 1]) / 2
  }
  { n++; disk[n] = $1 + $2; mpt[n] = $3 + $4; difference[n] = 100 * (disk[n] - mpt[n]) / s
    low = n == 1 || difference[n] < low ? difference[n] : low
    high = n == 1 || difference[n] > high ? difference[n] : high }
  END {
    printf "musicdisk (Xvfb, null sink), median: %.2f s processor time over %d s\n", median(disk, n), s
    printf "openmpt123 render to file, median: %.2f s processor time\n", median(mpt, n)
    printf "difference, median: %.1f %% of one core (runs %.1f .. %.1f %%)\n", median(difference, n), low, high
  }' "$work/results"
