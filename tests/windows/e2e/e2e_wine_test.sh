#!/usr/bin/env bash
# End-to-end run of musicdisk.exe under Wine, in a fresh prefix on a private
# display with trayer: the window's outline, its first frame
# against the Linux build's, the playback buttons in the panel and the WAV
# capture, the tray icon, hidden mode with the chip tune against thxrender,
# extraction, the box for a missing data.bin and the status after quit.
# Usage: e2e_wine_test.sh MUSICDISK.EXE DATA.BIN HOST_BUILD
#   HOST_BUILD: the Linux build tree of the same source (its musicdisk,
#   thxrender, mkdisk and e2e_x_helper).
set -uo pipefail
program=$(realpath "$1")
disk=$(realpath "$2")
host=$(realpath "$3")
tool="$(dirname "$0")/wine_e2e_tool.py"
helper="$host/tests/e2e/e2e_x_helper"
linux_program="$host/src/app/musicdisk"
thxrender="$host/tools/thxrender/thxrender"
mkdisk="$host/tools/mkdisk/mkdisk"
for needed in "$helper" "$linux_program" "$thxrender" "$mkdisk"; do
  [ -x "$needed" ] || { echo "SKIP: the Linux build has no $needed"; exit 77; }
done

source "$(dirname "$0")/../../e2e/e2e_common.sh"
source "$(dirname "$0")/wine_session.sh"
trap 'stop_session; finish' EXIT

run="$work/run"
music="$run/capture-music.wav"
thx="$run/capture-thx.wav"
frames() { "$helper" wav-frames "$1" 2>/dev/null || echo 0; }
peak() { "$helper" wav-peak "$@" 2>/dev/null || echo 0; }
audio_after() { [ "$(frames "$1")" -gt "$2" ]; }
has_sound_after() { audio_after "$1" "$(( $2 + 4410 ))" && [ "$(peak "$1" "$2")" -gt 0 ]; }
noisy_panel() { [ "$("$helper" noise $(at 91 265) 156 45)" -gt 60 ]; }
# How many pixels of the panel's composer line differ between two screenshots.
composer_change() {
  "$tool" same-pixels "$1" $(at 91 265) "$2" $(at 91 265) 156 14
}
# Where a window is on the root: "X Y".
place_of() { xwininfo -id "$1" | sed -n 's/^ *Absolute upper-left [XY]: *//p' | tr '\n' ' '; }

step "a fresh Wine prefix on a private display"
start_session
"$helper" wait-tray 10000 || fail "no tray host"
mkdir -p "$run"
cp "$disk" "$run/data.bin"
"$mkdisk" unpack "$disk" "$work/unpacked" >/dev/null || fail "mkdisk unpack failed"
xdotool mousemove 1 1

step "the Linux build's first frame, for comparison"
(cd "$run" && exec env MUSICDISK_AUDIO=null MUSICDISK_SCALE=1 "$linux_program" "$run/data.bin" \
  >"$work/linux-out.txt" 2>"$work/linux-err.txt") &
linux_pid=$!
wait_for 300 xdotool search --name "$window_name" || fail "no window from the Linux build: $(cat "$work/linux-err.txt")"
sleep 1
"$helper" shot "$work/linux.ppm" || fail "no screenshot"
kill "$linux_pid" 2>/dev/null
wait "$linux_pid" 2>/dev/null
wait_for 50 sh -c "! xdotool search --name '$window_name'" || fail "the Linux window stays"

step "musicdisk.exe opens its window centred"
(cd "$run" && exec env MUSICDISK_AUDIO=wav:capture MUSICDISK_TRANSLUCENCY=snapshot wine "$program" \
  >"$work/out.txt" 2>"$work/err.txt") &
pid=$!
wait_for 300 xdotool search --name "$window_name" || fail "no window"
window=$(xdotool search --name "$window_name" | head -n1)
wait_for 100 is_viewable "$window" || fail "window not shown"
read -r place_x place_y <<<"$(place_of "$window")"
[ "$place_x $place_y" = "$window_x $window_y" ] || fail "window at $place_x $place_y, not $window_x $window_y"
wait_for 150 audio_after "$music" 44100 || fail "no second of music captured"
[ "$(peak "$music" 0 44100)" -gt 500 ] || fail "the first second is silent"

step "the window's outline is the skin's"
sleep 0.5
"$helper" shot "$work/wine.ppm" || fail "no screenshot"
"$tool" shape-match "$work/wine.ppm" "$window_x" "$window_y" "$work/unpacked/main.tga" "$root_colour" \
  || fail "outline differs from the skin's alpha"

step "the first frame equals the Linux build's where nothing moves"
# The panel (figure, scroll text, tune lines) and the two level meters move.
moving="91,265,247,310 67,346,282,361 0,336,52,368 298,336,350,368"
differing=$("$tool" same-pixels "$work/wine.ppm" "$window_x" "$window_y" "$work/linux.ppm" "$window_x" "$window_y" \
  350 368 $moving)
echo "pixels that differ outside the moving parts: $differing"
[ "$differing" -eq 0 ] || fail "$differing pixels differ from the Linux build's frame"

