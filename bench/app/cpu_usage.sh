#!/usr/bin/env bash
# Side by side, in interleaved rounds: the processor time of the music disk
# playing its first tune (shown, minimised to the tray, and in hidden mode),
# of openmpt123 decoding the same
# module in real time (paced by pv, since nothing else here keeps time), and
# of Audacious with its skinned interface playing it (when Audacious is
# installed). Every program gets its own Xvfb; its X server's time is
# counted apart. Also the disk's window-shown time after exec and its peak
# and steady memory. Not part of the tests: figures from a busy machine mean
# little, so each round is printed and the medians and ranges are the result.
#
# Usage: bench/app/cpu_usage.sh BUILD_DIR [SECONDS] [ROUNDS]
#   BUILD_DIR holds musicdisk, mkdisk and the default disk (an optimised build
#   is what the figures should come from); SECONDS counted per program and
#   round (default 30), after a settling time; ROUNDS defaults to 5.
#   CPU_USAGE_BASELINE=DIR adds, in the same rounds, the musicdisk of another
#   build (DIR/src/app/musicdisk, on the same disk) as "baseline-normal": a
#   before-and-after comparison under the same load.
#   A floor is counted too when a C++ compiler and the Xlib headers are at
#   hand: present_floor.cpp, a window that only wakes every 10 ms and puts a
#   small rectangle, the least any program with a 10 ms timer that shows a
#   change on every tick costs here.
# Needs Xvfb, trayer, xdotool, x11-utils, openmpt123 and pv; Audacious
# (audacious, audacious-plugins) is optional.
set -euo pipefail
build=$(realpath "$1")
seconds=${2:-30}
rounds=${3:-5}
settle=3
here=$(dirname "$(realpath "$0")")
# $work, helpers stopped on exit, start_display and stop_display.
# shellcheck source=bench/private-display.sh
source "$here/../private-display.sh"

for tool in Xvfb trayer xdotool xwininfo openmpt123; do
  command -v "$tool" >/dev/null || { echo "cpu_usage: $tool is missing" >&2; exit 1; }
done
have_pv=0; command -v pv >/dev/null && have_pv=1
have_audacious=0; command -v audacious >/dev/null && have_audacious=1
have_floor=0
c++ -O2 -o "$work/present_floor" "$here/present_floor.cpp" -lX11 2>/dev/null && have_floor=1
ticks=$(getconf CLK_TCK)

cp "$build/content/data.bin" "$work/data.bin"
"$build/tools/mkdisk/mkdisk" unpack "$work/data.bin" "$work/unpacked" >/dev/null
# The build's list of the default disk's module entries (NAME=PATH, in play
# order, generated from content/default-disk.ini) names the first tune's entry.
first=$(head -n1 "$build/content/music-entries.txt" | cut -d= -f1)
module="$work/unpacked/$first"
[ -f "$module" ] || { echo "first tune $first not found in the disk" >&2; exit 1; }

# user + system clock ticks of a process so far.
cpu_ticks() {
  local stat
  read -r -a stat < "/proc/$1/stat"
  # Fields 14 and 15 (the name field has no spaces for these programs).
  echo $((stat[13] + stat[14]))
}

# Counts a running program and (when given) its X server for $seconds;
# appends "NAME PROGRAM% SERVER%" to the results.
count() {
  local name=$1 pid=$2 server=${3:-}
  local p0 s0=0 p1 s1=0
  p0=$(cpu_ticks "$pid"); [ -n "$server" ] && s0=$(cpu_ticks "$server")
  sleep "$seconds"
  p1=$(cpu_ticks "$pid"); [ -n "$server" ] && s1=$(cpu_ticks "$server")
  local server_share="-"
  [ -n "$server" ] && server_share=$(awk -v d=$((s1 - s0)) -v t="$ticks" -v s="$seconds" \
    'BEGIN { printf "%.3f", 100 * d / t / s }')
  awk -v n="$name" -v d=$((p1 - p0)) -v t="$ticks" -v s="$seconds" -v x="$server_share" \
    'BEGIN { printf "%s %.3f %s\n", n, 100 * d / t / s, x }' | tee -a "$work/results"
}

icon_name='Quibex zevuruvo#2$'

