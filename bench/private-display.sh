# shellcheck shell=bash
# Sourced by the measuring scripts under bench/: a scratch folder ($work) and
# the process ids to stop on exit (`helpers`), both cleaned up by an EXIT
# trap, and a private Xvfb for each measurement, with a tray host when asked.
work=$(mktemp -d)
helpers=()
cleanup() {
  for p in "${helpers[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# start_display [tray|none] [ROOT_COLOUR]: starts Xvfb and, unless "none", a
# tray host; sets DISPLAY, xvfb_pid and tray_pid (empty without a tray host);
# paints the root window ROOT_COLOUR when one is given.
#
# Xvfb draws the pointer in software. While a pointer shape is on screen the
# server adds the area of every drawing request, on any window, to a region it
# keeps for that pointer: each request then also costs a union with all that
# was drawn before (for our shaped window some 23,000 instructions, three
# times the request itself). Whether a program pays this depends on where the
# pointer happens to rest: a window opened under it (ours, centred where Xvfb
# puts the pointer) shows its own pointer shape, one opened elsewhere leaves
# the blank root pointer. Desktops draw the pointer in hardware or in the
# compositor, so every display here starts with -nocursor and no program is
# charged for it.
start_display() {
  local file="$work/display"
  : > "$file"
  Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp -noreset -nocursor 5>"$file" >/dev/null 2>&1 &
  xvfb_pid=$!
  helpers+=("$xvfb_pid")
  for _ in $(seq 1 200); do [ -s "$file" ] && break; sleep 0.025; done
  export DISPLAY=":$(head -n1 "$file" | tr -d '[:space:]')"
  for _ in $(seq 1 200); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.025; done
  [ -n "${2:-}" ] && xsetroot -solid "$2"
  tray_pid=""
  if [ "${1:-tray}" != none ]; then
    trayer --edge bottom --align right --widthtype request --height 24 \
      --SetDockType false --SetPartialStrut false >/dev/null 2>&1 &
    tray_pid=$!
    helpers+=("$tray_pid")
  fi
  sleep 0.3
}

stop_display() {
  # shellcheck disable=SC2086 # no tray host: tray_pid is empty and left out
  kill $tray_pid "$xvfb_pid" 2>/dev/null || true
  # shellcheck disable=SC2086
  wait $tray_pid "$xvfb_pid" 2>/dev/null || true
}
