#!/usr/bin/env bash
# How many times faster than real time zirpelrender plays the worst case: 32766 sounding
# characters, the largest file the program opens (54.6 minutes of sound).
set -euo pipefail
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
head -c 32766 /dev/zero | tr '\0' 'q' | sed 's/qq/qW/g' >"$work/worst.txt"
start=$(date +%s%N)
"$build/zirpelrender" "$work/worst.txt" -o "$work/worst.wav" --mode wholetone
elapsed=$(( $(date +%s%N) - start ))
audio_ms=$(( 32766 * 100 ))
awk -v e="$elapsed" -v a="$audio_ms" -v s="$(stat -c %s "$work/worst.wav")" \
    'BEGIN {printf "rendered %.1f s of sound (%d bytes) in %.3f s: %.0f times real time\n", a/1000, s, e/1e9, a*1e6/e}'
