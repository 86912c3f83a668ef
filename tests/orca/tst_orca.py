#!/usr/bin/python3
"""The program as a blind player meets it, through Orca itself: Orca runs against the
program's window with a private session and accessibility bus, and its debug log (every
SPEECH OUTPUT and BRAILLE LINE) is read. The braille line follows Go!, Where Am I is spoken
with the right bar and beat in English and German, and the score's bars and notes are read in
words.

Needs a display (scripts/with-test-services.sh), at-spi2-core, orca, speech-dispatcher and
xdotool (scripts/install-deps.sh test). Fails, saying why, when one of them is missing.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from scriptchecks import check, fail, failures, start, stop, stopall  # noqa: E402

PROGRAM = sys.argv[1]

launcher = "/usr/libexec/at-spi-bus-launcher"
for program, package in (("orca", "orca"), ("xdotool", "xdotool"), ("dbus-daemon", "dbus"), ("dbus-send", "dbus"),
                         ("speech-dispatcher", "speech-dispatcher")):
    if not shutil.which(program):
        fail("%s is missing (scripts/install-deps.sh test installs %s)" % (program, package))
if not os.path.exists(launcher):
    fail("at-spi2-core is missing (scripts/install-deps.sh test installs it)")
if not os.environ.get("DISPLAY"):
    fail("no display: run through scripts/with-test-services.sh")

work = tempfile.mkdtemp(prefix="zirpel-orca-")

def wait_for(predicate, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = predicate()
        if found:
            return found
        time.sleep(0.2)
    fail(what)


def xdotool(*arguments):
    return subprocess.run(["xdotool", *arguments], capture_output=True, text=True, timeout=30).stdout.strip()


class Orca:
    """Orca with a debug log of its own, read once Orca has ended (it writes the log in
    blocks, and all of it when it ends)."""

    def __init__(self, env):
        self.log = os.path.join(work, "orca.log")
        self.process = start(["orca", "--replace", "--debug-file=" + self.log], env=env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Orca is up once it has said so on its bus: its application is on the desktop.
        wait_for(lambda: os.path.exists(self.log) and os.path.getsize(self.log) > 0, 60,
                 "Orca did not start (no debug log at %s)" % self.log)
        time.sleep(2)

    def read(self):
        with open(self.log, errors="replace") as log:
            return log.read()

    def waitforspeech(self, words, what):
        """Waits until Orca has said `words`. Orca writes its log in blocks: a Shift key, which
        the program ignores, makes it write more, so that what it said reaches the file."""
        def said():
            if words in self.read():
                return True
            xdotool("key", "shift")
            return False
        wait_for(said, 90, what)

    def end(self):
        stop(self.process)
        return self.read().splitlines()


def spoken(lines):
    return [m.group(1) for line in lines for m in [re.search(r"SPEECH OUTPUT: '(.*?)'(\{|$)", line)] if m]


def braillecursors(lines, text):
    """The braille cursor's place on each braille line that shows `text`, changes only."""
    places = []
    for line in lines:
        m = re.search(r"VISIBLE:\s+'(.*)', cursor=(\d+)", line)
        if m and text in m.group(1) and (not places or places[-1] != int(m.group(2))):
            places.append(int(m.group(2)))
    return places


def window_of(program):
    def found():
        ids = xdotool("search", "--onlyvisible", "--pid", str(program.pid), "--name", "^(Zirpel!|.*)$").split()
        for each in ids:
            if xdotool("getwindowname", each) == "Zirpel!":
                return each
        return None
    return wait_for(found, 30, "the program's window did not show")


