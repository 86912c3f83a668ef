#!/usr/bin/env bash
# Holes in a Go! through a private PipeWire server and SDL's native PipeWire backend: the
# program plays the benchmark's reference text COPIES times over in a real window while
# pw-record captures a null sink. Needs a display (scripts/with-test-services.sh) and Debian's
# pipewire, pipewire-bin, wireplumber and dbus (they install beside PulseAudio; pipewire-pulse
# is not needed and would replace it).
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
copies=${COPIES:-11}
work=$(mktemp -d)
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
read -r DBUS_SESSION_BUS_ADDRESS dbus_pid < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 | paste -sd' ')
export DBUS_SESSION_BUS_ADDRESS
pipewire >"$work/pipewire.log" 2>&1 & pipewire_pid=$!
sleep 0.5
wireplumber >"$work/wireplumber.log" 2>&1 & wireplumber_pid=$!
cleanup() { kill "$wireplumber_pid" "$pipewire_pid" "$dbus_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
sleep 1
pw-cli create-node adapter '{ factory.name=support.null-audio-sink node.name=ci media.class=Audio/Sink
    audio.position=[FL FR] object.linger=true audio.rate=48000 }' >/dev/null
sleep 0.5
pw-record --target ci -P '{ stream.capture.sink=true }' --rate 48000 --channels 1 --format s16 "$work/capture.wav" &
recorder=$!
sleep 0.5
reference='Zirp zirp qwerty 123 poiu\r\nAdsf ghjkl, ZXCV bnm! 42 Tequila\r\nmnbvcxz lkjhgfdsa poiuytrewq 7 9 8\r\nQaWsEd RfTg YhUj IkOl PzXv\r\nthe quick brown fox jumps over a lazy dog 2026\r\nZirpel!'
for i in $(seq "$copies"); do printf "$reference"; [ "$i" -lt "$copies" ] && printf '\r\n'; done >"$work/text.txt"
SDL_AUDIODRIVER=pipewire QT_QPA_PLATFORM=xcb "$build/zirpeleditor" "$work/text.txt" & app=$!
window=$(xdotool search --sync --onlyvisible --name '^Zirpel!$' | head -n 1)
xdotool windowfocus --sync "$window"
sleep 0.5
xdotool key ctrl+g
sleep $(( copies * 17 ))
kill "$app"
sleep 0.3
kill -INT "$recorder"; wait "$recorder" || true
python3 - "$work/capture.wav" <<'PY'
import struct, sys, wave
w = wave.open(sys.argv[1]); rate = w.getframerate(); frames = w.getnframes()
s = struct.unpack('<%dh' % frames, w.readframes(frames))
i, holes = 0, []
while i < len(s) and s[i] == 0: i += 1
while i < len(s):
    while i < len(s) and s[i] != 0: i += 1
    start = i
    while i < len(s) and s[i] == 0: i += 1
    length = (i - start) * 1000 / rate
    if i < len(s) and 0.5 <= length < 40: holes.append(length)
print("PipeWire, SDL's native backend: %.1f s captured, %d holes (longest %.1f ms)"
      % (frames / rate, len(holes), max(holes, default=0)))
PY
