#!/usr/bin/env bash
# Starts or stops the private test PipeWire daemon whose runtime folder is
# ZIRPEL_TEST_PIPEWIRE_DIR: pipewire with WirePlumber (on a private session bus) and a null
# sink "ci" as its default sink. Tests use it to take the daemon away and bring it back;
# clients reach it with PIPEWIRE_RUNTIME_DIR set to that folder.
set -uo pipefail
dir=${ZIRPEL_TEST_PIPEWIRE_DIR:?}
export XDG_RUNTIME_DIR="$dir" PIPEWIRE_RUNTIME_DIR="$dir"

running() { [ -f "$dir/$1.pid" ] && kill -0 "$(cat "$dir/$1.pid")" 2>/dev/null; }
stopone() {
    running "$1" || return 0
    local pid; pid=$(cat "$dir/$1.pid")
    kill "$pid" 2>/dev/null
    for _ in $(seq 500); do kill -0 "$pid" 2>/dev/null || break; sleep 0.01; done
    rm -f "$dir/$1.pid"
}

case "${1:-}" in
start)
    mkdir -p -m 700 "$dir"
    if ! running dbus; then
        dbus-daemon --session --fork --print-address=1 --print-pid=3 >"$dir/bus" 3>"$dir/dbus.pid" 2>/dev/null || exit 1
    fi
    export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$dir/bus")
    pipewire >>"$dir/pipewire.log" 2>&1 &
    echo $! >"$dir/pipewire.pid"
    for _ in $(seq 500); do pw-cli info 0 >/dev/null 2>&1 && break; sleep 0.01; done
    pw-cli info 0 >/dev/null 2>&1 || exit 1
    # WirePlumber links streams to the default sink.
    wireplumber >>"$dir/wireplumber.log" 2>&1 &
    echo $! >"$dir/wireplumber.pid"
    for _ in $(seq 500); do pw-cli ls Client 2>/dev/null | grep -q WirePlumber && break; sleep 0.01; done
    pw-cli create-node adapter '{ factory.name=support.null-audio-sink node.name=ci media.class=Audio/Sink
        audio.position=[FL FR] object.linger=true audio.rate=48000 }' >/dev/null || exit 1
    for _ in $(seq 500); do wpctl status 2>/dev/null | grep -q '\*.*ci ' && break; sleep 0.01; done
    wpctl status 2>/dev/null | grep -q '\*.*ci ' || exit 1
    ;;
stop)
    stopone wireplumber
    stopone pipewire
    ;;
stop-all)
    stopone wireplumber
    stopone pipewire
    stopone dbus
    ;;
*)
    echo "usage: $0 start|stop|stop-all" >&2
    exit 2
    ;;
esac
