#!/usr/bin/env bash
# The skin window on today's desktops, with the probe's synthetic skin (a
# transparent 10-pixel edge, a half-transparent red ring, a grey middle and a
# blue button at 150,150 of 40 × 30). One scene per run:
#   compositor  under picom with shadows: an ARGB window, the root exact around
#               the outline, the rim following a root change live; the switch
#               to the snapshot blend when picom stops and back under xcompmgr -c
#   monitors    one 2048 × 768 screen split in two: centred on the primary one,
#               the stand-in tray icon in its corner
#   scale       MUSICDISK_SCALE=2 and Xft.dpi: 700 × 736, clicks on scaled
#               pixels, the pointer magnified, the stand-in tray icon
#               magnified, a refused value
#   trayvisual  tint2 under xcompmgr offering a 32-bit tray visual: the tray
#               icon docks in that visual and shows the panel through its alpha
#   manager     under openbox (a reparenting window manager): no frame, the
#               place kept, and after a move by the manager's own request
#               (xdotool windowmove) clicks and a drag (which openbox carries
#               out, asked through _NET_WM_MOVERESIZE) still find the window
#   narrowtray  an XEmbed tray that gives its icons a 22 × 16 slot: the whole
#               icon shows, centred, and the icon window keeps the slot's size
#   refusing    under a window manager that refuses a client's own moves
#               without a word: after a drag the window stays, the drag ends
#               and the button answers where it is drawn, nowhere else
#   weston      a headless Weston with Xwayland: nothing but the desktop outside
# Run through with-xvfb.sh (not weston, which brings its own X server).
# Usage: desktop_test.sh SCENE PROBE HELPER CURSOR_INFO REFUSING_MANAGER NARROW_TRAY
set -uo pipefail
scene=$1
probe=$2
helper=$3
cursor_info=$4
refusing_manager=$5
narrow_tray=$6

work=$(mktemp -d)
pids=()
cleanup() {
  for service in "${pids[@]}"; do kill "$service" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; sed 's/^/  probe: /' "$work/out" "$work/err" >&2 2>/dev/null; exit 1; }
step() { echo "-- $*"; }
skip() { echo "SKIPPED: $* is not installed"; exit 0; }
need() { for tool in "$@"; do command -v "$tool" >/dev/null 2>&1 || skip "$tool"; done; }

source "$(dirname "$0")/probe_common.sh"

# The probe in the background; its window id in $window.
probe_pid=""
start_probe() {
  : >"$work/out"
  env "$@" "$probe" >"$work/out" 2>"$work/err" &
  probe_pid=$!
  pids+=("$probe_pid")
  wait_for said created || fail "no created event"
  wait_for xdotool search --name '^QUIBEX ZUD#2$' || fail "window not found"
  window=$(xdotool search --name '^QUIBEX ZUD#2$' | head -n 1)
  sleep 0.3
}
stop_probe() { kill "$probe_pid" 2>/dev/null; wait "$probe_pid" 2>/dev/null; probe_pid=""; }

info() { xwininfo -id "$window" | sed -n "s/^ *$1: *//p"; }
# The stand-in tray icon's WIDTHxHEIGHT+X+Y, once it is there.
standin_geometry() {
  wait_for xdotool search --name '^probe icon$' || fail "no stand-in icon"
  local standin sx sy sw sh
  standin=$(xdotool search --name '^probe icon$' | head -n 1)
  read -r sx sy sw sh <<<"$(xwininfo -id "$standin" | sed -n 's/^ *\(Width\|Height\|Absolute upper-left [XY]\): *//p' | tr '\n' ' ')"
  echo "${sw}x$sh+$sx+$sy"
}
# Waits for the window (made again on a compositor switch) to have a depth.
has_depth() {
  window=$(xdotool search --name '^QUIBEX ZUD#2$' | head -n 1)
  [ "$(info Depth)" = "$1" ]
}
position() { echo "$(info 'Absolute upper-left X') $(info 'Absolute upper-left Y')"; }

