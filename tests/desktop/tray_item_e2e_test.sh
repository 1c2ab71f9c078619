#!/usr/bin/env bash
# The tray icon as a StatusNotifierItem on a private session bus, with a test
# watcher and no XEmbed tray: registration, Activate, three ContextMenu calls
# into hidden mode, the watcher going and coming back, another watcher taking
# its name over, SecondaryActivate, the choice beside an XEmbed tray (a
# watcher without a host leaves the icon to the tray, one with a host takes
# it), and the bus dying under a minimised window. Run through with-xvfb.sh
# (no tray; the XEmbed tray is started here, trayer, when installed).
# Usage: tray_item_e2e_test.sh MUSICDISK HELPER DATA.BIN
set -uo pipefail
program=$1
helper=$2
disk=$3
here=$(dirname "$0")

source "$here/../e2e/e2e_common.sh"
source "$here/bus_common.sh"
need_commands dbus-daemon busctl playerctl
/usr/bin/python3 -c 'import dbus, gi' 2>/dev/null || { echo "SKIP: python3-dbus or python3-gi is not installed"; exit 77; }

thx="$work/capture-thx.wav"
log="$work/watcher.log"
frames() { "$helper" wav-frames "$1" 2>/dev/null || echo 0; }
peak() { "$helper" wav-peak "$@" 2>/dev/null || echo 0; }
has_sound() { [ "$(frames "$1")" -gt 4410 ] && [ "$(peak "$1" 0)" -gt 0 ]; }
watcher_running() { busctl --user list 2>/dev/null | grep -q '^org\.kde\.StatusNotifierWatcher '; }
log_lines() { local count; count=$(grep -c "$1" "$log" 2>/dev/null); echo "${count:-0}"; }
registrations() { log_lines '^org\.kde\.StatusNotifierItem-'; }
clicks() { log_lines "^clicked $1"; }
registered_more_than() { [ "$(registrations)" -gt "$1" ]; }
clicked_more_than() { [ "$(clicks "$1")" -gt "$2" ]; }
item_name() { grep '^org\.kde\.StatusNotifierItem-' "$log" | tail -n1; }
item_on_bus() { busctl --user list 2>/dev/null | grep -q "^$(item_name) "; }
no_item_on_bus() { ! item_on_bus; }
stand_in_shown() { xdotool search --name "$icon_name" >/dev/null 2>&1; }
no_stand_in() { ! stand_in_shown; }

start_watcher() {
  /usr/bin/python3 "$here/sni_watcher.py" "$log" "$@" 2>>"$work/watcher-err.txt" &
  watcher_pid=$!
  wait_for 100 watcher_running || fail "the test watcher did not start"
}
# Sends the watcher a signal that makes it click, and waits for the answer.
watcher_click() {
  local before
  before=$(clicks "$2")
  kill "-$1" "$watcher_pid"
  wait_for 50 clicked_more_than "$2" "$before" || fail "$2 was not answered"
}
minimise() {
  local before
  before=$(registrations)
  click_at 319 160
  wait_for 50 is_unmapped "$window" || fail "window still mapped after minimise"
  wait_for 50 registered_more_than "$before" || fail "the item did not register"
  no_stand_in || fail "the stand-in shows while a watcher runs"
}

start_bus
start_watcher
step "minimising registers a StatusNotifierItem with the watcher"
start_disk "$disk" "$program" "wav:$work/capture"
minimise
item=$(item_name)
pixmaps=$(busctl --user get-property "$item" /StatusNotifierItem org.kde.StatusNotifierItem IconPixmap)
case "$pixmaps" in "a(iiay) 6 16 16 1024 "*) ;; *) fail "icon pixmaps: ${pixmaps:0:60}" ;; esac
tip=$(busctl --user get-property "$item" /StatusNotifierItem org.kde.StatusNotifierItem ToolTip)
echo "$tip" | grep -q 'Quibex zevuruvo#2' || fail "tool tip: $tip"
category=$(busctl --user get-property "$item" /StatusNotifierItem org.kde.StatusNotifierItem Category)
[ "$category" = 's "ApplicationStatus"' ] || fail "category: $category"

step "Activate restores the window and takes the item away"
watcher_click USR1 Activate
wait_for 50 is_viewable "$window" || fail "window not back after Activate"
wait_for 50 no_item_on_bus || fail "the item stayed on the bus"

