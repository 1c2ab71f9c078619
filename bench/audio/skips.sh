#!/usr/bin/env bash
# Measures skips of the music through PipeWire (no sound card needed) while a
# parallel build loads the machine, for each ALSA buffer size given: each run
# plays the disk for SECONDS through the ALSA default device routed to a null
# sink, records the sink and compares the recording with the program's own
# capture (tests/pipewire/wav_compare). Not a test: a measurement to read.
# Usage: bench/audio/skips.sh BUILD_DIR [RUNS] [SECONDS] [BUFFER_MS...]
#   (WAV_COMPARE=PATH when BUILD_DIR has no tests, e.g. a release build)
#   (defaults: 4 runs, 20 s, buffers 100 and 200 ms; load: `cmake --build`
#    of a fresh copy of the tree with -j2, restarted while it lasts)
set -uo pipefail
source_dir=$(realpath "$(dirname "$0")/../..")
# The program needs a display: a private one for the whole measurement.
if [ -z "${SKIPS_ON_PRIVATE_DISPLAY:-}" ]; then
  SKIPS_ON_PRIVATE_DISPLAY=1 exec "$source_dir/tests/support/with-xvfb.sh" -- "$0" "$@"
fi
build=$(realpath "$1")
runs=${2:-4}
seconds=${3:-20}
shift $(( $# < 3 ? $# : 3 ))
buffers=("$@")
[ ${#buffers[@]} -gt 0 ] || buffers=(100 200)
program="$build/src/app/musicdisk"
compare=${WAV_COMPARE:-$build/tests/pipewire/wav_compare}
disk="$build/content/data.bin"
for file in "$program" "$compare" "$disk"; do
  [ -e "$file" ] || { echo "missing: $file (build the tree first)" >&2; exit 1; }
done

source "$source_dir/tests/e2e/e2e_common.sh"
source "$source_dir/tests/pipewire/pipewire_session.sh"
why=$(pipewire_missing)
[ -z "$why" ] || { echo "cannot measure: $why" >&2; exit 1; }

load_pid=""
stop_load() {
  [ -n "$load_pid" ] && kill -- -"$load_pid" 2>/dev/null
  [ -n "$load_pid" ] && wait "$load_pid" 2>/dev/null
  load_pid=""
}
trap 'stop_load; pipewire_stop; finish' EXIT

# The load: a parallel build of the project in a scratch folder, over and over.
start_load() {
  set -m
  (while :; do
     rm -rf "$work/load"
     cmake -S "$source_dir" -B "$work/load" -G Ninja -DMUSICDISK_TESTS=OFF -DMUSICDISK_BENCH=OFF >/dev/null 2>&1
     cmake --build "$work/load" -j2 >/dev/null 2>&1
   done) &
  load_pid=$!
  set +m
}

pipewire_start
start_load
sleep 5
echo "buffer-ms run seconds min-correlation longest-gap-ms total-gap-ms skip-blocks cut-end-ms"
for buffer in "${buffers[@]}"; do
  for run in $(seq 1 "$runs"); do
    rm -f "$work/recorded.wav" "$work/capture-music.wav"
    mkdir -p "$work/play"
    cp "$disk" "$work/play/data.bin"
    pipewire_record "$work/recorded.wav"
    (cd "$work/play" && exec env MUSICDISK_AUDIO="alsa+wav:$work/capture" MUSICDISK_ALSA_BUFFER_MS="$buffer" \
      MUSICDISK_MESSAGEBOX=log "$program" >/dev/null 2>&1) &
    pid=$!
    sleep "$seconds"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=""
    sleep 0.5
    pipewire_stop_recording
    "$compare" "$work/capture-music.wav" "$work/recorded.wav" >"$work/compare.txt" 2>&1
    read -r _ checked _ minimum _ longest _ total _ skips _ cut < <(tail -n 1 "$work/compare.txt")
    echo "$buffer $run ${checked:-0} ${minimum:-?} ${longest:-?} ${total:-?} ${skips:-?} ${cut:-?}"
  done
done
