# Shared by the end-to-end scripts (sourced): a work folder, failure reports,
# polling, window queries and starting the disk. Callers set pid and tray_pid.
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

# Polls a command until it succeeds; limit in tenths of a second.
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
parent_of() { xwininfo -id "$1" -tree | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p'; }
root_of() { xwininfo -id "$1" -tree | sed -n 's/^ *Root window id: \(0x[0-9a-f]*\).*/\1/p'; }
is_docked() { [ "$(parent_of "$1")" != "$(root_of "$1")" ]; }
icon_name='Quibex zevuruvo#2$'
# The icon shows in the stand-in window (a top-level one) or docked in a tray.
standing() {
  local found
  found=$(xdotool search --name "$icon_name" | head -n1) || return 1
  ! is_docked "$found" && is_viewable "$found"
}
docked_now() {
  local found
  found=$(xdotool search --name "$icon_name" | head -n1) || return 1
  is_docked "$found"
}
window_name='^QUIBEX ZUD#2$'

# The window is centred on the 1024 × 768 screen of with-xvfb.sh.
window_x=$(( (1024 - 350) / 2 ))
window_y=$(( (768 - 368) / 2 ))
# A point of the window in its own coordinates, on the screen.
at() { echo "$((window_x + $1)) $((window_y + $2))"; }
click_at() { xdotool mousemove $(at "$1" "$2") && sleep 0.2 && xdotool click 1; }
# Whether the window's top-left corner is at root position X Y.
window_at() {
  local geometry
  geometry=$(xwininfo -id "$window" 2>/dev/null) || return 1
  [ "$(echo "$geometry" | sed -n 's/^ *Absolute upper-left X: *//p')" = "$1" ] \
    && [ "$(echo "$geometry" | sed -n 's/^ *Absolute upper-left Y: *//p')" = "$2" ]
}

# Starts the disk in $work with the given sound choice and waits for its window.
start_disk() {
  cp "$1" "$work/data.bin"
  (cd "$work" && exec env MUSICDISK_AUDIO="$3" MUSICDISK_MESSAGEBOX=log "$2" \
    >"$work/out.txt" 2>"$work/err.txt") &
  pid=$!
  wait_for 150 xdotool search --name "$window_name" || fail "no window"
  window=$(xdotool search --name "$window_name" | head -n1)
  wait_for 100 is_viewable "$window" || fail "window not shown"
}

# Waits (up to ten seconds) for the disk to end; its exit status goes to
# $status (no command substitution: only this shell can wait for the disk).
wait_for_disk_end() {
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  wait "$pid"
  status=$?
  pid=""
}

# Minimises the window to the tray and brings it back in hidden mode with
# three right clicks on the icon.
open_hidden_mode() {
  click_at 319 160
  wait_for 50 is_unmapped "$window" || fail "window still mapped after minimise"
  wait_for 50 xdotool search --name "$icon_name" || fail "no tray icon"
  local icon
  icon=$(xdotool search --name "$icon_name" | head -n1)
  sleep 0.3
  for _ in 1 2 3; do
    xdotool mousemove --window "$icon" 5 5 click 3
    sleep 0.3
  done
  wait_for 50 is_viewable "$window" || fail "window not back after three right clicks"
}

# Waits for the player's window to show and for a first second of music, not
# silent, in the WAV capture MUSIC (read with e2e_x_helper HELPER); sets window.
wait_for_window_and_music() {
  local helper=$1 music=$2
  wait_for 150 xdotool search --name "$window_name" || fail "no window"
  window=$(xdotool search --name "$window_name" | head -n1)
  wait_for 100 is_viewable "$window" || fail "window not shown"
  wait_for 150 sh -c "[ \$('$helper' wav-frames '$music' 2>/dev/null || echo 0) -gt 44100 ]" \
    || fail "no second of music captured"
  [ "$("$helper" wav-peak "$music" 0 44100)" -gt 500 ] || fail "the first second is silent"
}
