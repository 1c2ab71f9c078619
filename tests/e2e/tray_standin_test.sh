#!/usr/bin/env bash
# The tray icon without a tray host: minimising shows a stand-in icon window in
# the bottom-right corner that takes the same clicks; a tray host started
# later is used from the next minimise on. Run through with-xvfb.sh (no --tray).
# Usage: tray_standin_test.sh MUSICDISK HELPER DATA.BIN
set -uo pipefail
program=$1
helper=$2
disk=$3

work=$(mktemp -d)
pid=""
tray_pid=""
finish() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  [ -n "$tray_pid" ] && kill "$tray_pid" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/err.txt" ] && sed 's/^/  program: /' "$work/err.txt" >&2
  exit 1
}
step() { echo "-- $*"; }
wait_for() {
  local limit=$1
  shift
  for _ in $(seq 1 "$limit"); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  return 1
}
map_state() { xwininfo -id "$1" 2>/dev/null | sed -n 's/^ *Map State: //p'; }
is_viewable() { [ "$(map_state "$1")" = IsViewable ]; }
is_unmapped() { [ "$(map_state "$1")" = IsUnMapped ]; }
icon_name='Quibex zevuruvo#2$'
parent_of() { xwininfo -id "$1" -tree | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p'; }
root_of() { xwininfo -id "$1" -tree | sed -n 's/^ *Root window id: \(0x[0-9a-f]*\).*/\1/p'; }
minimise() { xdotool mousemove $((337 + 319)) $((200 + 160)) && sleep 0.2 && xdotool click 1; }

cp "$disk" "$work/data.bin"
(cd "$work" && exec env MUSICDISK_AUDIO=null MUSICDISK_MESSAGEBOX=log "$program" \
  >"$work/out.txt" 2>"$work/err.txt") &
pid=$!
wait_for 150 xdotool search --name '^QUIBEX ZUD#2$' || fail "no window"
window=$(xdotool search --name '^QUIBEX ZUD#2$' | head -n1)
wait_for 100 is_viewable "$window" || fail "window not shown"

step "without a tray the icon stands in a screen corner"
minimise
wait_for 50 is_unmapped "$window" || fail "window still mapped"
wait_for 50 xdotool search --name "$icon_name" || fail "no stand-in icon"
icon=$(xdotool search --name "$icon_name" | head -n1)
[ "$(parent_of "$icon")" = "$(root_of "$icon")" ] || fail "stand-in is not a top-level window"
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
wait_for 50 sh -c "[ \"\$(xwininfo -id $icon -tree | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')\" != \"$(root_of "$icon")\" ]" \
  || fail "icon not docked in the late tray"
sleep 0.3
xdotool mousemove --window "$icon" 5 5 click 1
wait_for 50 is_viewable "$window" || fail "window not back from the late tray"
echo "tray stand-in: all steps passed"
