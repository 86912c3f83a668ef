#!/usr/bin/env bash
# Runs a benchmark while the machine seems to stall for it: every SECONDS its process is
# stopped for STALL seconds (SIGSTOP, SIGCONT), its audio thread with the rest, as a loaded
# machine stops a program now and then. The sound server and the recorder run on.
#   bench/stall-every.sh SECONDS STALL COMMAND...
set -uo pipefail
every=$1 stall=$2
shift 2
"$@" &
pid=$!
(
    while sleep "$every"; do
        kill -STOP "$pid" 2>/dev/null || exit 0
        sleep "$stall"
        kill -CONT "$pid" 2>/dev/null || exit 0
    done
) &
stopper=$!
wait "$pid"
status=$?
kill "$stopper" 2>/dev/null
exit "$status"