# The disk on its own display; with "minimised", minimised to its tray icon
# before counting; with "hidden", switched to hidden mode through the icon.
measure_disk() {
  local mode=$1 program=${2:-$build/src/app/musicdisk}
  start_display tray
  mkdir -p "$work/run"
  cp "$work/data.bin" "$work/run/data.bin"
  local started
  started=$(date +%s%N)
  (cd "$work/run" && exec env MUSICDISK_AUDIO=null MUSICDISK_MESSAGEBOX=log "$program" \
    >/dev/null 2>&1) &
  local pid=$!
  helpers+=("$pid")
  # Window shown: polled every 10 ms, so read it to that grain.
  local shown=""
  for _ in $(seq 1 500); do
    if xwininfo -name 'QUIBEX ZUD#2' 2>/dev/null | grep -q IsViewable; then
      shown=$(( ($(date +%s%N) - started) / 1000000 ))
      break
    fi
    sleep 0.01
  done
  sleep "$settle"
  if [ "$mode" = hidden ] || [ "$mode" = minimised ]; then
    local x=$(( (1024 - 350) / 2 )) y=$(( (768 - 368) / 2 ))
    xdotool mousemove $((x + 319)) $((y + 160)) && sleep 0.2 && xdotool click 1
    local icon=""
    for _ in $(seq 1 50); do
      icon=$(xdotool search --name "$icon_name" 2>/dev/null | head -n1) && [ -n "$icon" ] && break
      sleep 0.1
    done
    sleep 0.3
    if [ "$mode" = hidden ]; then
      for _ in 1 2 3; do xdotool mousemove --window "$icon" 5 5 click 3; sleep 0.3; done
    fi
    xdotool mousemove 0 0
    sleep "$settle"
  fi
  count "${3:-musicdisk}-$mode" "$pid" "$xvfb_pid"
  if [ "$mode" = normal ] && [ -z "${3:-}" ]; then
    awk -v shown="${shown:-?}" '/^VmHWM/ { peak = $2 } /^VmRSS/ { rss = $2 }
      END { printf "memory %.1f %.1f %s\n", peak / 1024, rss / 1024, shown }' "/proc/$pid/status" \
      | tee -a "$work/results"
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  stop_display
}

# run_on_display NAME COMMAND...: counts COMMAND and its own X server.
run_on_display() {
  local name=$1
  shift
  start_display tray
  "$@" >/dev/null 2>&1 &
  local pid=$!
  helpers+=("$pid")
  sleep "$settle"
  count "$name" "$pid" "$xvfb_pid"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  stop_display
}

measure_floor() {
  run_on_display floor "$work/present_floor"
}

