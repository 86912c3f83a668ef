#!/usr/bin/env bash
# Two builds of the program side by side in one run: bench/ab.sh BEFORE AFTER COMMAND...
# runs COMMAND (a benchmark that starts the program in a real window) ROUNDS times (default 2)
# for each build in turn, with ZIRPEL_BENCH_PROGRAM naming the program under test. Run with a
# private display and sound server (scripts/with-test-services.sh).
set -euo pipefail
before=$1 after=$2
shift 2
for round in $(seq "${ROUNDS:-2}"); do
    for program in "$before" "$after"; do
        echo "== $program (round $round), load $(cut -d' ' -f1 /proc/loadavg)"
        ZIRPEL_BENCH_PROGRAM=$program "$@"
    done
done
