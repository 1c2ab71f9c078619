#!/usr/bin/env bash
# The disk as an MPRIS media player on a private session bus, driven by
# playerctl and busctl: what it reports, next, stop, play, the buttons seen
# from outside, malformed calls, Quit, and the name of a second instance.
# Run through with-xvfb.sh.
# Usage: media_player_e2e_test.sh MUSICDISK HELPER DATA.BIN
set -uo pipefail
program=$1
helper=$2
disk=$3

source "$(dirname "$0")/../e2e/e2e_common.sh"
source "$(dirname "$0")/bus_common.sh"
need_commands dbus-daemon playerctl busctl dbus-send
/usr/bin/python3 -c 'import dbus' 2>/dev/null || { echo "SKIP: python3-dbus is not installed"; exit 77; }

music="$work/capture-music.wav"
frames() { "$helper" wav-frames "$1" 2>/dev/null || echo 0; }
peak() { "$helper" wav-peak "$@" 2>/dev/null || echo 0; }
audio_after() { [ "$(frames "$1")" -gt "$2" ]; }
has_sound_after() { audio_after "$1" "$(( $2 + 4410 ))" && [ "$(peak "$1" "$2")" -gt 0 ]; }
composer_line() { import -window root -crop 156x14+$((window_x + 91))+$((window_y + 265)) "$1"; }
lines_differ() {
  local difference
  difference=$(compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1)
  [ "${difference%.*}" -gt 100 ]
}
title_is_not() { [ "$(meta xesam:title)" != "$1" ]; }

start_bus
step "the disk appears as a media player with tune 0"
start_disk "$disk" "$program" "wav:$work/capture"
wait_for 150 player_listed || fail "playerctl does not list musicdisk"
wait_for 50 status_is Playing || fail "status $(playerctl -p musicdisk status 2>&1)"
[ "$(meta xesam:artist)" = Lumen ] || fail "artist: $(meta xesam:artist)"
[ "$(meta xesam:title)" = "Glacier Dawn" ] || fail "title: $(meta xesam:title)"
[ "$(meta mpris:trackid)" = "'/org/musicdisk/tune/0'" ] || fail "track id: $(meta mpris:trackid)"
[ "$(meta mpris:length)" -gt 1000000 ] || fail "length: $(meta mpris:length)"
identity=$(busctl --user get-property "$player" "$player_path" org.mpris.MediaPlayer2 Identity)
[ "$identity" = 's "musicdisk"' ] || fail "identity: $identity"

step "playerctl next changes the panel text and the music"
wait_for 150 audio_after "$music" 44100 || fail "no music captured"
composer_line "$work/composer-before.png"
before_next=$(frames "$music")
playerctl -p musicdisk next || fail "next refused"
wait_for 100 has_sound_after "$music" "$before_next" || fail "no sound after next"
sleep 0.3
composer_line "$work/composer-after.png"
lines_differ "$work/composer-before.png" "$work/composer-after.png" || fail "composer line unchanged"
[ "$(meta mpris:trackid)" = "'/org/musicdisk/tune/1'" ] || fail "track after next: $(meta mpris:trackid)"
second_title=$(meta xesam:title)

step "playerctl stop gives silence"
playerctl -p musicdisk stop || fail "stop refused"
wait_for 50 status_is Stopped || fail "status after stop: $(playerctl -p musicdisk status 2>&1)"
sleep 0.3
stopped_at=$(frames "$music")
sleep 1
[ "$(peak "$music" "$stopped_at")" -eq 0 ] || fail "sound after stop"

step "playerctl play restarts the tune"
before_play=$(frames "$music")
playerctl -p musicdisk play || fail "play refused"
wait_for 100 has_sound_after "$music" "$before_play" || fail "no sound after play"
wait_for 50 status_is Playing || fail "status after play"
[ "$(meta xesam:title)" = "$second_title" ] || fail "play changed the tune: $(meta xesam:title)"

step "PropertiesChanged follows a click on the next button"
playerctl -p musicdisk --follow metadata xesam:title >"$work/follow.txt" 2>/dev/null &
follow_pid=$!
sleep 0.5
click_at 109 221
wait_for 50 title_is_not "$second_title" || fail "metadata did not follow the next button"
third_title=$(meta xesam:title)
wait_for 50 grep -qxF "$third_title" "$work/follow.txt" || fail "no PropertiesChanged for the click: $(cat "$work/follow.txt")"
kill "$follow_pid" 2>/dev/null
[ "$(meta mpris:trackid)" = "'/org/musicdisk/tune/2'" ] || fail "track after the button: $(meta mpris:trackid)"

