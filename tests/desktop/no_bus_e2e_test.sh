#!/usr/bin/env bash
# The disk without a usable session bus: none configured, an address where no
# daemon listens, and a daemon that stops answering. Each time the music
# plays, the buttons work, at most one line about the bus reaches stderr, and
# nothing waits for the bus. Run through with-xvfb.sh.
# Usage: no_bus_e2e_test.sh MUSICDISK HELPER DATA.BIN
set -uo pipefail
program=$1
helper=$2
disk=$3

source "$(dirname "$0")/../e2e/e2e_common.sh"
source "$(dirname "$0")/bus_common.sh"
need_commands dbus-daemon playerctl

music="$work/capture-music.wav"
frames() { "$helper" wav-frames "$1" 2>/dev/null || echo 0; }
peak() { "$helper" wav-peak "$@" 2>/dev/null || echo 0; }
audio_after() { [ "$(frames "$1")" -gt "$2" ]; }
has_sound_after() { audio_after "$1" "$(( $2 + 4410 ))" && [ "$(peak "$1" "$2")" -gt 0 ]; }

# Starts the disk, checks music and a working next button, and quits it.
run_disk() {
  rm -f "$music"
  start_disk "$disk" "$program" "wav:$work/capture"
  wait_for 150 audio_after "$music" 44100 || fail "$1: no music"
  [ "$(peak "$music" 0 44100)" -gt 500 ] || fail "$1: the first second is silent"
  before=$(frames "$music")
  click_at 109 221
  wait_for 100 has_sound_after "$music" "$before" || fail "$1: no sound after next"
  lines=$(grep -c 'session bus' "$work/err.txt")
  [ "$lines" -le 1 ] || fail "$1: $lines lines about the bus on stderr"
  echo "$1: $lines line(s) about the bus"
}

quit_disk() {
  click_at 320 129
  wait_for_disk_end
  [ "$status" -eq 1 ] || fail "$1: exit status $status"
}

step "no session bus configured"
(
  unset DBUS_SESSION_BUS_ADDRESS
  export XDG_RUNTIME_DIR="$work/no-runtime"
  run_disk "no bus"
  quit_disk "no bus"
) || exit 1

step "an address where no daemon listens"
(
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-socket"
  run_disk "no daemon"
  quit_disk "no daemon"
) || exit 1

step "a daemon that stops answering"
start_bus
start_disk "$disk" "$program" "wav:$work/capture"
wait_for 150 player_listed || fail "no player on the bus"
kill -STOP "$bus_pid"
before=$(frames "$music")
click_at 109 221
wait_for 100 has_sound_after "$music" "$before" || fail "no sound after next with a stuck bus"
click_at 319 160
wait_for 50 is_unmapped "$window" || fail "minimise did not finish with a stuck bus"
kill -CONT "$bus_pid"
echo "PASS"
