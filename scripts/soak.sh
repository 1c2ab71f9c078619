#!/usr/bin/env bash
# Soak run of the music disk on a private Xvfb (no tray host, so minimising
# shows the stand-in icon): random clicks on every button but quit, minimise
# and restore, hidden mode through three right clicks on the icon, extraction
# through the panel, right-button drags of the window and moves of it from
# outside (xdotool windowmove). Every 10 s it samples the resident size, open
# files, threads and processor use.
# Fails on a crash, on resident growth beyond the build's limit after the
# first minute, or on a stuck state (the window or the icon not appearing when
# they should).
# Not part of the tests. Usage: scripts/soak.sh SECONDS [BUILD_DIR]
#   BUILD_DIR (default build-release) holds a build with musicdisk and the disk
#   (content/data.bin). The growth limit follows its CMakeCache.txt: 2 MB for
#   an optimised build, 4 MB for a Debug build, 48 MB for a sanitizer build,
#   whose allocator keeps freed blocks in quarantine (capped here at 16 MB
#   unless ASAN_OPTIONS says otherwise) and its shadow memory grows with them.
#   SOAK_GROWTH_LIMIT_KB sets another limit. SOAK_NO_DRAG=1 leaves the drags
#   and moves out.
set -euo pipefail
if [ $# -lt 1 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
  echo "usage: $0 SECONDS [BUILD_DIR]" >&2
  exit 2
fi
here=$(dirname "$(realpath "$0")")
source_dir=$(realpath "$here/..")
build=$(realpath "${2:-$source_dir/build-release}")
[ -x "$build/src/app/musicdisk" ] && [ -f "$build/content/data.bin" ] \
  || { echo "no musicdisk or content/data.bin in $build" >&2; exit 2; }

# The growth limit by build type (kB).
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt" 2>/dev/null | head -n1; }
build_type=$(cache_value CMAKE_BUILD_TYPE)
if [ "$(cache_value MUSICDISK_SANITIZE)" = ON ] || [ "$(cache_value MUSICDISK_TSAN)" = ON ]; then
  kind="sanitizer ($build_type)" limit_kb=49152
  export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16}
elif [ "$build_type" = Debug ]; then
  kind=Debug limit_kb=4096
else
  kind=${build_type:-unknown} limit_kb=2048
fi
limit_kb=${SOAK_GROWTH_LIMIT_KB:-$limit_kb}
echo "soak: $kind build, growth limit $limit_kb kB"

exec "$source_dir/tests/support/with-xvfb.sh" --root '#3060a0' -- bash -c '
set -uo pipefail
seconds=$1 program=$2 disk=$3 no_drag=$5 growth_limit_kb=$6
source "$4/tests/e2e/e2e_common.sh"
sample_every=10

start_disk "$disk" "$program" null
echo "soak: pid $pid, $seconds s"

# The window can be dragged: its place is read before every click.
locate() {
  local geometry
  geometry=$(xwininfo -id "$window" 2>/dev/null) || return 1
  window_x=$(echo "$geometry" | sed -n "s/^ *Absolute upper-left X: *//p")
  window_y=$(echo "$geometry" | sed -n "s/^ *Absolute upper-left Y: *//p")
}
alive() { kill -0 "$pid" 2>/dev/null || fail "the program ended (crash?)"; }
stuck() { tail -n 5 "$work/actions" >&2; locate; echo "window at $window_x,$window_y" >&2; fail "stuck: $*"; }
icon_window() { xdotool search --name "$icon_name" 2>/dev/null | head -n1; }
press() { on_screen "$1" "$2" && click_at "$1" "$2"; }

