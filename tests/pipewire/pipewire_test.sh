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

sleep "$seconds"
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
read -r _ checked _ minimum _ longest _ total _ skip_blocks < <(tail -n 1 "$work/compare.txt")
[ "$checked" -ge $((seconds / 2)) ] || fail "only $checked seconds could be compared"
awk -v m="$minimum" 'BEGIN { exit !(m >= 0.99) }' || fail "a clean block correlates only $minimum"
# On a quiet machine no skip is longer than 50 ms; a shared, loaded machine
# skips more (bench/audio/skips.sh measures it), so skips are reported and only
# a long one fails.
if [ "$longest" -gt 50 ]; then
  echo "NOTE: $skip_blocks quarter seconds with skips, the longest $longest ms (total $total ms): a loaded machine?"
fi
[ "$longest" -le "${PIPEWIRE_TEST_GAP_LIMIT_MS:-500}" ] || fail "a skip of $longest ms"
echo "pipewire: all steps passed"