step "three ContextMenu calls open hidden mode: the chip tune plays"
minimise
for round in 1 2 3; do
  watcher_click USR2 ContextMenu
  if [ "$round" -lt 3 ]; then
    sleep 0.3
    is_unmapped "$window" || fail "window back after $round ContextMenu calls"
  fi
done
wait_for 50 is_viewable "$window" || fail "window not back after three ContextMenu calls"
wait_for 150 has_sound "$thx" || fail "no chip tune in the capture"
chip_track() { [ "$(meta mpris:trackid)" = "'/org/musicdisk/tune/chip'" ]; }
wait_for 50 chip_track || fail "media player track in hidden mode: $(meta mpris:trackid)"
status_is Playing || fail "the chip tune does not count as playing"
[ -n "$(meta xesam:title)" ] || fail "the chip tune has no title"

step "the watcher goes: the stand-in takes the icon; it comes back: the item again"
click_at 104 185 # stop: leaves hidden mode
minimise
kill "$watcher_pid"
wait "$watcher_pid" 2>/dev/null
watcher_pid=""
wait_for 50 stand_in_shown || fail "no stand-in after the watcher ended"
before=$(registrations)
start_watcher
wait_for 50 registered_more_than "$before" || fail "the item did not register with the new watcher"
wait_for 50 no_stand_in || fail "the stand-in stayed after the watcher came back"

step "another watcher takes the name over: the item registers with it"
old_watcher=$watcher_pid
before=$(registrations)
/usr/bin/python3 "$here/sni_watcher.py" "$log" 2>>"$work/watcher-err.txt" &
watcher_pid=$!
wait_for 50 registered_more_than "$before" || fail "the item did not register with the new owner"
no_stand_in || fail "the stand-in showed during the take-over"
kill "$old_watcher"

step "SecondaryActivate counts as a right click"
for _ in 1 2 3; do watcher_click HUP SecondaryActivate; done
wait_for 50 is_viewable "$window" || fail "window not back after three SecondaryActivate calls"

click_at 104 185 # leaves hidden mode
if command -v trayer >/dev/null 2>&1; then
  step "an XEmbed tray beside a watcher without a host: the icon docks in the tray"
  kill "$watcher_pid"
  wait "$watcher_pid" 2>/dev/null
  start_watcher --no-host
  trayer --edge bottom --align right --widthtype request --height 24 --SetDockType false \
    --SetPartialStrut false >/dev/null 2>&1 &
  tray_pid=$!
  "$helper" wait-owner _NET_SYSTEM_TRAY_S%d 10000 || fail "trayer did not start"
  before=$(registrations)
  click_at 319 160
  wait_for 50 is_unmapped "$window" || fail "window still mapped after minimise"
  wait_for 50 docked_now || fail "the icon did not dock in the tray"
  [ "$(registrations)" -eq "$before" ] || fail "the item registered with a watcher that has no host"
  icon=$(xdotool search --name "$icon_name" | head -n1)
  sleep 0.3
  xdotool mousemove --window "$icon" 5 5 click 1
  wait_for 50 is_viewable "$window" || fail "window not back through the docked icon"

  step "a host registers with the watcher: the next minimise gives an item, not the tray"
  busctl --user call org.kde.StatusNotifierWatcher /StatusNotifierWatcher org.kde.StatusNotifierWatcher \
    RegisterStatusNotifierHost s org.test.Host || fail "the host did not register"
  sleep 0.5
  minimise
  watcher_click USR1 Activate
  wait_for 50 is_viewable "$window" || fail "window not back after Activate"
  kill "$tray_pid"
  wait "$tray_pid" 2>/dev/null
else
  echo "SKIPPED: the choice beside an XEmbed tray: trayer is not installed"
fi

step "the bus dies under a minimised window: the stand-in brings it back"
minimise
stop_bus
wait_for 50 stand_in_shown || fail "no stand-in after the bus ended"
icon=$(xdotool search --name "$icon_name" | head -n1)
sleep 0.3
xdotool mousemove --window "$icon" 5 5 click 1
wait_for 50 is_viewable "$window" || fail "window not back through the stand-in"
kill -0 "$pid" 2>/dev/null || fail "the disk ended with the bus"
lines=$(grep -c 'session bus' "$work/err.txt")
[ "$lines" -eq 1 ] || fail "$lines lines about the bus on stderr"
echo "PASS"