shot() { "$helper" shot "$work/shot.ppm"; }
# The colours of the last screenshot in a rectangle, one #RRGGBB a line.
colours_in() { "$helper" colours "$work/shot.ppm" "$1" "$2" "$3" "$4"; }
pixel() { colours_in "$1" "$2" 1 1; }
# only_colour X Y W H COLOUR WHAT: every pixel of the rectangle is COLOUR,
# retried with new screenshots for three seconds (a loaded machine lags).
only_colour() {
  local found
  for _ in $(seq 1 20); do
    found=$(colours_in "$1" "$2" "$3" "$4" | tr '\n' ' ')
    [ "$found" = "${5^^} " ] && return 0
    sleep 0.15
    shot
  done
  fail "$6: colours $found in $3x$4+$1+$2, expected only $5"
}
# near X Y R,G,B WHAT: each channel within 2 of the expected value.
near() {
  local got
  for _ in $(seq 1 20); do
    got=$(pixel "$1" "$2")
    local values="$((16#${got:1:2})),$((16#${got:3:2})),$((16#${got:5:2}))"
    if awk -v g="$values" -v e="$3" 'BEGIN { split(g, gv, ","); split(e, ev, ",");
        for (i = 1; i <= 3; i++) { d = gv[i] - ev[i]; if (d < -2 || d > 2) exit 1 } }'; then return 0; fi
    sleep 0.15
    shot
  done
  fail "$4: pixel ($1, $2) is $got, expected about $3"
}
# blend ALPHA SKIN_RGB SCREEN_RGB: the snapshot blend, truncated, as R,G,B.
blend() {
  awk -v a="$1" -v s="$2" -v c="$3" 'BEGIN { split(s, sv, ","); split(c, cv, ",");
    f = a * 0.00392156862745098;
    printf "%d,%d,%d", int(f*sv[1] + (1-f)*cv[1]), int(f*sv[2] + (1-f)*cv[2]), int(f*sv[3] + (1-f)*cv[3]) }'
}
# click_counts X Y N WHAT: a left click at (X, Y), after which N clicks are counted.
click_counts() {
  xdotool mousemove "$1" "$2" click 1
  wait_for said_times click "$3" || true
  sleep 0.3
  said_times click "$3" || fail "$4: $(count_of click) clicks counted, expected $3"
}
hex() { echo "$1" | awk -F, '{ printf "#%02X%02X%02X", $1, $2, $3 }'; }

# around X Y W H COLOUR WHAT: the window's transparent 10-pixel edge and 40
# pixels outside it (where a shadow would fall) show only COLOUR.
around() {
  local x=$1 y=$2 w=$3 h=$4 m=40 e=10
  only_colour $((x - m)) $((y - m)) $((w + 2 * m)) $((m + e)) "$5" "$6, above"
  only_colour $((x - m)) $((y + h - e)) $((w + 2 * m)) $((m + e)) "$5" "$6, below"
  only_colour $((x - m)) $((y - m)) $((m + e)) $((h + 2 * m)) "$5" "$6, left"
  only_colour $((x + w - e)) $((y - m)) $((m + e)) $((h + 2 * m)) "$5" "$6, right"
}

