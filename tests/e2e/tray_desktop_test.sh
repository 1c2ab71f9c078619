#!/usr/bin/env bash
# The tray icon in a 64-pixel trayer: square, centred, over the tray's own
# background (not a colour of ours); and back into a tray host that restarts
# while the icon waits in the stand-in, without another minimise. Run through
# with-xvfb.sh (no --tray: the script runs its own trayer).
# Usage: tray_desktop_test.sh MUSICDISK HELPER DATA.BIN
set -uo pipefail
program=$1
helper=$2
disk=$3

source "$(dirname "$0")/e2e_common.sh"

start_tray() {
  trayer --edge bottom --align right --widthtype request --height 64 \
    --SetDockType false --SetPartialStrut false >/dev/null 2>&1 &
  tray_pid=$!
  "$helper" wait-tray 10000 || fail "trayer did not start"
}
geometry() { xwininfo -id "$1" | sed -n "s/^ *$2: *//p"; }
square() { [ "$(geometry "$1" Width)" = "$(geometry "$1" Height)" ]; }
minimise() { click_at 319 160; }
shot() { "$helper" shot "$work/shot.ppm"; }
pixel() { "$helper" colours "$work/shot.ppm" "$1" "$2" 1 1; }

start_tray
start_disk "$disk" "$program" null

step "minimised into a 64-pixel tray: a square icon"
minimise
wait_for 50 is_unmapped "$window" || fail "window still mapped"
wait_for 50 xdotool search --name "$icon_name" || fail "no icon"
icon=$(xdotool search --name "$icon_name" | head -n1)
wait_for 50 is_docked "$icon" || fail "icon not docked"
wait_for 30 square "$icon" || true
square "$icon" || fail "icon is $(geometry "$icon" Width) x $(geometry "$icon" Height), not square"
side=$(geometry "$icon" Width)
[ "$side" -ge 40 ] || fail "icon only $side pixels in a 64-pixel tray"

step "its transparent pixels show the tray's background"
x=$(geometry "$icon" 'Absolute upper-left X')
y=$(geometry "$icon" 'Absolute upper-left Y')
parent=$(parent_of "$icon")
px=$(geometry "$parent" 'Absolute upper-left X')
sleep 0.5
shot
# The icon's top-left corner is transparent; the tray's own pixels lie just
# above the icon window (trayer leaves a margin) or left of it.
corner=$(pixel "$((x + 1))" "$((y + 1))")
[ "${corner^^}" != "#202830" ] || fail "the icon's transparent corner is painted in a fixed colour"
tray_background=$(pixel "$((x + side / 2))" "$((y - 1))")
[ "$y" -gt 0 ] && [ "$(geometry "$parent" 'Absolute upper-left Y')" -lt "$y" ] \
  || tray_background=$(pixel "$((px > 0 ? x - 1 : x + side))" "$((y + side / 2))")
[ "${corner^^}" = "${tray_background^^}" ] || fail "transparent corner $corner, tray background $tray_background"
# A quarter in from the left, half way down: the record's blue.
record=$(pixel "$((x + side / 4))" "$((y + side / 2))")
[ "${record^^}" != "${tray_background^^}" ] || fail "no icon drawn ($record)"

step "the tray host restarts: the icon stands in, then docks in the new tray by itself"
kill "$tray_pid"
wait "$tray_pid" 2>/dev/null
tray_pid=""
wait_for 50 standing || fail "no stand-in after the tray ended"
start_tray
wait_for 50 docked_now || fail "icon stayed in the stand-in after the tray came back"
icon=$(xdotool search --name "$icon_name" | head -n1)
sleep 0.3
xdotool mousemove --window "$icon" 8 8 click 1
wait_for 50 is_viewable "$window" || fail "window not back from the new tray"
echo "tray desktop: all steps passed"
