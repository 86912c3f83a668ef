#!/usr/bin/env bash
# Go!/Stop! figures of two builds of the program side by side in one run, rounds alternating:
# bench/gostop-ab.sh BEFORE_PROGRAM [AFTER_PROGRAM] (the second defaults to this build's).
# Run with a private display and sound server (scripts/with-test-services.sh).
set -euo pipefail
build=${BUILD:-build}
before=$1
after=${2:-$build/zirpeleditor}
for round in 1 2; do
    for program in "$before" "$after"; do
        echo "== $program (round $round), load $(cut -d' ' -f1 /proc/loadavg)"
        ZIRPEL_BENCH_PROGRAM=$program "$build/bench/bench_gostop"
    done
done
