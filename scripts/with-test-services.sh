#!/usr/bin/env bash
# Runs a command with a private virtual display (Xvfb), a private PulseAudio server whose
# default sink "ci" is a null sink that tests can record from ("ci.monitor"), a private
# PipeWire daemon with a null sink "ci" of its own, a headless Wayland compositor with its
# XWayland, and a private JACK server for MIDI.
# Both are stopped afterwards, whatever the command's outcome. When a service or a helper
# program the tests drive is missing, it says so and fails instead of running the command.
set -uo pipefail

fail() {
    echo "with-test-services: $*" >&2
    exit 1
}

for program in Xvfb xdotool xset setxkbmap pulseaudio pactl parecord jackd pipewire wireplumber pw-cli pw-record pw-link \
    wpctl dbus-daemon sway swaymsg Xwayland xdpyinfo grim setpriv; do
    command -v "$program" >/dev/null || fail "$program is missing (scripts/install-deps.sh test installs it)"
done

work=$(mktemp -d)
xvfb_pid=""
jack_pid=""
sway_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    [ -n "$sway_pid" ] && kill "$sway_pid" 2>/dev/null && wait "$sway_pid" 2>/dev/null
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

# A headless Wayland compositor (sway, drawing in memory, no input devices of its own: keys
# come through the virtual-keyboard protocol, from the tests' own keyboard). sway refuses to run as root, so
# root runs it as a system user made for it; the tests reach its socket by its full path.
chmod 711 "$work"
mkdir -m 700 "$work/wayland"
# Key repeat as the X11 tests set it: 250 ms, then 30 a second. Its X server (XWayland) starts
# with it, for the tests of the program as an X11 client on a Wayland desktop.
printf 'xwayland force\noutput HEADLESS-1 resolution 1024x768\ninput type:keyboard repeat_delay 250\ninput type:keyboard repeat_rate 30\n' >"$work/sway.conf"
chmod 644 "$work/sway.conf"
as_compositor=()
if [ "$(id -u)" -eq 0 ]; then
    id zirpelwayland >/dev/null 2>&1 ||
        useradd --system --no-create-home --shell /usr/sbin/nologin zirpelwayland ||
        fail "could not make the user that runs the Wayland compositor"
    chown zirpelwayland "$work/wayland"
    as_compositor=(setpriv --reuid=zirpelwayland --regid=zirpelwayland --init-groups)
fi
"${as_compositor[@]}" env -i PATH="$PATH" XDG_RUNTIME_DIR="$work/wayland" WLR_BACKENDS=headless \
    WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
sway_pid=$!
for _ in $(seq 500); do [ -S "$work/wayland/wayland-1" ] && compgen -G "$work/wayland/sway-ipc.*.sock" >/dev/null && break; sleep 0.01; done
[ -S "$work/wayland/wayland-1" ] || fail "the Wayland compositor (sway) did not start (its log: $(tail -n 5 "$work/sway.log"))"
export ZIRPEL_TEST_WAYLAND_DISPLAY="$work/wayland/wayland-1"
ZIRPEL_TEST_SWAYSOCK=$(compgen -G "$work/wayland/sway-ipc.*.sock" | head -n 1)
export ZIRPEL_TEST_SWAYSOCK
# The X display of its XWayland, as sway gives it to the programs it starts. The X server lets
# in only its own user unless told otherwise: the tests' user too.
cat >"$work/tell-display" <<EOF
#!/bin/sh
for _ in \$(seq 500); do xhost +si:localuser:$(id -un) >/dev/null 2>&1 && break; sleep 0.01; done
printenv DISPLAY >"$work/wayland/display"
EOF
chmod 755 "$work/tell-display"
"${as_compositor[@]}" env -i PATH="$PATH" swaymsg -s "$ZIRPEL_TEST_SWAYSOCK" exec "$work/tell-display" >/dev/null ||
    fail "the Wayland compositor (sway) does not answer (its log: $(tail -n 5 "$work/sway.log"))"
for _ in $(seq 500); do [ -s "$work/wayland/display" ] && DISPLAY="$(cat "$work/wayland/display")" xdpyinfo >/dev/null 2>&1 && break; sleep 0.01; done
ZIRPEL_TEST_XWAYLAND_DISPLAY=$(cat "$work/wayland/display" 2>/dev/null)
[ -n "$ZIRPEL_TEST_XWAYLAND_DISPLAY" ] && DISPLAY="$ZIRPEL_TEST_XWAYLAND_DISPLAY" xdpyinfo >/dev/null 2>&1 ||
    fail "the compositor's X server (XWayland) did not start (display \"$ZIRPEL_TEST_XWAYLAND_DISPLAY\"; sway's log: $(tail -n 5 "$work/sway.log"))"
export ZIRPEL_TEST_XWAYLAND_DISPLAY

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