step "next, previous, stop and play change the panel and the capture"
sleep 0.5
for button in "109 221" "104 160"; do
  "$helper" shot "$work/before.ppm"
  before=$(frames "$music")
  click_at $button
  wait_for 100 has_sound_after "$music" "$before" || fail "no sound after the button at $button"
  for _ in $(seq 1 20); do
    "$helper" shot "$work/after.ppm"
    differing=$(composer_change "$work/before.ppm" "$work/after.ppm")
    [ "$differing" -gt 100 ] && break
    sleep 0.2
  done
  [ "$differing" -gt 100 ] || fail "composer line unchanged after the button at $button ($differing pixels)"
done
click_at 104 185
sleep 0.3
stopped_at=$(frames "$music")
sleep 1
[ "$(peak "$music" "$stopped_at")" -eq 0 ] || fail "sound after stop"
click_at 105 202
played_at=$(frames "$music")
wait_for 100 has_sound_after "$music" "$played_at" || fail "no sound after play"

step "minimise docks the icon in trayer; a left click restores"
click_at 319 160
wait_for 50 is_unmapped "$window" || fail "window still mapped after minimise"
icon=""
# Wine docks the icon as a window of its desktop process (explorer.exe) in trayer.
find_icon() {
  local candidate
  icon=""
  for candidate in $(xdotool search --class explorer.exe 2>/dev/null); do
    if is_docked "$candidate" && is_viewable "$candidate"; then icon=$candidate; return 0; fi
  done
  return 1
}
# Rests the pointer on the icon once the tray has settled: Wine takes a click only after the pointer has rested on the icon a
# moment, and not so long that the icon's tip opens under the pointer.
point_at_icon() {
  sleep 1
  find_icon || fail "the icon went away"
  xdotool mousemove --window "$icon" 8 8
  sleep 0.3
}
click_icon() {
  point_at_icon
  xdotool mousedown "$1"
  sleep 0.1
  xdotool mouseup "$1"
}
wait_for 100 find_icon || fail "no icon docked in trayer"
# A click lost on the way (the dock still moving) is given again: a second
# left click on a shown window's icon cannot happen, the icon is gone.
for attempt in 1 2 3; do
  click_icon 1
  wait_for 30 is_viewable "$window" && break
  echo "left click $attempt not taken"
done
is_viewable "$window" || fail "window not back after a left click"
wait_for 50 sh -c "! xwininfo -id $icon >/dev/null 2>&1 || [ \"\$(xwininfo -id $icon | sed -n 's/^ *Map State: //p')\" != IsViewable ]" \
  || fail "icon still docked after the restore"

step "three right clicks open hidden mode with the chip tune"
click_at 319 160
wait_for 50 is_unmapped "$window" || fail "window still mapped after minimise"
wait_for 100 find_icon || fail "no icon docked in trayer"
click_icon 3
# Two quick clicks after it: the second press arrives as a double click, and
# its release still counts.
for _ in 1 2; do
  sleep 0.15
  xdotool mousedown 3
  sleep 0.05
  xdotool mouseup 3
done
wait_for 50 is_viewable "$window" || fail "window not back after three right clicks"
wait_for 100 noisy_panel || fail "no noise in the panel"
wait_for 150 audio_after "$thx" $((44100 * 4)) || fail "no four seconds of chip tune captured"
"$thxrender" "$work/unpacked/spring.thx" "$work/reference.wav" --seconds 4 >/dev/null || fail "thxrender failed"
"$tool" thx-match "$thx" "$work/reference.wav" 3 || fail "the chip tune differs from thxrender's"

step "a click on the panel extracts the 35 modules"
click_at 169 287
wait_for 150 sh -c "[ \$(ls '$run/elite' 2>/dev/null | wc -l) -ge 35 ]" || fail "elite/ incomplete"
sleep 0.5
[ "$(ls "$run/elite" | wc -l)" -eq 35 ] || fail "elite/ has $(ls "$run/elite" | wc -l) files"
(cd "$work/unpacked" && md5sum -- * | cut -d' ' -f1 | sort -u) >"$work/unpacked.md5"
(cd "$run/elite" && md5sum -- * | cut -d' ' -f1 | sort) >"$work/elite.md5"
[ "$(sort -u "$work/elite.md5" | wc -l)" -eq 35 ] || fail "extracted files are not 35 different modules"
[ -z "$(comm -23 "$work/elite.md5" "$work/unpacked.md5")" ] || fail "extracted files differ from the disk's"

step "quit ends the program with status 1"
click_at 320 129
wait_for_disk_end
[ "$status" -eq 1 ] || fail "exit status $status after quit"

step "without data.bin the specified box shows, and OK ends with status 1"
mkdir -p "$work/empty"
(cd "$work/empty" && exec wine "$program" >"$work/out.txt" 2>"$work/err.txt") &
pid=$!
caption='^arg,fifllflfflfan!!$'
wait_for 300 xdotool search --name "$caption" || fail "no message box"
grep -q "data.bin inge hittad" "$work/err.txt" || fail "message text: $(cat "$work/err.txt")"
box=$(xdotool search --name "$caption" | head -n1)
read -r box_x box_y <<<"$(place_of "$box")"
box_width=$(xwininfo -id "$box" | sed -n 's/^ *Width: *//p')
box_height=$(xwininfo -id "$box" | sed -n 's/^ *Height: *//p')
# The one button sits centred near the bottom.
xdotool mousemove $((box_x + box_width / 2)) $((box_y + box_height - 22))
sleep 0.3
xdotool mousedown 1 && xdotool mouseup 1
wait_for_disk_end
[ "$status" -eq 1 ] || fail "exit status $status after the box"
echo "Wine end-to-end: all steps passed"
