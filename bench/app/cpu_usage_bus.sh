#!/usr/bin/env bash
# The whole-process processor time of the disk (bench/app/cpu_usage.sh) with
# no session bus, and connected to an idle private session bus, where it
# serves its media player. The two medians should not differ measurably.
# Usage: bench/app/cpu_usage_bus.sh BUILD_DIR [SECONDS] [RUNS]
set -euo pipefail
here=$(dirname "$(realpath "$0")")
build=$1
seconds=${2:-20}
runs=${3:-5}
bus_pid=""
trap '[ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null || true' EXIT

echo "== without a session bus"
env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR=/nonexistent "$here/cpu_usage.sh" "$build" "$seconds" "$runs"

echo "== connected to an idle private session bus"
info=$(dbus-daemon --session --fork --print-address=1 --print-pid=1)
bus_pid=$(echo "$info" | sed -n 2p)
DBUS_SESSION_BUS_ADDRESS=$(echo "$info" | sed -n 1p) "$here/cpu_usage.sh" "$build" "$seconds" "$runs"