minimise() {
  press 319 160
  wait_for 100 is_unmapped "$window" || stuck "the window stays after minimise"
  wait_for 100 xdotool search --name "$icon_name" || stuck "no icon after minimise"
  sleep 0.3
  icon=$(icon_window)
}
restore_left() {
  xdotool mousemove --window "$icon" 5 5 click 1
  wait_for 100 is_viewable "$window" || stuck "the window does not come back"
}
hidden_mode() {
  minimise
  for _ in 1 2 3; do
    xdotool mousemove --window "$icon" 5 5 click 3
    sleep 0.3
  done
  wait_for 100 is_viewable "$window" || stuck "the window does not come back in hidden mode"
  sleep 2
  # Back to the player: minimise and restore.
  minimise
  restore_left
}
# A window point on the screen (a drag may have left part of it outside).
on_screen() {
  locate || return 1
  local px=$((window_x + $1)) py=$((window_y + $2))
  [ "$px" -ge 0 ] && [ "$px" -lt 1024 ] && [ "$py" -ge 0 ] && [ "$py" -lt 768 ]
}
# A right-button drag from window point X Y by DX DY, in steps of at most
# 8 pixels as a hand makes it (a jump that leaves the shape of the window is
# not seen by it, and the drag then goes on until a release over the window).
drag_from() {
  local x=$1 y=$2 dx=$3 dy=$4 steps step_x step_y
  steps=$(( (${dx#-} > ${dy#-} ? ${dx#-} : ${dy#-}) / 8 + 1 ))
  xdotool mousemove $(at "$x" "$y") mousedown 3
  for step in $(seq 1 "$steps"); do
    step_x=$((dx * step / steps - dx * (step - 1) / steps))
    step_y=$((dy * step / steps - dy * (step - 1) / steps))
    xdotool mousemove_relative -- "$step_x" "$step_y"
    sleep 0.02
  done
  sleep 0.1
  xdotool mouseup 3
  sleep 0.3
}
# Drags by the title area by up to 100 pixels, kept so the window stays on
# the screen.
drag() {
  on_screen 175 60 || return 0
  local dx=$((RANDOM % 200 - 100)) dy=$((RANDOM % 160 - 80))
  [ $((window_x + dx)) -ge 0 ] || dx=$((-window_x))
  [ $((window_x + dx)) -le 674 ] || dx=$((674 - window_x))
  [ $((window_y + dy)) -ge 0 ] || dy=$((-window_y))
  [ $((window_y + dy)) -le 400 ] || dy=$((400 - window_y))
  drag_from 175 60 "$dx" "$dy"
  locate
  echo "$(( $(date +%s) - start )) dragged by $dx,$dy to $window_x,$window_y" >> "$work/actions"
}
# A move from outside, as the keyboard move of a window manager or another
# program makes it.
move_from_outside() {
  is_viewable "$window" || return 0
  xdotool windowmove "$window" $((RANDOM % 675)) $((RANDOM % 401))
  sleep 0.3
}

# Each action is logged (with the time) for the report of a failure.
action() {
  local choice=$((RANDOM % 11))
  # A window pushed partly off the screen (drags add up) is put back, as a
  # user would, so that every button stays in reach.
  if is_viewable "$window" && locate \
    && { [ "$window_x" -lt 0 ] || [ "$window_x" -gt 674 ] || [ "$window_y" -lt 0 ] || [ "$window_y" -gt 400 ]; }; then
    echo "$(( $(date +%s) - start )) window at $window_x,$window_y moved back" >> "$work/actions"
    xdotool windowmove "$window" 337 200
    sleep 0.3
  fi
  echo "$(( $(date +%s) - start )) action $choice" >> "$work/actions"
  case $choice in
    0) press 104 163 ;; # previous
    1) press 104 185 ;; # stop
    2) press 105 202 ;; # play
    3 | 4) press 109 221 ;; # next
    5) press 169 287 ;; # the panel: extraction
    6) [ -n "$no_drag" ] || drag ;;
    7) on_screen 319 160 && { minimise; sleep 0.5; restore_left; } ;;
    8) on_screen 319 160 && hidden_mode ;;
    9) on_screen 0 0 && xdotool mousemove $(at $((RANDOM % 350)) $((RANDOM % 368))) ;;
    10) [ -n "$no_drag" ] || move_from_outside ;;
  esac
}

ticks=$(getconf CLK_TCK)
sample() {
  local status stat rss threads files cpu_ticks
  status=$(cat "/proc/$pid/status") || fail "the program ended (crash?)"
  read -r -a stat < "/proc/$pid/stat"
  rss=$(echo "$status" | awk "/^VmRSS:/ { print \$2 }")
  threads=$(echo "$status" | awk "/^Threads:/ { print \$2 }")
  files=$(ls "/proc/$pid/fd" | wc -l)
  cpu_ticks=$((stat[13] + stat[14]))
  echo "$rss $threads $files $cpu_ticks"
}

start=$(date +%s)
read -r rss threads files cpu_before < <(sample)
last_sample=$start
baseline=""
peak=0
: > "$work/samples"
printf "%6s %9s %7s %5s %6s\n" "t/s" "RSS/kB" "threads" "files" "cpu%"
while [ $(( $(date +%s) - start )) -lt "$seconds" ]; do
  alive
  action
  alive
  sleep "0.$((RANDOM % 7 + 2))"
  now=$(date +%s)
  if [ $((now - last_sample)) -ge "$sample_every" ]; then
    read -r rss threads files cpu_now < <(sample)
    cpu=$(awk -v d=$((cpu_now - cpu_before)) -v t="$ticks" -v s=$((now - last_sample)) "BEGIN { printf \"%.1f\", 100 * d / t / s }")
    cpu_before=$cpu_now
    last_sample=$now
    printf "%6d %9d %7d %5d %6s\n" $((now - start)) "$rss" "$threads" "$files" "$cpu"
    echo "$((now - start)) $rss $threads $files $cpu" >> "$work/samples"
    if [ $((now - start)) -ge 60 ]; then
      [ -n "$baseline" ] || baseline=$rss
      [ "$rss" -gt "$peak" ] && peak=$rss
      [ $((rss - baseline)) -le "$growth_limit_kb" ] \
        || fail "resident size grew by $((rss - baseline)) kB after the first minute ($baseline -> $rss kB)"
    fi
  fi
done
alive
awk -v base="${baseline:-0}" -v peak="$peak" "
  { n++; cpu += \$5; if (\$3 > threads) threads = \$3; if (\$4 > files) files = \$4
    if (n == 1 || \$4 < lowfiles) lowfiles = \$4 }
  END { printf \"soak passed: %d samples; RSS after the first minute %d kB, at most %d kB (+%d kB); \", n, base, peak, peak - base
        printf \"threads at most %d; open files %d..%d; processor %.1f %% on average\\n\", threads, lowfiles, files, cpu / n }
" "$work/samples"
awk "
  BEGIN { split(\"previous stop play next next panel drag minimise-and-restore hidden-mode pointer-move move-from-outside\", name, \" \") }
  / action / { count[name[\$3 + 1]]++ }
  / moved back/ { count[\"moved-back\"]++ }
  END { printf \"actions:\"; for (n in count) printf \" %s %d\", n, count[n]; printf \"\\n\" }
" "$work/actions"
' _ "$1" "$build/src/app/musicdisk" "$build/content/data.bin" "$source_dir" "${SOAK_NO_DRAG:-}" "$limit_kb"