ring="200,40,40"
case "$scene" in
compositor)
  need picom xcompmgr hsetroot
  # picom paints the root from the wallpaper pixmap that hsetroot publishes.
  hsetroot -solid '#3060a0' >/dev/null 2>&1
  step "picom with shadows: an ARGB window with nothing around it"
  picom --backend xrender --shadow --config /dev/null >/dev/null 2>&1 &
  compositor=$!
  pids+=("$compositor")
  "$helper" wait-owner _NET_WM_CM_S%d 10000 || fail "picom did not start"
  start_probe
  [ "$(info Depth)" = 32 ] || fail "depth $(info Depth) under picom"
  [ "$(position)" = "337 200" ] || fail "window at $(position)"
  shot
  around 337 200 350 368 '#3060A0' "under picom"
  near $((337 + 15)) $((200 + 100)) "$(blend 128 "$ring" 48,96,160)" "rim under picom"
  only_colour $((337 + 100)) $((200 + 100)) 20 20 '#5A5A5A' "opaque middle"

  step "the rim follows a root change at once, without a move"
  hsetroot -solid '#108040' >/dev/null 2>&1
  sleep 0.3
  shot
  near $((337 + 15)) $((200 + 100)) "$(blend 128 "$ring" 16,128,64)" "rim after the root changed"
  around 337 200 350 368 '#108040' "after the root changed"

  step "clicks: the button works, the transparent edge lets them through"
  click_counts $((337 + 160)) $((200 + 160)) 1 "a click on the button"
  click_counts $((337 + 3)) $((200 + 3)) 1 "a click on the transparent edge"

  step "picom stops: the window becomes a snapshot-blended one, still running"
  kill "$compositor"
  wait "$compositor" 2>/dev/null
  wait_for has_depth 24 || fail "no 24-bit window after picom stopped"
  [ "$(position)" = "337 200" ] || fail "window at $(position) after the switch"
  sleep 0.3
  shot
  only_colour $((337 + 15)) $((200 + 100)) 1 1 "$(hex "$(blend 128 "$ring" 16,128,64)")" "snapshot rim"
  around 337 200 350 368 '#108040' "without a compositor"
  click_counts $((337 + 160)) $((200 + 160)) 2 "a click after the switch"

  step "xcompmgr -c starts: ARGB again, no shadow"
  xcompmgr -c >/dev/null 2>&1 &
  pids+=("$!")
  "$helper" wait-owner _NET_WM_CM_S%d 10000 || fail "xcompmgr did not start"
  wait_for has_depth 32 || fail "no 32-bit window under xcompmgr"
  sleep 0.5
  shot
  around 337 200 350 368 '#108040' "under xcompmgr -c"
  near $((337 + 15)) $((200 + 100)) "$(blend 128 "$ring" 16,128,64)" "rim under xcompmgr"
  ! grep -qx closing "$work/out" || fail "the window closed during the switches"
  ;;

manager)
  need openbox
  xsetroot -solid '#3060a0'
  openbox --sm-disable >/dev/null 2>&1 &
  pids+=("$!")
  "$helper" wait-owner WM_S%d 10000 || fail "openbox did not start"
  start_probe
  step "framed by openbox without decorations, where it asked to be"
  is_framed() { [ "$(xwininfo -id "$window" -tree | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')" \
    != "$(xwininfo -id "$window" -tree | sed -n 's/^ *Root window id: \(0x[0-9a-f]*\).*/\1/p')" ]; }
  wait_for is_framed || fail "openbox did not take the window"
  [ "$(position)" = "337 200" ] || fail "window at $(position)"
  click_counts $((337 + 160)) $((200 + 160)) 1 "a click on the button"

  step "moved through the manager: clicks and a drag start from the new place"
  xdotool windowmove "$window" 120 90
  at_place() { [ "$(position)" = "$1 $2" ]; }
  wait_for at_place 120 90 || fail "windowmove left the window at $(position)"
  sleep 0.3
  click_counts $((120 + 160)) $((90 + 160)) 2 "a click after the move"
  xdotool mousemove $((120 + 100)) $((90 + 100)) mousedown 3
  for _ in 1 2 3 4 5; do
    xdotool mousemove_relative -- 6 4
    sleep 0.05
  done
  xdotool mouseup 3
  wait_for grep -q '^drag-finished' "$work/out" || fail "the drag did not finish"
  # Openbox places the window itself (after windowmove it lands a pixel
  # short of the pointer's 30 × 20): the drag ends where the server says
  # the window is, about where the pointer took it.
  read -r _ dragged_x dragged_y <<<"$(grep '^drag-finished' "$work/out" | tail -n 1)"
  [ "$(position)" = "$dragged_x $dragged_y" ] || fail "drag finished at $dragged_x $dragged_y, window at $(position)"
  [ $((dragged_x - 150)) -ge -2 ] && [ $((dragged_x - 150)) -le 2 ] && [ $((dragged_y - 110)) -ge -2 ] \
    && [ $((dragged_y - 110)) -le 2 ] || fail "the drag took the window to $dragged_x $dragged_y, not near 150 110"
  sleep 0.3
  click_counts $((dragged_x + 160)) $((dragged_y + 160)) 3 "a click after the drag"
  click_counts $((dragged_x + 189)) $((dragged_y + 179)) 4 "a click on the button's far corner"
  click_counts $((dragged_x + 190)) $((dragged_y + 179)) 4 "a click right of the button"
  ;;

