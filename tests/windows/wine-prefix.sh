#!/bin/sh
# The Wine prefix the Windows tests run in, kept in the build tree.
#   wine-prefix.sh start PREFIX   make the prefix when it is missing and start
#                                 its wineserver, persistent until stop
#   wine-prefix.sh stop PREFIX    stop that wineserver (by its process id)
# The prefix is 64-bit only, without the Mono and Gecko installers; no display
# is used (console programs need none).
set -eu
action=$1
prefix=$2
pidfile=$prefix.wineserver.pid

export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
unset DISPLAY WAYLAND_DISPLAY

stop_server() {
    if [ -f "$pidfile" ]; then
        pid=$(cat "$pidfile")
        # The prefix's own programs (services, devices, the desktop) first:
        # they outlive a server that is only told to end, one set each run.
        # `wineserver -k` reaches only this prefix's processes.
        wineserver -k 2>/dev/null || true
        kill "$pid" 2>/dev/null || true
        # The server ends when its clients have; wait up to five seconds.
        for _ in $(seq 1 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "$pid" 2>/dev/null || true
        rm -f "$pidfile"
    fi
}

case "$action" in
start)
    command -v wine >/dev/null 2>&1 || {
        echo "wine-prefix: wine is not installed" >&2
        exit 1
    }
    stop_server
    mkdir -p "$prefix"
    # In the foreground (-f), so that the process id is the server's own.
    wineserver -f -p >/dev/null 2>&1 &
    echo $! >"$pidfile"
    if [ ! -f "$prefix/.made" ]; then
        wineboot -i >/dev/null 2>&1
        touch "$prefix/.made"
    fi
    # One program run to the end, so that the server has finished starting
    # and the prefix's services run before the first test starts its clock.
    wine reg query 'HKCU\Environment' >/dev/null 2>&1 || true
    ;;
stop)
    stop_server
    ;;
*)
    echo "usage: wine-prefix.sh start|stop PREFIX" >&2
    exit 2
    ;;
esac
