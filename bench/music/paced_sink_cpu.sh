#!/usr/bin/env bash
# Processor time of the module render thread while the music disk plays on a
# private Xvfb, with three sound devices: the null sink (real-time pacing, the
# reference), and the ALSA default device set by ~/.asoundrc to the null
# plugin and to a file plugin writing into /dev/null, two devices that take
# sound as fast as it comes. A render thread that kept up with such a device
# would use many times the reference; a paced one uses about the same.
# Usage: bench/music/paced_sink_cpu.sh BUILD_DIR [SECONDS] [RUNS]
#   (a build with musicdisk and the disk; RUNS defaults to 3)
set -euo pipefail
build=$(realpath "$1")
seconds=${2:-15}
runs=${3:-3}
settle=3
here=$(dirname "$(realpath "$0")")
source_dir=$(realpath "$here/../..")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/content/data.bin" "$work/data.bin"
ticks=$(getconf CLK_TCK)

# Ticks of the busiest thread other than the main one (the render thread;
# the chip tune's threads are idle outside hidden mode).
busiest_thread() {
  local pid=$1 best=0 task stat
  for task in /proc/"$pid"/task/*; do
    [ "${task##*/}" = "$pid" ] && continue
    read -r -a stat < "$task/stat" 2>/dev/null || continue
    [ $((stat[13] + stat[14])) -gt "$best" ] && best=$((stat[13] + stat[14]))
  done
  echo "$best"
}
export -f busiest_thread

# One run: prints the render thread's seconds over the counted stretch.
measure() {
  local audio=$1 asoundrc=$2
  mkdir -p "$work/home"
  printf '%s\n' "$asoundrc" > "$work/home/.asoundrc"
  "$source_dir/tests/support/with-xvfb.sh" -- bash -c '
    cd "$1"
    HOME="$1/home" MUSICDISK_AUDIO="$2" MUSICDISK_MESSAGEBOX=log "$3" >/dev/null 2>"$1/err.txt" &
    pid=$!
    sleep "$5"
    start=$(busiest_thread "$pid")
    sleep "$4"
    end=$(busiest_thread "$pid")
    kill "$pid"; wait "$pid" 2>/dev/null || true
    echo $((end - start)) > "$1/ticks"
  ' _ "$work" "$audio" "$build/src/app/musicdisk" "$seconds" "$settle"
  awk -v t="$ticks" '{ printf "%.2f\n", $1 / t }' "$work/ticks"
}

declare -A results
setups=(null alsa-null alsa-file)
for run in $(seq 1 "$runs"); do
  for setup in "${setups[@]}"; do
    case $setup in
      null) value=$(measure null "") ;;
      alsa-null) value=$(measure alsa 'pcm.!default { type null }') ;;
      alsa-file) value=$(measure alsa 'pcm.!default { type file; slave.pcm "null"; file "/dev/null"; format "raw" }') ;;
    esac
    results[$setup]+="$value "
    echo "run $run, $setup: render thread $value s over $seconds s; stderr: $(tr '\n' '|' < "$work/err.txt")"
  done
done

median() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
reference=$(echo "${results[null]}" | median)
for setup in "${setups[@]}"; do
  value=$(echo "${results[$setup]}" | median)
  awk -v v="$value" -v r="$reference" -v s="$setup" -v d="$seconds" \
    'BEGIN { printf "%-10s median %.2f s of render thread over %d s (%.2fx the null sink)\n", s, v, d, (r > 0 ? v / r : 0) }'
done