refusing)
  xsetroot -solid '#3060a0'
  "$refusing_manager" &
  pids+=("$!")
  "$helper" wait-owner WM_S%d 10000 || fail "the refusing manager did not start"
  start_probe
  [ "$(position)" = "337 200" ] || fail "window at $(position)"
  click_counts $((337 + 160)) $((200 + 160)) 1 "a click on the button"

  step "a drag the manager refuses: the window stays and the drag ends there"
  xdotool mousemove $((337 + 100)) $((200 + 100)) mousedown 3
  for _ in 1 2 3 4 5; do
    xdotool mousemove_relative -- 6 4
    sleep 0.05
  done
  xdotool mouseup 3
  wait_for said "drag-finished 337 200" || fail "drag: $(grep drag-finished "$work/out" | tail -n 1)"
  [ "$(position)" = "337 200" ] || fail "window at $(position) after a refused drag"

  step "the button answers where it is drawn, not where the drag would have put it"
  click_counts $((337 + 160)) $((200 + 160)) 2 "a click on the button after the drag"
  # On the button had the window moved by the drag's 30 × 20, beside it where it is.
  click_counts $((337 + 185 + 30)) $((200 + 175 + 20)) 2 "a click where the button would have gone"
  click_counts $((337 + 185)) $((200 + 175)) 3 "a click on the button's far corner"
  ;;

monitors)
  need xrandr
  for primary in L R; do
    step "primary monitor $primary"
    xrandr --delmonitor L >/dev/null 2>&1
    xrandr --delmonitor R >/dev/null 2>&1
    left=L right=R
    if [ "$primary" = L ]; then left='*L'; else right='*R'; fi
    xrandr --setmonitor "$left" 1024/271x768/203+0+0 screen >/dev/null || fail "setmonitor"
    xrandr --setmonitor "$right" 1024/271x768/203+1024+0 none >/dev/null || fail "setmonitor"
    start_probe PROBE_TRAY_ICON=1
    expected="337 200"
    [ "$primary" = R ] && expected="1361 200"
    [ "$(position)" = "$expected" ] || fail "window at $(position) with primary $primary, expected $expected"
    # The stand-in tray icon (no tray runs): 32 × 32, 4 pixels from the
    # primary monitor's bottom-right corner.
    expected="32x32+988+732"
    [ "$primary" = R ] && expected="32x32+2012+732"
    [ "$(standin_geometry)" = "$expected" ] || fail "stand-in at $(standin_geometry) with primary $primary, expected $expected"
    stop_probe
  done
  ;;