step "malformed calls get D-Bus errors and change nothing"
call() { busctl --user call "$player" "$player_path" "$@"; }
setp() { busctl --user set-property "$player" "$player_path" "$@"; }
send() { dbus-send --session --print-reply --dest="$player" "$player_path" "$@"; }
bad_calls=(
  "call org.mpris.MediaPlayer2.Player Next s extra"
  "call org.mpris.MediaPlayer2.Player Seek s 10"
  "call org.mpris.MediaPlayer2.Player SetPosition o /org/musicdisk/tune/0"
  "call org.mpris.MediaPlayer2.Player PlayPause as 2 a b"
  "call org.mpris.MediaPlayer2.Player Previous a{sv} 1 k s v"
  "call org.mpris.MediaPlayer2.Player SetPosition x 5"
  "call org.mpris.MediaPlayer2.Player OpenUri s file:///etc/passwd"
  "call org.mpris.MediaPlayer2.Player Frobnicate"
  "call org.mpris.MediaPlayer2.Nope Next"
  "call org.mpris.MediaPlayer2 Quit b true"
  "call org.mpris.MediaPlayer2 Raise i 3"
  "call org.freedesktop.DBus.Properties Get ss org.mpris.MediaPlayer2.Player NoSuchProperty"
  "call org.freedesktop.DBus.Properties Get s org.mpris.MediaPlayer2.Player"
  "call org.freedesktop.DBus.Properties Set ssv org.mpris.MediaPlayer2.Player PlaybackStatus s Stopped"
  "setp org.mpris.MediaPlayer2.Player Volume d 0.5"
  "setp org.mpris.MediaPlayer2.Player Rate d 2.0"
  "setp org.mpris.MediaPlayer2.Player Metadata a{sv} 0"
  "setp org.mpris.MediaPlayer2 Identity s other"
  "send org.mpris.MediaPlayer2.Player.Next string:extra"
  "send org.mpris.MediaPlayer2.Player.Stop int32:1 int32:2"
  "send org.mpris.MediaPlayer2.Quit array:string:a,b"
  "send org.freedesktop.DBus.Properties.Set string:org.mpris.MediaPlayer2.Player string:Volume variant:string:loud"
)
for bad in "${bad_calls[@]}"; do
  # shellcheck disable=SC2086
  if $bad >"$work/bad.txt" 2>&1; then fail "accepted: $bad"; fi
  grep -qiE "error|failed|invalid|unknown|not writable|read.only|not supported" "$work/bad.txt" \
    || fail "no D-Bus error for: $bad ($(cat "$work/bad.txt"))"
done
kill -0 "$pid" 2>/dev/null || fail "the disk ended after malformed calls"
[ "$(meta xesam:title)" = "$third_title" ] || fail "a malformed call changed the tune"
status_is Playing || fail "a malformed call changed the status"

step "Quit ends the disk with status 1"
busctl --user call "$player" "$player_path" org.mpris.MediaPlayer2 Quit || fail "Quit refused"
wait_for_disk_end
[ "$status" -eq 1 ] || fail "exit status $status after Quit"

step "with the name taken, the disk plays under an instance name"
/usr/bin/python3 -c '
import sys, time, dbus
dbus.SessionBus().request_name(sys.argv[1], dbus.bus.NAME_FLAG_DO_NOT_QUEUE)
time.sleep(120)' "$player" &
holder_pid=$!
holder_has_name() { busctl --user list 2>/dev/null | awk '{ print $1 }' | grep -qxF "$player"; }
wait_for 100 holder_has_name || fail "the test could not take the name"
start_disk "$disk" "$program" "wav:$work/capture"
instance_listed() { playerctl -l 2>/dev/null | grep -qx "musicdisk.instance$pid"; }
wait_for 150 instance_listed || fail "no musicdisk.instance$pid: $(playerctl -l 2>&1)"
busctl --user call "$player.instance$pid" "$player_path" org.mpris.MediaPlayer2 Quit || fail "Quit refused"
wait_for_disk_end
kill "$holder_pid"
[ "$status" -eq 1 ] || fail "exit status $status after Quit of the second instance"
echo "PASS"
