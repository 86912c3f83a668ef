#!/usr/bin/python3
"""The program as a screen reader meets it, through AT-SPI: the named menus and items, each
described, the named text box, Go! triggered by its accessible action, the character being
played followed as it is highlighted, and the menus in German.

Needs a display (scripts/with-test-services.sh) and at-spi2-core and python3-pyatspi
(scripts/install-deps.sh test). Fails, saying why, when one of them is missing.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from scriptchecks import check, fail, failures, start, stopall  # noqa: E402

PROGRAM = sys.argv[1]

try:
    import pyatspi
except ImportError:
    fail("python3-pyatspi is missing (scripts/install-deps.sh test installs it)")
launcher = "/usr/libexec/at-spi-bus-launcher"
if not os.path.exists(launcher):
    fail("at-spi2-core is missing (scripts/install-deps.sh test installs it)")
if not os.environ.get("DISPLAY"):
    fail("no display: run through scripts/with-test-services.sh")

work = tempfile.mkdtemp(prefix="zirpel-atspi-")


def stop():
    stopall()
    shutil.rmtree(work, ignore_errors=True)


def wait_for(predicate, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            found = predicate()
        except Exception:  # the tree changes under the query while the program starts
            found = None
        if found:
            return found
        time.sleep(0.05)
    fail(what)


def children(node):
    return [node.getChildAtIndex(i) for i in range(node.childCount)]


def find(node, role, name=None):
    """The first descendant of `role` (and `name`), depth first."""
    for child in children(node):
        if child is None:
            continue
        if child.getRole() == role and (name is None or child.name == name):
            return child
        found = find(child, role, name)
        if found:
            return found
    return None


def run(language):
    env = dict(os.environ)
    home = tempfile.mkdtemp(dir=work)
    # At a quarter of the tempo each character is heard 400 ms: long enough to be read however
    # late this process is woken on a busy machine.
    os.makedirs(os.path.join(home, ".config", "zirpeleditor"))
    with open(os.path.join(home, ".config", "zirpeleditor", "zirpeleditor.conf"), "w") as settings:
        settings.write("[play]\ntempo=25\n")
    env.update({"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1", "QT_QPA_PLATFORM": "xcb",
                "HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"), "LANGUAGE": language,
                "LANG": "C.UTF-8", "LC_ALL": ""})
    program = start([PROGRAM], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def application():
        desktop = pyatspi.Registry.getDesktop(0)
        for app in children(desktop):
            if app is not None and app.name == "zirpeleditor" and app.childCount > 0:
                return app
        return None

    app = wait_for(application, 20, "the program did not show up on the accessibility bus")
    frame = wait_for(lambda: find(app, pyatspi.ROLE_FRAME), 10, "no window in the accessible tree")
    bar = wait_for(lambda: find(frame, pyatspi.ROLE_MENU_BAR), 10, "no menu bar in the accessible tree")
    menus = [child.name for child in children(bar)]
    return program, app, frame, bar, menus


# A session bus of the test's own, on which the accessibility bus is found.
try:
    bus = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"],
                         check=True, capture_output=True, text=True).stdout.split()
except (OSError, subprocess.CalledProcessError):
    fail("dbus-daemon could not start a session bus")
os.environ["DBUS_SESSION_BUS_ADDRESS"] = bus[0]
try:
    start([launcher, "--launch-immediately"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(0.5)

    # English: the named tree, Go! through its action, the playing character followed.
    program, app, frame, bar, menus = run("en")
    check(frame.name == "Zirpel!", "the window is named %r" % frame.name)
    check(menus == ["File", "Mode", "Voice", "Play!", "View", "Help"], "the menus are %r" % menus)
    box = find(frame, pyatspi.ROLE_TEXT, "Melody")
    check(box is not None, "no text box named Melody")
    play = [child for child in children(bar) if child.name == "Play!"][0]
    # The menu's items hang under its popup.
    popup = find(play, pyatspi.ROLE_POPUP_MENU) or play
    items = {child.name: child for child in children(popup) if child is not None}
    for name in ("Go!", "Stop!", "Record!", "Go! from Caret", "Loop", "Metronome", "Tempo (25 %)…"):
        check(name in items, "the Play! menu has no item %r (it has %r)" % (name, sorted(items)))
    # Each item says what it does after its name, and its menu too.
    check(items["Go!"].description == "Plays the whole text", "Go! is described as %r" % items["Go!"].description)
    check(play.description == "Play the text, record into it, and practise", "Play! is described as %r" % play.description)
    undescribed = [name for name, item in items.items() if item.getRole() != pyatspi.ROLE_SEPARATOR and not item.description]
    check(not undescribed, "items of Play! without a description: %r" % undescribed)
    box.queryEditableText().setTextContents("qwe")
    go = items["Go!"].queryAction()
    check(go.nActions > 0, "Go! has no accessible action")
    heard = []
    go.doAction(0)
    deadline = time.monotonic() + 4
    while time.monotonic() < deadline:
        said = box.description
        if said.startswith("Playing ") and (not heard or heard[-1] != said):
            heard.append(said)
        time.sleep(0.01)
    check(heard == ["Playing q", "Playing w", "Playing e"], "the playing character was followed as %r" % heard)
    program.terminate()
    program.wait(10)

    # German: the same menus, named in German.
    program, app, frame, bar, menus = run("de")
    check(menus == ["Datei", "Modus", "Stimme", "Spielen", "Ansicht", "Hilfe"], "the German menus are %r" % menus)
    box = find(frame, pyatspi.ROLE_TEXT, "Melodie")
    check(box is not None, "no text box named Melodie")
    play = [child for child in children(bar) if child.name == "Spielen"][0]
    popup = find(play, pyatspi.ROLE_POPUP_MENU) or play
    go = [child for child in children(popup) if child is not None and child.name == "Los!"]
    check(go and go[0].description == "Spielt den ganzen Text", "Los! is described as %r" % (go and go[0].description))
    program.terminate()
    program.wait(10)
finally:
    stop()
    subprocess.run(["kill", bus[1]])

if failures:
    sys.exit(1)
print("PASS: the accessible tree with its descriptions, Go! by its action, the playing character, German")
