#!/usr/bin/env bash
# Time from exec to the music disk's first frame on screen, with and without
# a tray host, in interleaved rounds: for each run, when the window was
# created, mapped and first drawn (ms after exec), the processor time (user +
# system) the process had used by then, and the main thread's own time on a
# processor and waiting for one (frame minus that wait estimates, on a busy
# machine, what a quiet one would show). Each run gets a fresh Xvfb
# with a plain root colour; the probe (first_frame_probe.cpp, compiled here)
# starts the program, watches the screen and kills the program after its
# first frame. Not part of the tests: figures from a busy machine mean
# little, so every run is printed and the medians and ranges are the result.
#
# Usage: bench/app/first_frame.sh BUILD_DIR [ROUNDS]
#   BUILD_DIR holds musicdisk and the default disk (an optimised build is what
#   the figures should come from); ROUNDS defaults to 10.
#   FIRST_FRAME_BASELINE=DIR adds, in the same rounds, the musicdisk of another
#   build (DIR/src/app/musicdisk, on the same disk): before and after under
#   the same load.
# Needs Xvfb, x11-utils, x11-xserver-utils, trayer and a C++ compiler with
# the X11 headers.
set -euo pipefail
build=$(realpath "$1")
rounds=${2:-10}
here=$(dirname "$(realpath "$0")")
# $work, helpers stopped on exit, start_display and stop_display.
# shellcheck source=bench/private-display.sh
source "$here/../private-display.sh"

for tool in Xvfb trayer xdpyinfo xsetroot c++; do
  command -v "$tool" >/dev/null || { echo "first_frame: $tool is missing" >&2; exit 1; }
done
c++ -O2 -o "$work/probe" "$here/first_frame_probe.cpp" -lX11

programs=("new=$build/src/app/musicdisk")
if [ -n "${FIRST_FRAME_BASELINE:-}" ]; then
  programs+=("old=$(realpath "$FIRST_FRAME_BASELINE")/src/app/musicdisk")
fi
mkdir -p "$work/run"
cp "$build/content/data.bin" "$work/run/data.bin"

echo "# $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "# program host round created_ms mapped_ms frame_ms cpu_ms main_cpu_ms main_queued_ms"
for round in $(seq 1 "$rounds"); do
  for host in tray none; do
    for entry in "${programs[@]}"; do
      name=${entry%%=*}
      program=${entry#*=}
      start_display "$host" "#3060a0"
      if line=$(cd "$work/run" && env MUSICDISK_AUDIO=null MUSICDISK_MESSAGEBOX=log "$work/probe" "$program" 2>/dev/null); then
        echo "$name $host $round $line" | tee -a "$work/results"
      else
        echo "$name $host $round failed"
      fi
      stop_display
    done
  done
done
echo "# load $(cut -d' ' -f1-3 /proc/loadavg)"

echo "# program host: median (min-max) of frame_ms, of frame_ms - main_queued_ms and of cpu_ms"
awk '{ key = $1 " " $2; frame[key] = frame[key] " " $6; cpu[key] = cpu[key] " " $7
    unqueued[key] = unqueued[key] " " ($6 - $9) }
  function summary(list,   values, n, i, j, t, median) {
    n = split(list, values, " ")
    for (i = 1; i <= n; i++)
      for (j = i + 1; j <= n; j++)
        if (values[j] + 0 < values[i] + 0) { t = values[i]; values[i] = values[j]; values[j] = t }
    median = n % 2 ? values[(n + 1) / 2] : (values[n / 2] + values[n / 2 + 1]) / 2
    return sprintf("%.1f (%.1f-%.1f)", median, values[1], values[n])
  }
  END { for (key in frame) printf "%s: frame %s ms, unqueued %s ms, cpu %s ms\n", key, summary(frame[key]),
    summary(unqueued[key]), summary(cpu[key]) }' \
  "$work/results" | sort