measure_openmpt() {
  local length=$((settle + seconds + 5))
  openmpt123 -q --batch --stdout --samplerate 44100 --no-float --dither 0 --repeat -1 \
    --end-time "$length" --force "$module" 2>/dev/null > >(pv -q -L 176400 >/dev/null) &
  local pid=$!
  helpers+=("$pid")
  sleep "$settle"
  count openmpt123 "$pid"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# A private Audacious configuration: its Winamp-classic interface (with the
# analyser it shows by default), SDL output, the playlist repeated.
prepare_audacious() {
  local home="$work/audacious-home" registry
  mkdir -p "$home/.config/audacious"
  # A first, headless start writes the plugin registry, whose enabled flags are then set.
  HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 8 audacious -H >/dev/null 2>&1 || true
  registry="$home/.config/audacious/plugin-registry"
  [ -f "$registry" ] || { echo "cpu_usage: Audacious wrote no plugin registry" >&2; return 1; }
  awk '/^[a-z]+ \// { plugin = $2 }
    /^enabled / {
      if (plugin ~ /Output\/sdlout\.so$/ || plugin ~ /General\/skins\.so$/) $0 = "enabled 1"
      else if (plugin ~ /Output\// || plugin ~ /General\/(gtkui|qtui|skins-qt)\.so$/) $0 = "enabled 0"
    }
    { print }' "$registry" > "$registry.new" && mv "$registry.new" "$registry"
  printf '[audacious]\nrepeat=TRUE\n' > "$home/.config/audacious/config"
}

measure_audacious() {
  local home="$work/audacious-home"
  run_on_display audacious env HOME="$home" XDG_CONFIG_HOME="$home/.config" SDL_AUDIODRIVER=dummy \
    audacious -G "$module"
}

echo "first tune: $first; $seconds s counted per program, $rounds rounds; load now: $(cut -d' ' -f1-3 /proc/loadavg)"
[ "$have_pv" -eq 1 ] || echo "pv is missing: openmpt123 is left out"
[ "$have_audacious" -eq 1 ] || echo "Audacious is not installed: it is left out"
[ "$have_floor" -eq 1 ] || echo "no C++ compiler or Xlib headers: the floor is left out"
[ "$have_audacious" -eq 0 ] || prepare_audacious || have_audacious=0
: > "$work/results"
for round in $(seq 1 "$rounds"); do
  echo "round $round (program, its % of one core, its X server's %)"
  measure_disk normal
  measure_disk minimised
  measure_disk hidden
  [ -z "${CPU_USAGE_BASELINE:-}" ] || measure_disk normal "$CPU_USAGE_BASELINE/src/app/musicdisk" baseline
  [ "$have_pv" -eq 1 ] && measure_openmpt
  [ "$have_floor" -eq 1 ] && measure_floor
  [ "$have_audacious" -eq 1 ] && measure_audacious
done

echo
awk '
  function sort(values, n,    i, j, swap) {
    for (i = 2; i <= n; i++)
      for (j = i; j > 1 && values[j - 1] > values[j]; j--) { swap = values[j]; values[j] = values[j - 1]; values[j - 1] = swap }
  }
  function median(values, n) { sort(values, n); return n % 2 ? values[(n + 1) / 2] : (values[n / 2] + values[n / 2 + 1]) / 2 }
  function summary(label, values, n,    m) {
    m = median(values, n)
    printf "  %-28s median %6.2f %%  (%.2f .. %.2f)\n", label, m, values[1], values[n]
    return m
  }
  $1 == "memory" { m++; peak[m] = $2; steady[m] = $3; if ($4 != "?") { w++; shown[w] = $4 }; next }
  {
    name = $1; k = ++count[name]; names[name] = 1
    program[name, k] = $2
    if ($3 != "-") { server[name, k] = $3; total[name, k] = $2 + $3; hasServer[name] = 1 }
  }
  END {
    print "summary (% of one core, user + system)"
    split("musicdisk-normal musicdisk-minimised musicdisk-hidden baseline-normal openmpt123 audacious floor", order, " ")
    for (o = 1; o <= 7; o++) {
      name = order[o]
      if (!(name in names)) continue
      n = count[name]
      print name
      for (k = 1; k <= n; k++) v[k] = program[name, k]
      med[name] = summary("process", v, n)
      if (hasServer[name]) {
        for (k = 1; k <= n; k++) v[k] = server[name, k]
        summary("X server", v, n)
        for (k = 1; k <= n; k++) v[k] = total[name, k]
        both[name] = summary("process + X server", v, n)
      }
    }
    if (m > 0) {
      printf "musicdisk memory: peak RSS median %.1f MB, steady RSS median %.1f MB", median(peak, m), median(steady, m)
      if (w > 0) printf "; window shown %d ms after exec (median, polled every 10 ms)", median(shown, w)
      printf "\n"
    }
    print "ratios of medians"
    if (("musicdisk-normal" in med) && ("openmpt123" in med))
      printf "  musicdisk - openmpt123: %.2f points of one core\n", med["musicdisk-normal"] - med["openmpt123"]
    if (("musicdisk-minimised" in med) && ("openmpt123" in med))
      printf "  minimised musicdisk - openmpt123: %.2f points of one core\n", med["musicdisk-minimised"] - med["openmpt123"]
    if (("musicdisk-hidden" in both) && ("musicdisk-normal" in both) && both["musicdisk-normal"] > 0)
      printf "  hidden / normal (process + X server): %.2f\n", both["musicdisk-hidden"] / both["musicdisk-normal"]
    if (("baseline-normal" in both) && ("musicdisk-normal" in both) && both["baseline-normal"] > 0)
      printf "  musicdisk / baseline (process + X server): %.2f\n", both["musicdisk-normal"] / both["baseline-normal"]
    if (("audacious" in both) && ("musicdisk-normal" in both) && both["audacious"] > 0)
      printf "  musicdisk / Audacious (process + X server): %.2f\n", both["musicdisk-normal"] / both["audacious"]
    if (("floor" in both) && ("musicdisk-normal" in both))
      printf "  musicdisk - floor (process + X server): %.2f points of one core\n", both["musicdisk-normal"] - both["floor"]
  }' "$work/results"
