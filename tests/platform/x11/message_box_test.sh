#!/usr/bin/env bash
# The message-box dialog on the display of with-xvfb.sh: it appears with its
# caption as title, stays until OK is clicked, then the program goes on.
# Usage: message_box_test.sh PROBE
set -euo pipefail

probe="$1"
out=$(mktemp)
probe_pid=""
cleanup() {
  [ -n "$probe_pid" ] && kill "$probe_pid" 2>/dev/null || true
  rm -f "$out"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; cat "$out" >&2; exit 1; }

"$probe" message >"$out" 2>"$out.err" &
probe_pid=$!
box=""
for _ in $(seq 1 100); do
  box=$(xdotool search --name '^erorr$' 2>/dev/null | head -n 1 || true)
  [ -n "$box" ] && break
  sleep 0.05
done
[ -n "$box" ] || fail "no dialog titled erorr"
grep -q '^erorr: inge hittad' "$out.err" || fail "text not echoed on stderr"
xprop -id "$box" _NET_WM_NAME | grep -q '"erorr"' || fail "no UTF-8 title"
sleep 0.3
grep -q dismissed "$out" && fail "dialog did not wait"

# The OK button sits centred at the bottom of the dialog.
eval "$(xdotool getwindowgeometry --shell "$box")"
xdotool mousemove --window "$box" $((WIDTH / 2)) $((HEIGHT - 20)) click 1
for _ in $(seq 1 100); do
  grep -q dismissed "$out" && break
  sleep 0.05
done
grep -q dismissed "$out" || fail "OK did not close the dialog"
wait "$probe_pid"
probe_pid=""
rm -f "$out.err"
echo "message box: all checks passed"
