"""What the Python tests of the program share: failing with the reason, checks that collect
their failures, and the processes they start, stopped in the reverse order."""
import subprocess
import sys
import time

failures = []
started = []


def fail(why):
    print("FAIL: " + why, flush=True)
    sys.exit(1)


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what, flush=True)


def start(command, **kwargs):
    process = subprocess.Popen(command, **kwargs)
    started.append(process)
    return process


def stop(process):
    process.terminate()
    try:
        process.wait(5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait(5)


def stopall():
    for process in reversed(started):
        if process.poll() is None:
            stop(process)
