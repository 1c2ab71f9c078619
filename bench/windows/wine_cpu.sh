#!/usr/bin/env bash
# Processor time of the disk playing its first tune for 20 seconds: the
# Windows build under Wine (musicdisk.exe, the wineserver, and every other
# process of the prefix: Wine's desktop and tray, its services) against the
# Linux build, both on a private Xvfb with trayer, sound to the
# null sink (paced in real time), after 3 seconds to settle.
# Usage: bench/windows/wine_cpu.sh MUSICDISK.EXE LINUX_MUSICDISK DATA.BIN [SECONDS]
set -uo pipefail
exe=$(realpath "$1")
linux_program=$(realpath "$2")
disk=$(realpath "$3")
seconds=${4:-20}
here=$(dirname "$0")
source "$here/../../tests/e2e/e2e_common.sh"
source "$here/../../tests/windows/e2e/wine_session.sh"
trap 'stop_session; finish' EXIT

ticks_per_second=$(getconf CLK_TCK)
# User and system ticks of one process (0 when it is gone).
ticks_of() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }
# The processes of the prefix (their environment names it), the server included.
prefix_pids() {
  local entry
  for entry in /proc/[0-9]*; do
    tr '\0' '\n' <"$entry/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && basename "$entry"
  done 2>/dev/null
  echo "$wineserver_pid"
}
sum_ticks() { local total=0 p; for p in "$@"; do total=$((total + $(ticks_of "$p"))); done; echo "$total"; }
percent() { awk -v t="$1" -v s="$seconds" -v h="$ticks_per_second" 'BEGIN { printf "%.1f", 100 * t / h / s }'; }

start_session
mkdir -p "$work/run"
cp "$disk" "$work/run/data.bin"

(cd "$work/run" && exec env MUSICDISK_AUDIO=null MUSICDISK_TRANSLUCENCY=snapshot wine "$exe" >/dev/null 2>&1) &
pid=$!
wait_for 300 xdotool search --name "$window_name" || fail "no window from $exe"
sleep 3
mapfile -t pids < <(prefix_pids | sort -u)
program_pid=$(for p in "${pids[@]}"; do tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null | grep -q 'musicdisk\.exe' && echo "$p"; done 2>/dev/null | head -n1)
[ -n "$program_pid" ] || fail "musicdisk.exe not found among the prefix's processes"
program_before=$(ticks_of "$program_pid")
server_before=$(ticks_of "$wineserver_pid")
all_before=$(sum_ticks "${pids[@]}")
sleep "$seconds"
program_ticks=$(( $(ticks_of "$program_pid") - program_before ))
server_ticks=$(( $(ticks_of "$wineserver_pid") - server_before ))
all_ticks=$(( $(sum_ticks "${pids[@]}") - all_before ))
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=""

(cd "$work/run" && exec env MUSICDISK_AUDIO=null MUSICDISK_SCALE=1 "$linux_program" "$work/run/data.bin" \
  >/dev/null 2>&1) &
pid=$!
wait_for 150 xdotool search --name "$window_name" || fail "no window from $linux_program"
sleep 3
linux_before=$(ticks_of "$pid")
sleep "$seconds"
linux_ticks=$(( $(ticks_of "$pid") - linux_before ))

echo "over $seconds s of play, processor time as % of one core:"
echo "  musicdisk.exe            $(percent "$program_ticks")"
echo "  wineserver               $(percent "$server_ticks")"
echo "  musicdisk.exe+wineserver $(percent $((program_ticks + server_ticks)))"
echo "  whole prefix             $(percent "$all_ticks")"
echo "  Linux musicdisk          $(percent "$linux_ticks")"
