#!/usr/bin/env bash
# Runs a command against PipeWire's PulseAudio service, as a default Debian 12 desktop has it:
# a private dbus, pipewire, wireplumber and pipewire-pulse (the pipewire binary on the
# configuration of Debian's pipewire-pulse package, unpacked here: installing that package
# would remove PulseAudio, which the tests use), with a null sink "ci" as the default sink.
# The command sees XDG_RUNTIME_DIR and ZIRPEL_TEST_SINK as the test services set them, so the
# benchmarks run unchanged. The program plays to PipeWire natively there unless
# ZIRPEL_AUDIO=pulse sends it through the PulseAudio service. Needs a display (run inside scripts/with-test-services.sh).
set -euo pipefail
missing=()
for package in pipewire pipewire-bin libpipewire-0.3-modules wireplumber dbus pulseaudio-utils; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=(); [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
work=$(mktemp -d)
conf="$work/pwp/usr/share/pipewire/pipewire-pulse.conf"
mkdir -p "$work/pwp"
(cd "$work/pwp" && apt-get download pipewire-pulse >/dev/null 2>&1 && dpkg-deb -x pipewire-pulse_*.deb .)
[ -f "$conf" ] || { echo "with-pipewire-pulse: could not unpack pipewire-pulse.conf" >&2; exit 1; }

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
pids=()
cleanup() { kill "${pids[@]}" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT INT TERM
dbus-daemon --session --nofork --print-address=3 3>"$work/bus" & pids+=($!)
for _ in $(seq 200); do [ -s "$work/bus" ] && break; sleep 0.01; done
export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
pipewire >"$work/pipewire.log" 2>&1 & pids+=($!)
sleep 0.5
wireplumber >"$work/wireplumber.log" 2>&1 & pids+=($!)
sleep 0.5
pipewire -c "$conf" >"$work/pipewire-pulse.log" 2>&1 & pids+=($!)
for _ in $(seq 500); do pactl info >/dev/null 2>&1 && break; sleep 0.02; done
pactl info | grep -q 'on PipeWire' || { echo "with-pipewire-pulse: pipewire-pulse did not start" >&2; exit 1; }
pactl load-module module-null-sink sink_name=ci rate=48000 channels=2 >/dev/null
sleep 0.3
pactl set-default-sink ci
export ZIRPEL_TEST_SINK=ci
unset ZIRPEL_TEST_SOUND_SERVER
"$@"
