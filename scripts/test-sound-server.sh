#!/usr/bin/env bash
# Starts or stops the private test sound server of this XDG_RUNTIME_DIR: PulseAudio with a
# null sink "ci" as its default sink. Tests use it to take the server away and bring it back.
# ZIRPEL_SOUND_SERVER_LOG_LEVEL=debug makes its log report every stream underrun (benchmarks).
set -uo pipefail
case "${1:-}" in
start)
    pulseaudio --daemonize=yes -n --exit-idle-time=-1 --disallow-exit \
        --log-target=file:"$XDG_RUNTIME_DIR/pulse.log" --log-level="${ZIRPEL_SOUND_SERVER_LOG_LEVEL:-notice}" --log-time=true \
        -L module-native-protocol-unix -L "module-null-sink sink_name=ci rate=48000 channels=2" \
        2>/dev/null || exit 1
    for _ in $(seq 500); do pactl info >/dev/null 2>&1 && break; sleep 0.01; done
    pactl set-default-sink ci || exit 1
    # A null sink with no client that asks for a short latency renders in blocks of up to
    # two seconds, which starves any stream that keeps less queued; a sound card plays in
    # short periods. A listener asking for 10 ms keeps the sink at that pace all along, as
    # a card would, so that a stream or a recorder attached later meets a steady sink.
    parecord -d ci.monitor --latency-msec=10 --raw --rate=48000 --channels=1 --format=s16le /dev/null \
        >/dev/null 2>&1 &
    echo $! >"$XDG_RUNTIME_DIR/pulse-pace.pid"
    for _ in $(seq 500); do
        [ -n "$(pactl list short source-outputs 2>/dev/null)" ] && break
        sleep 0.01
    done
    [ -n "$(pactl list short source-outputs 2>/dev/null)" ] || exit 1
    # The sink takes the listener's pace once it is woken.
    pactl suspend-sink ci 1 && pactl suspend-sink ci 0 || exit 1
    ;;
stop)
    [ -f "$XDG_RUNTIME_DIR/pulse-pace.pid" ] && kill "$(cat "$XDG_RUNTIME_DIR/pulse-pace.pid")" 2>/dev/null
    rm -f "$XDG_RUNTIME_DIR/pulse-pace.pid"
    pulseaudio --kill 2>/dev/null
    for _ in $(seq 500); do pactl info >/dev/null 2>&1 || break; sleep 0.01; done
    ;;
*)
    echo "usage: $0 start|stop" >&2
    exit 2
    ;;
esac
