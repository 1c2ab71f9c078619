#!/usr/bin/env bash
# End-to-end check of the skin window on the X display of with-xvfb.sh (root
# colour #3060a0): placement, shape, blend, a button click, right-button
# drags (with a release outside the window), a move from outside and closing.
# Also the pointer shape, and a watched extra window (a stand-in tray icon)
# whose releases reach the window as tray messages that hide and show it.
# Usage: skin_window_test.sh PROBE CLOSE_WINDOW CURSOR_INFO HELPER
#   (HELPER: e2e_x_helper, which takes the screenshots and reads their pixels)
set -euo pipefail

probe="$1"
close_window="$2"
cursor_info="$3"
helper="$4"
work=$(mktemp -d)
probe_pid=""
cleanup() {
  [ -n "$probe_pid" ] && kill "$probe_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; echo "probe said:" >&2; cat "$work/out" >&2 || true; exit 1; }

source "$(dirname "$0")/probe_common.sh"

shot() { "$helper" shot "$work/shot.ppm"; }
# pixel X Y: the screenshot's colour there as #RRGGBB.
pixel() { "$helper" colours "$work/shot.ppm" "$1" "$2" 1 1; }
# expect_pixel X Y COLOUR WHAT: checks the last screenshot, and on a mismatch
# takes new ones for up to three seconds (a loaded machine may lag a frame).
expect_pixel() {
  local got
  for _ in $(seq 1 20); do
    got=$(pixel "$1" "$2")
    [ "${got^^}" = "${3^^}" ] && return 0
    sleep 0.15
    shot
  done
  fail "pixel ($1, $2) is $got, expected $3 ($4)"
}
# blend ALPHA SKIN_RGB SCREEN_RGB: the expected colour, truncated per channel.
blend() {
  awk -v a="$1" -v s="$2" -v c="$3" 'BEGIN {
    split(s, sv, ","); split(c, cv, ","); m = 0.00392156862745098; f = a * m;
    printf "#%02X%02X%02X", int(f*sv[1] + (1-f)*cv[1]), int(f*sv[2] + (1-f)*cv[2]), int(f*sv[3] + (1-f)*cv[3]) }'
}
window_position() { xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}'; }

"$probe" >"$work/out" 2>"$work/err" &
probe_pid=$!
wait_for said created || fail "no created event"
wait_for xdotool search --name '^QUIBEX ZUD#2$' || fail "window not found"
window=$(xdotool search --name '^QUIBEX ZUD#2$' | head -n 1)
sleep 0.2

# Centred on 1024 × 768: (337, 200). WM_CLASS names the program (the
# formatted class name stays the registry's); input and icon hints are set.
[ "$(window_position)" = "337 200" ] || fail "window at $(window_position), expected 337 200"
xprop -id "$window" WM_CLASS | grep -qx 'WM_CLASS(STRING) = "musicdisk", "Musicdisk"' \
  || fail "class: $(xprop -id "$window" WM_CLASS)"
xprop -id "$window" WM_HINTS | grep -q 'Client accepts input or input focus: True' \
  || fail "hints: $(xprop -id "$window" WM_HINTS)"
xprop -id "$window" WM_HINTS | grep -q 'bitmap id # of mask for icon:' || fail "no icon in WM_HINTS"
xprop -id "$window" _NET_WM_ICON | grep -q 'Icon (2 x 2)' || fail "no window icon"

# Shape and blend: the transparent edge shows the root, the half-transparent
# ring is the skin blended over the root colour, the middle is the skin.
root_rgb="48,96,160"
ring=$(blend 128 "200,40,40" "$root_rgb")
shot
expect_pixel $((337 + 5)) $((200 + 5)) "#3060A0" "outside the shape"
expect_pixel $((337 + 15)) $((200 + 100)) "$ring" "half-transparent ring"
expect_pixel $((337 + 100)) $((200 + 100)) "#5A5A5A" "opaque middle"
expect_pixel $((337 + 160)) $((200 + 160)) "#0000FF" "test button"

# A left click on the test button raises its click event once.
xdotool mousemove $((337 + 160)) $((200 + 160)) click 1
wait_for said click || fail "no click"
sleep 0.2
[ "$(count_of click)" -eq 1 ] || fail "click raised $(count_of click) times"
# A click on the transparent edge goes to the root, not to the window.
xdotool mousemove $((337 + 3)) $((200 + 3)) click 1
sleep 0.2
[ "$(count_of click)" -eq 1 ] || fail "click outside counted"