def run(language, env, text, score=False):
    home = tempfile.mkdtemp(dir=work)
    # At a quarter of the tempo each character is heard 400 ms: long enough for Orca to follow
    # however late it is woken on a busy machine.
    os.makedirs(os.path.join(home, ".config", "zirpeleditor"))
    with open(os.path.join(home, ".config", "zirpeleditor", "zirpeleditor.conf"), "w") as settings:
        settings.write("[play]\ntempo=25\n" + ("[view]\nscore=true\n" if score else ""))
    tune = os.path.join(home, "tune.txt")
    with open(tune, "w") as file:
        file.write(text)
    own = dict(env)
    own.update({"QT_QPA_PLATFORM": "xcb", "HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"),
                "LANGUAGE": language, "LANG": "C.UTF-8", "LC_ALL": ""})
    program = start([PROGRAM, tune], env=own, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    window = window_of(program)
    xdotool("windowfocus", "--sync", window)
    time.sleep(1.5)
    return program


env = dict(os.environ)
env["HOME"] = work
# Speech goes to the test's own sound server, whose runtime folder the caller has set.
try:
    bus = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"],
                         check=True, capture_output=True, text=True, env=env).stdout.split()
except (OSError, subprocess.CalledProcessError):
    fail("dbus-daemon could not start a session bus")
env["DBUS_SESSION_BUS_ADDRESS"] = bus[0]
try:
    start([launcher, "--launch-immediately"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(0.5)
    # What a desktop sets when the user turns the screen reader on.
    enabled = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                              "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
                              "string:ScreenReaderEnabled", "variant:boolean:true"], env=env, capture_output=True, text=True)
    if enabled.returncode != 0:
        fail("the accessibility bus did not take ScreenReaderEnabled: " + enabled.stderr)
    orca = Orca(env)

    # English: Go! with the braille line following it, then Where Am I on the fourth letter.
    program = run("en", env, "qwertyuiop", score=True)
    xdotool("key", "ctrl+g")
    time.sleep(10 * 0.4 + 2.0)
    xdotool("key", "ctrl+Home")
    time.sleep(0.5)
    for _ in range(3):
        xdotool("key", "Right")
        time.sleep(0.3)
    xdotool("key", "ctrl+i")
    orca.waitforspeech("Character 4 of 10.", "Where Am I was not spoken in English")
    # View ▸ Go to Score (F6): the score's first bar is read in words, then a note of it.
    xdotool("key", "F6")
    orca.waitforspeech("Bar 1: A 2 sixteenth, A sharp 2 sixteenth, B 2 sixteenth", "the score's first bar was not read")
    xdotool("key", "Right")
    orca.waitforspeech("A 2 sixteenth'", "the score's first note was not read")
    stop(program)

    # German: Where Am I at the end of the text, in German.
    program = run("de", env, "qwertyu")
    xdotool("key", "ctrl+End")
    time.sleep(0.5)
    xdotool("key", "ctrl+i")
    orca.waitforspeech("nach 7 Zeichen.", "Where Am I was not spoken in German")
    stop(program)
    lines = orca.end()

    # Go! moves the braille cursor along the notes one by one (Right moves it three places).
    places = braillecursors(lines, "qwertyuiop")
    run_ = longest = 1
    for before, after in zip(places, places[1:]):
        run_ = run_ + 1 if after == before + 1 else 1
        longest = max(longest, run_)
    check(longest >= 6, "the braille cursor did not follow Go! along qwertyuiop: %r" % places)
    said = spoken(lines)
    # Speech does not read the notes over the tune: none of the letters only Go! reaches.
    check(not [s for s in said if s.strip() in ("t", "y", "u", "i", "o", "p")],
          "Orca read the notes aloud over the tune: %r" % said)
    check(any("Bar 1, beat 1: C 3, sixteenth. Character 4 of 10." in s for s in said),
          "Where Am I was not spoken in English (Orca said %r)" % said)
    check(any("Takt 1, Schlag 2: das Ende des Textes, nach 7 Zeichen." in s for s in said),
          "Where Am I was not spoken in German (Orca said %r)" % said)
finally:
    stopall()
    subprocess.run(["kill", bus[1]])

if failures:
    print("Orca's log: " + os.path.join(work, "orca.log"))
    sys.exit(1)
shutil.rmtree(work, ignore_errors=True)
print("PASS: Orca brailles the note Go! plays, speaks Where Am I in English and German, reads the score's bars")