scale)
  need xrdb
  xsetroot -solid '#3060a0'
  step "MUSICDISK_SCALE=2: 700 × 736, centred"
  start_probe MUSICDISK_SCALE=2
  [ "$(info Width)x$(info Height)" = 700x736 ] || fail "size $(info Width)x$(info Height)"
  [ "$(position)" = "162 16" ] || fail "window at $(position)"
  shot
  # Skin pixel (x, y) covers screen pixels 162 + 2x and 16 + 2y, twice each.
  only_colour $((162 + 300)) $((16 + 300)) 80 60 '#0000FF' "scaled button"
  only_colour $((162 + 298)) $((16 + 300)) 2 60 '#5A5A5A' "left of the scaled button"
  only_colour $((162 + 18)) $((16 + 18)) 2 2 '#3060A0' "scaled transparent edge"
  only_colour $((162 + 20)) $((16 + 20)) 2 2 "$(hex "$(blend 128 "$ring" 48,96,160)")" "scaled rim"

  step "clicks on the button's scaled pixels, none through the transparent corner"
  click_counts $((162 + 379)) $((16 + 359)) 1 "a click on the last scaled pixel of the button"
  click_counts $((162 + 380)) $((16 + 300)) 1 "a click beside the button"
  click_counts $((162 + 5)) $((16 + 5)) 1 "a click on the transparent corner"

  step "the pointer is magnified with the window"
  xdotool mousemove $((162 + 240)) $((16 + 240))
  sleep 0.2
  [ "$("$cursor_info")" = "64 64 2 2" ] || fail "pointer shape $("$cursor_info")"

  step "a right-button drag moves by whole skin pixels"
  xdotool mousemove $((162 + 200)) $((16 + 200)) mousedown 3
  sleep 0.1
  xdotool mousemove $((162 + 300)) $((16 + 220))
  sleep 0.1
  xdotool mouseup 3
  wait_for said "drag-finished 131 18" || fail "drag did not finish at 131 18 (skin pixels)"
  sleep 0.3
  [ "$(position)" = "262 36" ] || fail "window at $(position) after the drag"
  stop_probe

  step "the stand-in tray icon is magnified too: 64 × 64, 8 pixels from the corner"
  start_probe MUSICDISK_SCALE=2 PROBE_TRAY_ICON=1
  [ "$(standin_geometry)" = "64x64+952+696" ] || fail "stand-in at $(standin_geometry), expected 64x64+952+696"
  stop_probe

  step "a refused value: one line on stderr, scale 1"
  start_probe MUSICDISK_SCALE=abc
  [ "$(info Width)" = 350 ] || fail "width $(info Width) with a refused scale"
  [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q MUSICDISK_SCALE "$work/err" || fail "stderr: $(cat "$work/err")"
  stop_probe

  step "Xft.dpi 192 without variables: scale 2; 3 does not fit 768 rows: 2"
  echo 'Xft.dpi: 192' | xrdb -merge
  start_probe
  [ "$(info Width)" = 700 ] || fail "width $(info Width) at Xft.dpi 192"
  stop_probe
  start_probe MUSICDISK_SCALE=3
  [ "$(info Width)" = 700 ] || fail "width $(info Width) for a scale that does not fit"
  stop_probe
  ;;

trayvisual)
  need tint2 xcompmgr xprop
  xsetroot -solid '#3060a0'
  # tint2 waits for a window manager's desktop properties; these stand in.
  xprop -root -f _NET_NUMBER_OF_DESKTOPS 32c -set _NET_NUMBER_OF_DESKTOPS 1
  xprop -root -f _NET_CURRENT_DESKTOP 32c -set _NET_CURRENT_DESKTOP 0
  xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "0, 0, 1024, 768"
  xcompmgr >/dev/null 2>&1 &
  pids+=("$!")
  "$helper" wait-owner _NET_WM_CM_S%d 10000 || fail "xcompmgr did not start"
  # A 64-pixel panel of one opaque colour holding only the tray; under a
  # compositor tint2 offers a 32-bit tray visual and draws icons by their alpha.
  # (A background is defined before the panel that names it.)
  cat >"$work/tint2rc" <<'RC'