# A left release outside the window does not reach it: the button stays held,
# so the test button shows its pressed picture when the pointer comes back,
# and no click is raised until a release over the window.
xdotool mousemove $((337 + 160)) $((200 + 160)) mousedown 1
sleep 0.1
xdotool mousemove 20 20
sleep 0.1
xdotool mouseup 1
sleep 0.1
xdotool mousemove $((337 + 165)) $((200 + 165))
sleep 0.3
shot
expect_pixel $((337 + 160)) $((200 + 160)) "#00FF00" "button held after a release outside"
[ "$(count_of click)" -eq 1 ] || fail "release outside clicked"
xdotool click 1
wait_for said_times click 2 || fail "no click after the held button"

# Right-button drag by (+50, +30) onto a new root colour: the window moves and
# the ring is blended again over what lies behind its new place.
xsetroot -solid '#108040'
new_rgb="16,128,64"
xdotool mousemove $((337 + 100)) $((200 + 100)) mousedown 3
sleep 0.1
xdotool mousemove $((387 + 100)) $((230 + 100))
sleep 0.1
xdotool mouseup 3
wait_for said "drag-finished 387 230" || fail "drag did not finish at 387 230"
sleep 0.3
[ "$(window_position)" = "387 230" ] || fail "window at $(window_position) after the drag"
shot
expect_pixel $((387 + 15)) $((230 + 100)) "$(blend 128 "200,40,40" "$new_rgb")" "ring after the drag"
expect_pixel $((337 + 5)) $((200 + 100)) "#108040" "uncovered root"

# A right release outside the window does not end the drag: the ring stays
# hidden (only opaque pixels shown) until a release reaches the window.
xdotool mousemove $((387 + 100)) $((230 + 100)) mousedown 3
sleep 0.1
xdotool mousemove 20 20
sleep 0.1
xdotool mouseup 3
sleep 0.3
shot
expect_pixel $((387 + 15)) $((230 + 100)) "#108040" "ring hidden while the drag goes on"
[ "$(grep -c '^drag-finished' "$work/out")" -eq 1 ] || fail "release outside ended the drag"
# Back at the anchor, a press and release there end the drag in place.
xdotool mousemove $((387 + 100)) $((230 + 100)) mousedown 3
sleep 0.1
xdotool mouseup 3
wait_for said_times "drag-finished 387 230" 2 || fail "drag in place did not finish"
sleep 0.3
shot
expect_pixel $((387 + 15)) $((230 + 100)) "$(blend 128 "200,40,40" "$new_rgb")" "ring shown again"

# The probe's pointer: 32 × 32 with its hot spot at (1, 1).
xdotool mousemove $((387 + 120)) $((230 + 120))
sleep 0.1
[ "$("$cursor_info")" = "32 32 1 1" ] || fail "pointer shape is $("$cursor_info")"

# Tray messages through the shared event loop: right release hides, left shows.
map_state() { xwininfo -id "$window" | awk '/Map State/ {print $NF}'; }
xdotool mousemove 5 5 click 3
wait_for said "tray 517" || fail "no right-button tray message"
sleep 0.2
[ "$(map_state)" = IsUnMapped ] || fail "window not hidden: $(map_state)"
xdotool click 1
wait_for said "tray 514" || fail "no left-button tray message"
sleep 0.2
[ "$(map_state)" = IsViewable ] || fail "window not shown again: $(map_state)"
# Shown again, the window repaints everything, not only what changed since.
shot
expect_pixel $((387 + 100)) $((230 + 100)) "#5A5A5A" "opaque middle after showing again"
expect_pixel $((387 + 15)) $((230 + 100)) "$(blend 128 "200,40,40" "$new_rgb")" "ring after showing again"

# Moved from outside (as a window manager or xdotool would): a click still
# finds the test button, and the next drag starts from the new place.
xdotool windowmove "$window" 200 100
window_at() { [ "$(window_position)" = "$1 $2" ]; }
wait_for window_at 200 100 || fail "windowmove left the window at $(window_position)"
sleep 0.3
clicks=$(count_of click)
xdotool mousemove $((200 + 160)) $((100 + 160)) click 1
wait_for said_times click $((clicks + 1)) || fail "the click after a move from outside missed the button"
xdotool mousemove $((200 + 100)) $((100 + 100)) mousedown 3
sleep 0.1
xdotool mousemove $((210 + 100)) $((120 + 100))
sleep 0.1
xdotool mouseup 3
wait_for said "drag-finished 210 120" || fail "drag after the move: $(grep drag-finished "$work/out" | tail -n 1)"
[ "$(window_position)" = "210 120" ] || fail "window at $(window_position) after the drag"

# Closing the window raises event 8 and ends the loop.
"$close_window" "$window"
wait_for said ended || fail "the loop did not end"
[ "$(count_of closing)" -eq 1 ] || fail "closing raised $(count_of closing) times"
wait "$probe_pid" || fail "probe exit status $?"
probe_pid=""
echo "skin window: all checks passed"
