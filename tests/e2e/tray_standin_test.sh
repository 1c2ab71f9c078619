#!/usr/bin/env bash
# The tray icon without a tray host: minimising shows a stand-in icon window in
# the bottom-right corner that takes the same clicks (also after the window
# was moved from outside); a tray host started later is used from the next
# minimise on. Run through with-xvfb.sh (no --tray).
# At the end the window is closed as a window manager would: status 1.
# Usage: tray_standin_test.sh MUSICDISK HELPER CLOSE_WINDOW DATA.BIN
set -uo pipefail
program=$1
helper=$2
close_window=$3
disk=$4

source "$(dirname "$0")/e2e_common.sh"

minimise() { click_at 319 160; }
start_disk "$disk" "$program" null

step "moved from outside and dragged, the window still takes clicks where it is"
xdotool windowmove "$window" 100 50
wait_for 50 window_at 100 50 || fail "windowmove did not move the window"
window_x=100 window_y=50
sleep 0.3
# A right-button drag by (+40, +30) in small steps, as a hand makes it.
xdotool mousemove $(at 175 60) mousedown 3
for _ in 1 2 3 4 5; do
  xdotool mousemove_relative -- 8 6
  sleep 0.05
done
xdotool mouseup 3
wait_for 50 window_at 140 80 || fail "the drag after the move left the window elsewhere"
window_x=140 window_y=80
sleep 0.5

step "without a tray the icon stands in a screen corner"
minimise
wait_for 50 is_unmapped "$window" || fail "window still mapped"
wait_for 50 xdotool search --name "$icon_name" || fail "no stand-in icon"
icon=$(xdotool search --name "$icon_name" | head -n1)
! is_docked "$icon" || fail "stand-in is not a top-level window"
geometry=$(xwininfo -id "$icon")
x=$(echo "$geometry" | sed -n 's/^ *Absolute upper-left X: *//p')
y=$(echo "$geometry" | sed -n 's/^ *Absolute upper-left Y: *//p')
[ "$x" -gt 900 ] && [ "$y" -gt 650 ] || fail "stand-in at $x,$y, not in the bottom-right corner"

step "a left click on the stand-in brings the window back"
xdotool mousemove --window "$icon" 5 5 click 1
wait_for 50 is_viewable "$window" || fail "window not back"
wait_for 50 sh -c "! xdotool search --name '$icon_name'" || fail "stand-in still there"

step "a tray host started now is used at the next minimise"
trayer --edge bottom --align right --widthtype request --height 24 \
  --SetDockType false --SetPartialStrut false >/dev/null 2>&1 &
tray_pid=$!
"$helper" wait-tray 10000 || fail "trayer did not start"
minimise
wait_for 50 is_unmapped "$window" || fail "window still mapped the second time"
wait_for 50 xdotool search --name "$icon_name" || fail "no icon the second time"
icon=$(xdotool search --name "$icon_name" | head -n1)
wait_for 50 is_docked "$icon" || fail "icon not docked in the late tray"
sleep 0.3
xdotool mousemove --window "$icon" 5 5 click 1
wait_for 50 is_viewable "$window" || fail "window not back from the late tray"

step "when the tray ends while it holds the icon, the stand-in takes over"
minimise
wait_for 50 is_unmapped "$window" || fail "window still mapped the third time"
wait_for 50 xdotool search --name "$icon_name" || fail "no icon the third time"
icon=$(xdotool search --name "$icon_name" | head -n1)
wait_for 50 is_docked "$icon" || fail "icon not docked the third time"
kill "$tray_pid"
wait "$tray_pid" 2>/dev/null
tray_pid=""
wait_for 50 standing || fail "no stand-in after the tray ended"
icon=$(xdotool search --name "$icon_name" | head -n1)
sleep 0.3
xdotool mousemove --window "$icon" 5 5 click 1
wait_for 50 is_viewable "$window" || fail "window not back after the tray ended"

step "closing the window ends the program with status 1"
"$close_window" "$window" || fail "close request not sent"
wait_for_disk_end
[ "$status" -eq 1 ] || fail "exit status $status after closing"
echo "tray stand-in: all steps passed"
