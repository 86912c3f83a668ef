#!/usr/bin/env bash
# Start-up time to the window shown, resident memory, and CPU used while idle: the program
# beside a bare Qt window with a text box, alternating runs. Needs a display
# (scripts/with-test-services.sh provides one).
set -euo pipefail
build=${1:-build}
runs=${RUNS:-10}
# Settings of the program's own, so that it starts as a user's would: in the voice of
# ZIRPEL_BENCH_VOICE when set (sine, square, or an instrument as BANK:PROGRAM, loaded from the
# system's SoundFont as the window comes up).
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
mkdir -p "$config/zirpeleditor"
case "${ZIRPEL_BENCH_VOICE:-}" in
    "") ;;
    *:*) printf '[General]\nvoice=instrument\ninstrument=%s\n' "$ZIRPEL_BENCH_VOICE" >"$config/zirpeleditor/zirpeleditor.conf" ;;
    *) printf '[General]\nvoice=%s\n' "$ZIRPEL_BENCH_VOICE" >"$config/zirpeleditor/zirpeleditor.conf" ;;
esac
export XDG_CONFIG_HOME=$config

measure() {  # program title -> "ms rss_kib idle_cpu_ms"
    local program=$1 title=$2 start pid ticks_before ticks_after hz
    start=$(date +%s%N)
    QT_QPA_PLATFORM=xcb "$program" & pid=$!
    until xdotool search --onlyvisible --name "^${title}\$" >/dev/null 2>&1; do sleep 0.002; done
    local shown=$(( ($(date +%s%N) - start) / 1000 ))
    sleep 1
    local rss=$(awk '/VmRSS/ {print $2}' /proc/$pid/status)
    hz=$(getconf CLK_TCK)
    ticks_before=$(awk '{print $14 + $15}' /proc/$pid/stat)
    sleep "${IDLE_SECONDS:-10}"
    ticks_after=$(awk '{print $14 + $15}' /proc/$pid/stat)
    kill $pid; wait $pid 2>/dev/null || true
    echo "$shown $rss $(( (ticks_after - ticks_before) * 1000 / hz ))"
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

: >/tmp/zirpel-startup.txt
for i in $(seq "$runs"); do
    echo "bare $(measure "$build/bench/barewindow" 'Bare!')" >>/tmp/zirpel-startup.txt
    echo "zirpel $(measure "$build/zirpeleditor" 'Zirpel!')" >>/tmp/zirpel-startup.txt
done
for what in bare zirpel; do
    t=$(awk -v w=$what '$1==w {print $2}' /tmp/zirpel-startup.txt | median)
    m=$(awk -v w=$what '$1==w {print $3}' /tmp/zirpel-startup.txt | median)
    c=$(awk -v w=$what '$1==w {print $4}' /tmp/zirpel-startup.txt | median)
    echo "$what: window shown after ${t} us (median of $runs), resident ${m} KiB, CPU in idle: ${c} ms"
    eval "${what}_t=$t ${what}_m=$m"
done
awk -v a="$zirpel_t" -v b="$bare_t" -v c="$zirpel_m" -v d="$bare_m" \
    'BEGIN {printf "ratio program / bare window: start-up %.3f, resident memory %.3f\n", a/b, c/d}'
