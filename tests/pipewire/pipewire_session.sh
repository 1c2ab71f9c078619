# A private PipeWire session with no sound card (sourced): session bus,
# pipewire, wireplumber, pipewire-pulse, a 44100 Hz null sink as the default,
# and the ALSA default device routed to PipeWire by an .asoundrc in a
# temporary HOME. Needs $work, fail and wait_for (e2e_common.sh).

pipewire_pids=()
pipewire_dbus_pid=""

# Prints why the session cannot run here (a missing package), or nothing.
pipewire_missing() {
  local tool
  for tool in pipewire wireplumber pipewire-pulse pw-cli pw-record pw-dump pw-metadata dbus-daemon; do
    if ! command -v "$tool" >/dev/null; then
      echo "$tool missing (packages pipewire pipewire-bin pipewire-pulse wireplumber dbus)"
      return
    fi
  done
  if ! ls /usr/lib/*/alsa-lib/libasound_module_pcm_pipewire.so >/dev/null 2>&1; then
    echo "the ALSA plugin for PipeWire is missing (package pipewire-alsa)"
  fi
}

pipewire_start() {
  export XDG_RUNTIME_DIR="$work/runtime" HOME="$work/home"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  mkdir -p "$HOME"
  export XDG_CONFIG_HOME="$HOME/.config" XDG_STATE_HOME="$HOME/.state" XDG_DATA_HOME="$HOME/.local/share"
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
  pipewire_dbus_pid=$(dbus-daemon --session --fork --address="$DBUS_SESSION_BUS_ADDRESS" --print-pid=1) \
    || fail "no session bus"
  pipewire >"$work/pipewire.log" 2>&1 &
  pipewire_pids+=($!)
  wait_for 50 pw-cli info 0 || fail "pipewire did not start"
  wireplumber >"$work/wireplumber.log" 2>&1 &
  pipewire_pids+=($!)
  pipewire-pulse >"$work/pipewire-pulse.log" 2>&1 &
  pipewire_pids+=($!)
  # The sink and the graph run at the program's rate: nothing is resampled.
  pw-cli create-node adapter '{ factory.name=support.null-audio-sink node.name=test_sink
    media.class=Audio/Sink object.linger=true audio.position=[FL FR] audio.rate=44100 }' >/dev/null \
    || fail "cannot create the null sink"
  pw-metadata -n settings 0 clock.force-rate 44100 >/dev/null 2>&1
  wait_for 50 sh -c 'pw-metadata 0 default.audio.sink | grep -q test_sink' || fail "the null sink is not the default"
  printf 'pcm.!default { type pipewire }\nctl.!default { type pipewire }\n' >"$HOME/.asoundrc"
}

# Records what reaches the null sink into FILE (16-bit stereo, 44100 Hz) until
# pipewire_stop_recording; sets pipewire_record_pid.
pipewire_record() {
  pw-record --target test_sink -P '{ stream.capture.sink=true }' --rate 44100 --channels 2 --format s16 \
    "$1" >"$work/pw-record.log" 2>&1 &
  pipewire_record_pid=$!
  pipewire_pids+=($pipewire_record_pid)
  wait_for 50 sh -c "pw-cli ls Node | grep -q 'node.name = \"pw-record\"'" || fail "pw-record did not start"
}

pipewire_stop_recording() {
  kill -INT "$pipewire_record_pid" 2>/dev/null
  wait "$pipewire_record_pid" 2>/dev/null
}

# The application name, media role and class of the stream whose node is NAME.
pipewire_stream_properties() {
  pw-dump | python3 -c '
import json, sys
for o in json.load(sys.stdin):
    p = o.get("info", {}).get("props", {}) or {}
    if p.get("node.name") == sys.argv[1]:
        print(p.get("application.name"), p.get("media.role"), p.get("media.class"))
' "$1"
}

pipewire_stop() {
  local i
  for ((i = ${#pipewire_pids[@]} - 1; i >= 0; i--)); do kill "${pipewire_pids[$i]}" 2>/dev/null; done
  for i in "${pipewire_pids[@]}"; do wait "$i" 2>/dev/null; done
  pipewire_pids=()
  [ -n "$pipewire_dbus_pid" ] && kill "$pipewire_dbus_pid" 2>/dev/null
  pipewire_dbus_pid=""
}
