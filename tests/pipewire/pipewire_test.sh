#!/usr/bin/env bash
# Sound through PipeWire, end to end, with no sound card (pipewire_session.sh).
# The disk plays through ALSA while writing its own WAV capture of the same
# frames; pw-record records the sink; the two must agree second by second.
# Run through with-xvfb.sh. Usage: pipewire_test.sh MUSICDISK WAV_COMPARE DATA.BIN [SECONDS]
set -uo pipefail
program=$1
compare=$2
disk=$3
seconds=${4:-8}
here=$(dirname "$0")

source "$here/../e2e/e2e_common.sh"
source "$here/pipewire_session.sh"
why=$(pipewire_missing)
if [ -n "$why" ]; then
  echo "SKIP: $why"
  exit 0
fi
trap 'pipewire_stop; finish' EXIT

step "a private session bus and PipeWire with a null sink"
pipewire_start

step "record the sink, play the disk through ALSA for $seconds s"
pipewire_record "$work/recorded.wav"
mkdir -p "$work/play"
cp "$disk" "$work/play/data.bin"
(cd "$work/play" && exec env MUSICDISK_AUDIO="alsa+wav:$work/capture" MUSICDISK_MESSAGEBOX=log "$program" \
  >"$work/out.txt" 2>"$work/err.txt") &
pid=$!
wait_for 150 sh -c "pw-dump | grep -q '\"node.name\": \"musicdisk\"'" || fail "no musicdisk stream in PipeWire"

step "the stream is named after the program"
stream=$(pipewire_stream_properties musicdisk)
echo "  stream: $stream"
[ "$stream" = "musicdisk Music Stream/Output/Audio" ] || fail "stream properties: $stream"

# How busy the machine is while the disk plays: the share of the time some
# task waited for a CPU (the kernel's pressure stall information).
cpu_stall_us() { sed -n 's/^some .*total=\([0-9]*\)$/\1/p' /proc/pressure/cpu 2>/dev/null; }
stall_before=$(cpu_stall_us)
started_us=$(($(date +%s%N) / 1000))
sleep "$seconds"
stall_after=$(cpu_stall_us)
busy_percent=""
if [ -n "$stall_before" ] && [ -n "$stall_after" ]; then
  busy_percent=$(( (stall_after - stall_before) * 100 / ($(date +%s%N) / 1000 - started_us) ))
fi
kill "$pid"
wait "$pid" 2>/dev/null
pid=""
sleep 0.5
pipewire_stop_recording

step "what PipeWire received is what the program wrote"
[ -s "$work/capture-music.wav" ] || fail "no capture from the program"
"$compare" "$work/capture-music.wav" "$work/recorded.wav" >"$work/compare.txt" 2>&1 \
  || fail "comparison failed: $(cat "$work/compare.txt")"
sed 's/^/  /' "$work/compare.txt"
read -r _ checked _ minimum _ longest _ total _ skip_blocks _ cut_end < <(tail -n 1 "$work/compare.txt")
[ "$checked" -ge $((seconds / 2)) ] || fail "only $checked seconds could be compared"
awk -v m="$minimum" 'BEGIN { exit !(m >= 0.99) }' || fail "a clean block correlates only $minimum"
# The end the recording lacks is what the device still held when the program
# was stopped (its buffer is dropped, not played out): no skip.
echo "  not played at the end: $cut_end ms (the device's buffer when the program stopped)"
# On a quiet machine no skip is longer than 50 ms. A machine where tasks wait
# for a CPU much of the time (a parallel build, ctest -j2 on two cores) may
# starve the player longer (bench/audio/skips.sh measures it): there the skips
# are reported and only one past 500 ms fails.
echo "  tasks waited for a CPU ${busy_percent:-(unknown: no /proc/pressure/cpu)}${busy_percent:+ %} of the time"
limit=${PIPEWIRE_TEST_GAP_LIMIT_MS:-50}
if [ -z "$busy_percent" ] || [ "$busy_percent" -ge 20 ]; then
  limit=${PIPEWIRE_TEST_BUSY_GAP_LIMIT_MS:-500}
  if [ "$longest" -gt 50 ]; then
    echo "NOTE: $skip_blocks quarter seconds with skips, the longest $longest ms (total $total ms) on a busy machine"
  fi
fi
[ "$longest" -le "$limit" ] || fail "a skip of $longest ms (limit $limit ms)"
echo "pipewire: all steps passed"
