#!/usr/bin/env bash
# End-to-end run of the music disk on a private display with a tray host:
# window place, music, next, stop, pointer shapes, tray icon, hidden mode,
# extraction and quitting. Run through with-xvfb.sh --tray.
# Usage: player_e2e_test.sh MUSICDISK HELPER CURSOR_INFO MKDISK DATA.BIN
set -uo pipefail
program=$1
helper=$2
cursor_info=$3
mkdisk=$4
disk=$5

source "$(dirname "$0")/e2e_common.sh"

music="$work/capture-music.wav"
thx="$work/capture-thx.wav"
frames() { "$helper" wav-frames "$1" 2>/dev/null || echo 0; }
peak() { "$helper" wav-peak "$@" 2>/dev/null || echo 0; }
audio_after() { [ "$(frames "$1")" -gt "$2" ]; }
has_sound_after() { audio_after "$1" "$(( $2 + 4410 ))" && [ "$(peak "$1" "$2")" -gt 0 ]; }
cursor_is() { [ "$("$cursor_info")" = "$1" ]; }
noisy_panel() { [ "$("$helper" noise $(at 91 265) 156 45)" -gt 60 ]; }

"$helper" wait-tray 10000 || fail "no tray host"

step "the window appears centred"
start_disk "$disk" "$program" "wav:$work/capture"
geometry=$(xwininfo -id "$window")
echo "$geometry" | grep -q "Absolute upper-left X:  $window_x" || fail "window x: $geometry"
echo "$geometry" | grep -q "Absolute upper-left Y:  $window_y" || fail "window y: $geometry"

step "music is in the first second of the capture"
wait_for 150 audio_after "$music" 44100 || fail "no second of music captured"
[ "$(peak "$music" 0 44100)" -gt 500 ] || fail "the first second is silent"

step "the pointer is the arrow over the skin and the hand over a button"
xdotool mousemove $(at 175 60)
wait_for 50 cursor_is "32 32 1 1" || fail "arrow expected, cursor $("$cursor_info")"
xdotool mousemove $(at 109 221)
wait_for 50 cursor_is "32 32 7 1" || fail "hand expected over next, cursor $("$cursor_info")"

step "next changes the tune: the composer line and the sound"
import -window root -crop 156x14+$((window_x + 91))+$((window_y + 265)) "$work/composer-before.png"
before_next=$(frames "$music")
click_at 109 221
sleep 0.5
wait_for 100 has_sound_after "$music" "$before_next" || fail "no sound after next"
import -window root -crop 156x14+$((window_x + 91))+$((window_y + 265)) "$work/composer-after.png"
difference=$(compare -metric AE "$work/composer-before.png" "$work/composer-after.png" null: 2>&1 | cut -d' ' -f1)
[ "${difference%.*}" -gt 100 ] || fail "composer line unchanged ($difference pixels differ)"
echo "composer line: $difference pixels differ"

step "stop gives silence"
click_at 104 185
sleep 0.3
stopped_at=$(frames "$music")
sleep 1
[ "$(peak "$music" "$stopped_at")" -eq 0 ] || fail "sound after stop"

step "minimise hides the window and docks the icon"
click_at 319 160
wait_for 50 is_unmapped "$window" || fail "window still mapped after minimise"
wait_for 50 xdotool search --name "$icon_name" || fail "no tray icon"
icon=$(xdotool search --name "$icon_name" | head -n1)
wait_for 50 is_docked "$icon" || fail "icon not docked in the tray"

step "a left click on the icon brings the window back"
sleep 0.3
xdotool mousemove --window "$icon" 5 5 click 1
wait_for 50 is_viewable "$window" || fail "window not back after a left click"
wait_for 50 sh -c "! xdotool search --name '$icon_name'" || fail "icon still there"

step "three right clicks bring it back in hidden mode"
open_hidden_mode
wait_for 100 noisy_panel || fail "no noise in the panel"
music_at_hidden=$(frames "$music")
wait_for 100 audio_after "$thx" 4410 || fail "no chip tune captured"
wait_for 100 sh -c "[ \$('$helper' wav-peak '$thx' 0) -gt 500 ]" || fail "the chip tune is silent"
sleep 0.5
[ "$(peak "$music" "$music_at_hidden")" -eq 0 ] || fail "the module still sounds in hidden mode"

step "a click on the panel extracts the 35 tunes"
click_at 169 287
wait_for 150 sh -c "[ \$(ls '$work/elite' 2>/dev/null | wc -l) -ge 35 ]" || fail "elite/ incomplete"
sleep 0.5
[ "$(ls "$work/elite" | wc -l)" -eq 35 ] || fail "elite/ has $(ls "$work/elite" | wc -l) files"
"$mkdisk" unpack "$disk" "$work/unpacked" >/dev/null || fail "mkdisk unpack failed"
(cd "$work/unpacked" && md5sum -- * | cut -d' ' -f1 | sort -u) >"$work/unpacked.md5"
(cd "$work/elite" && md5sum -- * | cut -d' ' -f1 | sort) >"$work/elite.md5"
[ "$(sort -u "$work/elite.md5" | wc -l)" -eq 35 ] || fail "extracted files are not 35 different modules"
missing=$(comm -23 "$work/elite.md5" "$work/unpacked.md5")
[ -z "$missing" ] || fail "extracted files differ from the disk's entries"

step "quit ends the program with status 1"
click_at 320 129
wait_for_disk_end
[ "$status" -eq 1 ] || fail "exit status $status"
echo "player end-to-end: all steps passed"