rounded = 0
border_width = 0
background_color = #208040 100
border_color = #000000 0
panel_items = S
panel_size = 100% 64
panel_position = bottom center horizontal
panel_background_id = 1
systray_padding = 4 4 4
systray_icon_size = 0
systray_icon_asb = 100 0 0
RC
  tint2 -c "$work/tint2rc" >"$work/tint2.log" 2>&1 &
  pids+=("$!")
  "$helper" wait-owner _NET_SYSTEM_TRAY_S%d 20000 || fail "tint2 did not start its tray"
  step "tint2 offers a 32-bit tray visual"
  offered=""
  for candidate in $(xwininfo -root -children | grep -o '^ *0x[0-9a-f]*'); do
    offered=$(xprop -id "$candidate" _NET_SYSTEM_TRAY_VISUAL 2>/dev/null | grep -o '0x[0-9a-f]*$') && break
  done
  [ -n "$offered" ] || fail "no _NET_SYSTEM_TRAY_VISUAL"
  xdpyinfo | grep -A2 "visual id: *$offered\$" | grep -q 'depth: *32 planes' || fail "tray visual $offered is not 32-bit"

  step "the icon docks with that visual and is drawn with its own alpha"
  start_probe PROBE_TRAY_ICON=1
  wait_for xdotool search --name '^probe icon$' || fail "no tray icon"
  icon=$(xdotool search --name '^probe icon$' | head -n 1)
  root=$(xwininfo -id "$icon" -tree | sed -n 's/^ *Root window id: \(0x[0-9a-f]*\).*/\1/p')
  docked() { [ "$(xwininfo -id "$icon" -tree | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')" != "$root" ]; }
  wait_for docked || fail "icon not docked in tint2"
  window=$icon
  [ "$(info Depth)" = 32 ] || fail "icon depth $(info Depth) in a tray with a 32-bit visual"
  [ "$(xwininfo -id "$icon" | sed -n 's/^ *Visual: *//p')" = "$offered" ] || fail "icon not in the tray's visual"
  wait_for [ "$(info Width)" = "$(info Height)" ] || fail "icon $(info Width) x $(info Height), not square"
  side=$(info Width)
  [ "$side" -ge 40 ] || fail "icon only $side pixels in a 64-pixel tray"
  read -r x y <<<"$(position)"
  sleep 0.5
  shot
  # The 2 × 2 icon fills the square: opaque red top left, opaque blue bottom
  # left, nothing bottom right: there the panel shows unchanged. White at
  # alpha 128 top right lies between the panel and white in every channel
  # (tint2 17 weighs an icon's colour by its alpha once more as it draws it,
  # so the exact blend is tint2's).
  q=$((side / 4))
  only_colour $((x + q - 2)) $((y + q - 2)) 4 4 '#FF0000' "opaque quarter of the icon"
  only_colour $((x + q - 2)) $((y + 3 * q - 2)) 4 4 '#0000FF' "opaque quarter of the icon"
  only_colour $((x + 3 * q - 2)) $((y + 3 * q - 2)) 4 4 '#208040' "transparent quarter of the icon"
  only_colour $((x + side / 2 - 2)) $((y - 3)) 4 2 '#208040' "the panel beside the icon"
  half=$(pixel $((x + 3 * q)) $((y + q)))
  awk -v g="$((16#${half:1:2})),$((16#${half:3:2})),$((16#${half:5:2}))" 'BEGIN { split(g, v, ",");
      split("32,128,64", p, ","); for (i = 1; i <= 3; i++) if (v[i] <= p[i] || v[i] >= 255) exit 1 }' \
    || fail "half-transparent quarter is $half, not between the panel #208040 and white"
  ;;

