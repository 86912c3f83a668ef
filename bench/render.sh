#!/usr/bin/env bash
# How many times faster than real time zirpelrender plays the worst case: 32766 sounding
# characters, the largest file the program opens (54.6 minutes of sound), in every format;
# beside it, sox synthesising a plain sine of the same length into a WAV file.
set -euo pipefail
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
head -c 32766 /dev/zero | tr '\0' 'q' | sed 's/qq/qW/g' >"$work/worst.txt"
audio_ms=$(( 32766 * 100 ))
report() {  # what start_ns file
    local elapsed=$(( $(date +%s%N) - $2 ))
    awk -v w="$1" -v e="$elapsed" -v a="$audio_ms" -v s="$(stat -c %s "$3")" \
        'BEGIN {printf "%s: %.1f s of sound (%d bytes) in %.3f s: %.0f times real time\n", w, a/1000, s, e/1e9, a*1e6/e}'
}
for format in wav flac ogg opus mp3 mid; do
    start=$(date +%s%N)
    "$build/zirpelrender" "$work/worst.txt" -o "$work/worst.$format" --mode wholetone
    report "zirpelrender $format" "$start" "$work/worst.$format"
    rm -f "$work/worst.$format"
done
start=$(date +%s%N)
"$build/zirpelrender" "$work/worst.txt" -o "$work/worst-square.wav" --mode wholetone --voice square
report "zirpelrender wav, square voice" "$start" "$work/worst-square.wav"
rm -f "$work/worst-square.wav"
start=$(date +%s%N)
"$build/zirpelrender" "$work/worst.txt" -o "$work/worst-piano.wav" --mode wholetone --voice piano
report "zirpelrender wav, piano voice (the system's SoundFont)" "$start" "$work/worst-piano.wav"
rm -f "$work/worst-piano.wav"
if command -v sox >/dev/null; then
    start=$(date +%s%N)
    sox -n -r 48000 -c 1 -b 16 "$work/sine.wav" synth $(( audio_ms / 1000 )).6 sine 110
    report "sox sine wav" "$start" "$work/sine.wav"
fi
