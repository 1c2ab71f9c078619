#!/usr/bin/env bash
# Module files opened on the command line, and one disk per session bus: a
# folder of modules plays on the installed disk's skin; a second launch
# raises the first, hands it a module (which ends hidden mode as a playback
# button does) or reports a file that plays nothing; --new-instance plays
# beside it. Run through with-xvfb.sh.
# Usage: open_files_e2e_test.sh MUSICDISK HELPER DATA.BIN MKDISK
set -uo pipefail
program=$1
helper=$2
disk=$3
mkdisk=$4

source "$(dirname "$0")/../e2e/e2e_common.sh"
source "$(dirname "$0")/bus_common.sh"
need_commands dbus-daemon playerctl busctl

second_pid=""
open_finish() {
  [ -n "$second_pid" ] && kill "$second_pid" 2>/dev/null
  bus_finish
}
trap open_finish EXIT

# The installed disk lends its skin; the modules come from it too.
mkdir -p "$work/share/musicdisk" "$work/mods" "$work/more" "$work/run"
cp "$disk" "$work/share/musicdisk/data.bin"
"$mkdisk" unpack "$disk" "$work/unpacked" >/dev/null || fail "mkdisk unpack"
cp "$work/unpacked/paper_boat.mod" "$work/unpacked/glacier_dawn.xm" "$work/mods/"
cp "$work/unpacked/ice_machine.s3m" "$work/more/"
echo "not a module" >"$work/mods/readme.txt"
export XDG_DATA_DIRS="$work/share" XDG_DATA_HOME="$work/data-home" HOME="$work/home"

# Runs the program in $work/run with its output in $work/NAME-*; in the
# background with "&" the program's own process id is $! (exec).
launch() {
  local name=$1
  shift
  cd "$work/run" && exec env MUSICDISK_AUDIO="wav:$work/$name" MUSICDISK_MESSAGEBOX=log "$program" "$@" \
    >"$work/$name-out.txt" 2>"$work/$name-err.txt"
}
track_is() { [ "$(meta mpris:trackid)" = "'/org/musicdisk/tune/$1'" ]; }
title_is() { [ "$(meta xesam:title)" = "$1" ]; }
root_list() { busctl --user get-property "$player" "$player_path" org.mpris.MediaPlayer2 "$1"; }
frames() { "$helper" wav-frames "$1" 2>/dev/null || echo 0; }
peak() { "$helper" wav-peak "$@" 2>/dev/null || echo 0; }

start_bus
step "musicdisk FOLDER plays the folder's modules by name on the installed disk's skin"
launch first "$work/mods" &
pid=$!
wait_for 150 xdotool search --name "$window_name" || fail "no window"
window=$(xdotool search --name "$window_name" | head -n1)
wait_for 100 is_viewable "$window" || fail "window not shown"
wait_for 150 player_listed || fail "playerctl does not list musicdisk"
wait_for 50 status_is Playing || fail "status $(playerctl -p musicdisk status 2>&1)"
title_is "Glacier Dawn" || fail "first title: $(meta xesam:title)"
[ "$(meta xesam:artist)" = glacier_dawn ] || fail "first artist: $(meta xesam:artist)"
playerctl -p musicdisk next || fail "next refused"
wait_for 50 title_is "Paper Boat" || fail "second title: $(meta xesam:title)"
playerctl -p musicdisk next || fail "next refused"
wait_for 50 track_is 0 || fail "the readme made a tune: $(meta mpris:trackid) $(meta xesam:title)"
[ -z "$(ls -A "$work/run")" ] || fail "files written: $(ls -A "$work/run")"

step "the media player opens files of the launcher entry's types"
[ "$(root_list SupportedUriSchemes)" = 'as 1 "file"' ] || fail "schemes: $(root_list SupportedUriSchemes)"
entry_types=$(sed -n 's/^MimeType=//p' "$(dirname "$0")/../../data/musicdisk.desktop" | tr ';' '\n' | grep . | sort)
player_types=$(root_list SupportedMimeTypes | grep -o '"[^"]*"' | tr -d '"' | sort)
[ -n "$entry_types" ] && [ "$entry_types" = "$player_types" ] \
  || fail "MIME types differ: entry $(echo $entry_types), player $(echo $player_types)"

step "a second launch without paths raises the first and ends with status 0"
click_at 319 160
wait_for 50 is_unmapped "$window" || fail "window still mapped after minimise"
(launch second)
status=$?
[ "$status" -eq 0 ] || fail "second launch ended with $status: $(cat "$work/second-err.txt")"
wait_for 50 is_viewable "$window" || fail "the first window did not come back"
[ "$(xdotool search --name "$window_name" | wc -l)" -eq 1 ] || fail "a second window"
kill -0 "$pid" || fail "the first disk ended"

step "a second launch with a module hands it over; hidden mode ends as with a button"
open_hidden_mode
wait_for 100 track_is chip || fail "no chip tune in hidden mode: $(meta mpris:trackid)"
(launch second "$work/more/ice_machine.s3m")
status=$?
[ "$status" -eq 0 ] || fail "second launch ended with $status: $(cat "$work/second-err.txt")"
wait_for 50 title_is "Ice Machine" || fail "handed-over title: $(meta xesam:title)"
track_is 0 || fail "handed-over track: $(meta mpris:trackid)"
wait_for 50 status_is Playing || fail "status $(playerctl -p musicdisk status 2>&1)"
# The chip tune's output may go on, but silent.
sleep 0.3
thx_before=$(frames "$work/first-thx.wav")
sleep 0.5
[ "$(peak "$work/first-thx.wav" "$thx_before")" -eq 0 ] || fail "the chip tune plays on"
playerctl -p musicdisk next || fail "next refused"
wait_for 50 title_is "Ice Machine" || fail "the handed-over disk has more than one tune: $(meta xesam:title)"

step "a file that plays nothing: the second launch says so, the first plays on"
(launch second "$work/mods/readme.txt")
status=$?
[ "$status" -eq 255 ] || fail "second launch ended with $status"
grep -qx "Farlo dansar visst i tanga!" "$work/second-out.txt" || fail "no line: $(cat "$work/second-out.txt")"
grep -q "readme.txt\" is neither a music disk" "$work/second-err.txt" || fail "no box: $(cat "$work/second-err.txt")"
title_is "Ice Machine" || fail "the first disk changed: $(meta xesam:title)"

step "--new-instance plays beside the first"
launch third --new-instance "$work/mods" &
second_pid=$!
instance_listed() { playerctl -l 2>/dev/null | grep -qx "musicdisk.instance$second_pid"; }
wait_for 150 instance_listed || fail "no musicdisk.instance$second_pid: $(playerctl -l 2>&1)"
busctl --user call "$player.instance$second_pid" "$player_path" org.mpris.MediaPlayer2 Quit || fail "Quit refused"
wait "$second_pid"
status=$?
second_pid=""
[ "$status" -eq 1 ] || fail "the second disk ended with $status"
title_is "Ice Machine" || fail "the first disk changed: $(meta xesam:title)"

step "Quit ends the first"
busctl --user call "$player" "$player_path" org.mpris.MediaPlayer2 Quit || fail "Quit refused"
wait_for_disk_end
[ "$status" -eq 1 ] || fail "exit status $status after Quit"
echo "PASS"
