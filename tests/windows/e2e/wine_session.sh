# Sourced by the Wine end-to-end scripts: a private Xvfb with trayer, and a
# fresh Wine prefix with its own wineserver, all started here
# and stopped by process id when the script ends. Needs $work (a folder the
# caller removes) and the functions fail and wait_for; sets DISPLAY,
# WINEPREFIX and root_colour.
root_colour="#ff00ff" # found in no pixel of the skin: where it shows, the window is not

missing=""
for needed_tool in wine wineserver wineboot Xvfb trayer xdotool xwininfo xsetroot python3; do
  command -v "$needed_tool" >/dev/null 2>&1 || missing="$missing $needed_tool"
done
if [ -n "$missing" ]; then
  echo "SKIP: missing$missing"
  exit 77
fi

session_pids=()
wineserver_pid=""
stop_session() {
  # The prefix's own processes end with its server; the desktop's programs by pid.
  if [ -n "$wineserver_pid" ]; then
    WINEPREFIX="$WINEPREFIX" wineserver -k 2>/dev/null
    for _ in $(seq 1 50); do kill -0 "$wineserver_pid" 2>/dev/null || break; sleep 0.1; done
    kill "$wineserver_pid" 2>/dev/null
  fi
  local index
  for ((index = ${#session_pids[@]} - 1; index >= 0; index--)); do
    kill "${session_pids[$index]}" 2>/dev/null
    wait "${session_pids[$index]}" 2>/dev/null
  done
}

start_session() {
  Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp -noreset -nocursor 5>"$work/display" >/dev/null 2>&1 &
  session_pids+=($!)
  wait_for 100 test -s "$work/display" || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$work/display" | tr -d '[:space:]')"
  wait_for 100 xwininfo -root || fail "display $DISPLAY does not answer"
  xsetroot -solid "$root_colour"
  # No window manager: under openbox (trayer framed, or as its dock) the
  # clicks on Wine's docked icon mostly never reach it.
  trayer --edge bottom --align right --widthtype request --height 24 \
    --SetDockType false --SetPartialStrut false >/dev/null 2>&1 &
  session_pids+=($!)

  export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
  # No sound daemon: the program captures its sound into WAV files.
  export XDG_CONFIG_HOME="$work/config"
  mkdir -p "$XDG_CONFIG_HOME/alsa"
  echo 'pcm.!default { type null }' >"$XDG_CONFIG_HOME/alsa/asoundrc"
  mkdir -p "$WINEPREFIX"
  wineserver -f -p >/dev/null 2>&1 &
  wineserver_pid=$!
  session_pids+=("$wineserver_pid")
  wineboot -i >/dev/null 2>&1 || fail "wineboot failed"
  wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /d alsa /f >/dev/null 2>&1
}
