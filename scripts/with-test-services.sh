#!/usr/bin/env bash
# Runs a command with a private virtual display (Xvfb) and a private PulseAudio server
# whose default sink "ci" is a null sink that tests can record from ("ci.monitor").
# Both are stopped afterwards, whatever the command's outcome.
set -uo pipefail

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    XDG_RUNTIME_DIR="$work/runtime" pulseaudio --kill 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
export ZIRPEL_TEST_SOUND_SERVER="$(cd "$(dirname "$0")" && pwd)/test-sound-server.sh"
"$ZIRPEL_TEST_SOUND_SERVER" start || echo "warning: PulseAudio did not start; tests that listen will fail" >&2

Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp -noreset 5>"$work/displayfd" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 500); do [ -s "$work/displayfd" ] && break; sleep 0.01; done
export DISPLAY=":$(cat "$work/displayfd")"
export ZIRPEL_TEST_SINK=ci

"$@"
