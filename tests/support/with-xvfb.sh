#!/usr/bin/env bash
# Runs a command on a private Xvfb display (and, with --tray, a tray host), then
# stops them. Usage: with-xvfb.sh [--tray] [--root COLOUR] [--size WxH] -- command args...
set -euo pipefail

tray=0
root_colour=""
size=1024x768
while [ $# -gt 0 ]; do
  case "$1" in
    --tray) tray=1; shift ;;
    --root) root_colour="$2"; shift 2 ;;
    --size) size="$2"; shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done

displayfile=$(mktemp)
Xvfb -displayfd 5 -screen 0 "${size}x24" -nolisten tcp -noreset 5>"$displayfile" >/dev/null 2>&1 &
xvfb_pid=$!
tray_pid=""
cleanup() {
  [ -n "$tray_pid" ] && kill "$tray_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  rm -f "$displayfile"
}
trap cleanup EXIT

for _ in $(seq 1 200); do
  if [ -s "$displayfile" ]; then break; fi
  sleep 0.025
done
display_number=$(head -n1 "$displayfile" | tr -d '[:space:]')
if [ -z "$display_number" ]; then
  echo "with-xvfb: Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=":$display_number"
for _ in $(seq 1 200); do
  if xdpyinfo >/dev/null 2>&1; then break; fi
  sleep 0.025
done

if [ -n "$root_colour" ]; then
  xsetroot -solid "$root_colour"
fi

if [ "$tray" -eq 1 ]; then
  trayer --edge bottom --align right --widthtype request --height 24 \
    --SetDockType false --SetPartialStrut false >/dev/null 2>&1 &
  tray_pid=$!
  sleep 0.3
fi

set +e
"$@"
status=$?
set -e
exit $status
