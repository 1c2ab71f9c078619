#!/usr/bin/env bash
# The message-box dialog on the display of with-xvfb.sh: it appears with its
# caption as title, stays until OK is clicked, then the program goes on. At
# MUSICDISK_SCALE=2 it is twice as large, its pixels exactly the scale-1
# dialog's magnified, and only the magnified OK button closes it. A refused
# MUSICDISK_SCALE leaves it at scale 1 and is said once a run.
# Usage: message_box_test.sh PROBE
set -euo pipefail

probe="$1"
work=$(mktemp -d)
out="$work/out"
probe_pid=""
cleanup() {
  [ -n "$probe_pid" ] && kill "$probe_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; cat "$out" >&2; exit 1; }
step() { echo "-- $*"; }

# Starts the probe's message box with the given environment (and `boxes`
# boxes in turn, 1 unless set); its window in $box.
open_box() {
  env "$@" "$probe" message "${boxes:-1}" >"$out" 2>"$out.err" &
  probe_pid=$!
  next_box
}
# Waits for the probe's next dialog (each box closes its window and its
# connection before the probe says dismissed); its window in $box.
next_box() {
  box=""
  for _ in $(seq 1 100); do
    box=$(xdotool search --name '^erorr$' 2>/dev/null | head -n 1 || true)
    [ -n "$box" ] && break
    sleep 0.05
  done
  [ -n "$box" ] || fail "no dialog titled erorr"
  sleep 0.3
  eval "$(xdotool getwindowgeometry --shell "$box")"
}
# Whether `count` dialogs (1 unless given) were dismissed, within $1 × 50 ms.
dismissed() {
  for _ in $(seq 1 "$1"); do
    [ "$(grep -c dismissed "$out")" -ge "${2:-1}" ] && return 0
    sleep 0.05
  done
  return 1
}
click_ok() {
  xdotool mousemove --window "$box" "$1" "$2" click 1
  dismissed 100 "${3:-1}" || fail "OK did not close the dialog (click at $1,$2 of ${WIDTH}x$HEIGHT)"
}
close_with_click() {
  click_ok "$@"
  wait "$probe_pid"
  probe_pid=""
}

step "scale 1: title, text on stderr, waits for OK"
open_box
grep -q '^erorr: inge hittad' "$out.err" || fail "text not echoed on stderr"
xprop -id "$box" _NET_WM_NAME | grep -q '"erorr"' || fail "no UTF-8 title"
! dismissed 1 || fail "dialog did not wait"
import -window "$box" "$work/one.png"
one_width=$WIDTH one_height=$HEIGHT
# The OK button sits centred at the bottom of the dialog.
close_with_click $((WIDTH / 2)) $((HEIGHT - 20))

step "scale 2: twice the size, the same pixels magnified"
open_box MUSICDISK_SCALE=2
[ "${WIDTH}x$HEIGHT" = "$((one_width * 2))x$((one_height * 2))" ] \
  || fail "dialog ${WIDTH}x$HEIGHT at scale 2, scale 1 was ${one_width}x$one_height"
import -window "$box" "$work/two.png"
convert "$work/one.png" -scale 200% "$work/one-magnified.png"
differing=$(compare -metric AE "$work/one-magnified.png" "$work/two.png" null: 2>&1) || true
[ "$differing" = 0 ] || fail "$differing pixels differ from the scale-1 dialog magnified"
step "scale 2: a click below the magnified button does nothing, one on it closes"
xdotool mousemove --window "$box" $((WIDTH / 2)) $((HEIGHT - 15)) click 1
! dismissed 6 || fail "a click below the magnified button closed the dialog"
close_with_click $((WIDTH / 2)) $((HEIGHT - 40))

step "a refused MUSICDISK_SCALE: scale 1, said in one line for a run with two boxes"
boxes=2 open_box MUSICDISK_SCALE=abc
[ "${WIDTH}x$HEIGHT" = "${one_width}x$one_height" ] || fail "dialog ${WIDTH}x$HEIGHT with a refused scale"
click_ok $((WIDTH / 2)) $((HEIGHT - 20)) 1
next_box
[ "${WIDTH}x$HEIGHT" = "${one_width}x$one_height" ] || fail "second dialog ${WIDTH}x$HEIGHT with a refused scale"
close_with_click $((WIDTH / 2)) $((HEIGHT - 20)) 2
[ "$(grep -c MUSICDISK_SCALE "$out.err")" = 1 ] || fail "stderr: $(cat "$out.err")"
echo "message box: all checks passed"
