# Shared by the session-bus scripts (sourced after e2e_common.sh): a private
# dbus-daemon for the test, a check for the clients, and the player's name.
bus_pid=""
watcher_pid=""
holder_pid=""
bus_finish() {
  [ -n "$watcher_pid" ] && kill "$watcher_pid" 2>/dev/null
  [ -n "$holder_pid" ] && kill "$holder_pid" 2>/dev/null
  [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null
  finish
}
trap bus_finish EXIT

player=org.mpris.MediaPlayer2.musicdisk
player_path=/org/mpris/MediaPlayer2

# Exits with 77 (skipped) and a line naming what is missing.
need_commands() {
  for command in "$@"; do
    command -v "$command" >/dev/null 2>&1 || { echo "SKIP: $command is not installed"; exit 77; }
  done
}

# Starts a session bus of our own; its address goes to the environment.
start_bus() {
  local info
  info=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || fail "dbus-daemon did not start"
  DBUS_SESSION_BUS_ADDRESS=$(echo "$info" | sed -n 1p)
  bus_pid=$(echo "$info" | sed -n 2p)
  export DBUS_SESSION_BUS_ADDRESS
}

stop_bus() {
  kill "$bus_pid" 2>/dev/null
  bus_pid=""
}

player_listed() { playerctl -l 2>/dev/null | grep -qx musicdisk; }
meta() { playerctl -p musicdisk metadata "$1" 2>/dev/null; }
status_is() { [ "$(playerctl -p musicdisk status 2>/dev/null)" = "$1" ]; }