narrowtray)
  xsetroot -solid '#3060a0'
  "$narrow_tray" 22 16 &
  pids+=("$!")
  "$helper" wait-owner _NET_SYSTEM_TRAY_S%d 10000 || fail "the narrow tray did not start"
  start_probe PROBE_TRAY_ICON=1
  step "docked in a 22 x 16 slot, the icon keeps the slot's size"
  wait_for xdotool search --name '^narrow slot$' || fail "no slot: the icon did not dock"
  slot=$(xdotool search --name '^narrow slot$' | head -n 1)
  icon=$(xdotool search --name '^probe icon$' | head -n 1)
  window=$icon
  sleep 0.5
  [ "$(info Width)x$(info Height)" = 22x16 ] || fail "icon window $(info Width)x$(info Height) in a 22x16 slot"
  window=$slot
  read -r x y <<<"$(position)"
  shot
  step "the whole icon shows as a 16 x 16 square in the middle of the slot"
  # The 2 x 2 icon: opaque red top left, opaque blue bottom left, nothing
  # bottom right (the slot's green shows); the three columns each side are
  # the slot's.
  only_colour "$x" "$y" 3 16 '#208040' "left of the icon"
  only_colour $((x + 19)) "$y" 3 16 '#208040' "right of the icon"
  only_colour $((x + 3)) "$y" 8 8 '#FF0000' "the icon's top-left quarter"
  only_colour $((x + 3)) $((y + 8)) 8 8 '#0000FF' "the icon's bottom-left quarter"
  only_colour $((x + 11)) $((y + 8)) 8 8 '#208040' "the icon's transparent quarter"
  ;;

weston)
  need weston Xwayland weston-screenshooter
  runtime="$work/runtime"
  mkdir -m 700 "$runtime"
  export XDG_RUNTIME_DIR="$runtime"
  weston --backend=headless-backend.so --use-pixman --width=1024 --height=768 --xwayland --debug \
    --socket=wayland-test --idle-time=0 >"$work/weston.log" 2>&1 &
  pids+=("$!")
  wait_for grep -q "xserver listening on display" "$work/weston.log" || fail "weston did not start"
  export DISPLAY=$(grep -o "listening on display :[0-9]*" "$work/weston.log" | grep -o ':[0-9]*' | head -n 1)
  export WAYLAND_DISPLAY=wayland-test
  wait_for xdpyinfo || fail "Xwayland did not answer"
  # The headless output repaints when asked: the second screenshot is current.
  weston_shot() {
    rm -f "$runtime"/wayland-screenshot*.png
    (cd "$runtime" && weston-screenshooter && sleep 0.5 && rm -f wayland-screenshot*.png && weston-screenshooter) \
      >/dev/null 2>&1 || fail "weston-screenshooter failed"
    mv "$runtime"/wayland-screenshot*.png "$1"
  }
  sleep 1
  weston_shot "$work/desktop.png"
  step "under Weston's Xwayland: an ARGB window with nothing around it"
  start_probe
  [ "$(info Depth)" = 32 ] || fail "depth $(info Depth) under Xwayland"
  sleep 1
  weston_shot "$work/shot.png"
  convert "$work/shot.png" "$work/shot.ppm"
  read -r x y <<<"$(position)"
  # Outside the outline the shot equals the desktop shot, pixel for pixel.
  for region in "$((x - 40)) $((y - 40)) $((350 + 80)) 50" "$((x - 40)) $((y + 358)) $((350 + 80)) 50" \
                "$((x - 40)) $((y - 40)) 50 $((368 + 80))" "$((x + 340)) $((y - 40)) 50 $((368 + 80))"; do
    read -r rx ry rw rh <<<"$region"
    convert "$work/desktop.png" -crop "${rw}x${rh}+$rx+$ry" +repage "$work/before.png"
    convert "$work/shot.png" -crop "${rw}x${rh}+$rx+$ry" +repage "$work/after.png"
    differing=$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1)
    [ "$differing" = 0 ] || fail "$differing pixels around the outline differ from the desktop (${rw}x${rh}+$rx+$ry)"
  done
  only_colour $((x + 100)) $((y + 100)) 20 20 '#5A5A5A' "opaque middle under Weston"
  ;;
*)
  fail "unknown scene $scene"
  ;;
esac
echo "desktop $scene: all checks passed"
