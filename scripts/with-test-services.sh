#!/usr/bin/env bash
# Runs a command with a private virtual display (Xvfb), a private PulseAudio server whose
# default sink "ci" is a null sink that tests can record from ("ci.monitor"), a private
# PipeWire daemon with a null sink "ci" of its own, and a private JACK server for MIDI.
# Both are stopped afterwards, whatever the command's outcome. When a service or a helper
# program the tests drive is missing, it says so and fails instead of running the command.
set -uo pipefail

fail() {
    echo "with-test-services: $*" >&2
    exit 1
}

for program in Xvfb xdotool xset setxkbmap pulseaudio pactl parecord jackd pipewire wireplumber pw-cli pw-record pw-link \
    wpctl dbus-daemon; do
    command -v "$program" >/dev/null || fail "$program is missing (scripts/install-deps.sh test installs it)"
done

work=$(mktemp -d)
xvfb_pid=""
jack_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    [ -n "$jack_pid" ] && kill "$jack_pid" 2>/dev/null && wait "$jack_pid" 2>/dev/null
    XDG_RUNTIME_DIR="$work/runtime" pulseaudio --kill 2>/dev/null
    ZIRPEL_TEST_PIPEWIRE_DIR="$work/pipewire" "$scripts/test-pipewire.sh" stop-all
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

scripts=$(cd "$(dirname "$0")" && pwd)
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
export ZIRPEL_TEST_SOUND_SERVER="$(cd "$(dirname "$0")" && pwd)/test-sound-server.sh"
"$ZIRPEL_TEST_SOUND_SERVER" start ||
    fail "the private PulseAudio server did not start (its log: $(cat "$XDG_RUNTIME_DIR/pulse.log" 2>/dev/null | tail -n 5))"

# A private PipeWire daemon beside it, with a null sink "ci" of its own, in its own runtime
# folder: a program reaches it only when PIPEWIRE_RUNTIME_DIR names that folder.
export ZIRPEL_TEST_PIPEWIRE_DIR="$work/pipewire" ZIRPEL_TEST_PIPEWIRE="$scripts/test-pipewire.sh"
"$ZIRPEL_TEST_PIPEWIRE" start ||
    fail "the private PipeWire daemon did not start (its log: $(tail -n 5 "$work/pipewire/pipewire.log" "$work/pipewire/wireplumber.log" 2>/dev/null))"

Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp -noreset 5>"$work/displayfd" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 500); do [ -s "$work/displayfd" ] && break; sleep 0.01; done
[ -s "$work/displayfd" ] || fail "the virtual display (Xvfb) did not start"
export DISPLAY=":$(cat "$work/displayfd")"
export ZIRPEL_TEST_SINK=ci

# A private JACK server with the dummy driver (no sound hardware) for the MIDI ports: 64
# frames a period at 48 kHz, so a MIDI event waits at most 1.3 ms for its period. Its cycles
# run at real-time priority, as a studio's do, so that a busy machine does not delay or drop
# them; where that is not allowed, at normal priority.
export JACK_DEFAULT_SERVER="zirpeltest$$"
export JACK_NO_AUDIO_RESERVATION=1 JACK_NO_START_SERVER=1
for scheduling in "-R -P 70" --no-realtime; do
    # shellcheck disable=SC2086
    jackd $scheduling -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 64 >"$work/jackd.log" 2>&1 &
    jack_pid=$!
    for _ in $(seq 500); do
        jack_lsp >/dev/null 2>&1 && break
        kill -0 "$jack_pid" 2>/dev/null || break
        sleep 0.01
    done
    jack_lsp >/dev/null 2>&1 && break
    kill "$jack_pid" 2>/dev/null || true
    wait "$jack_pid" 2>/dev/null || true
done
jack_lsp >/dev/null 2>&1 || fail "the private JACK server did not start (its log: $(tail -n 5 "$work/jackd.log"))"

"$@"
