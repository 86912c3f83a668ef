#!/usr/bin/env bash
# Builds the program as a packager would (Debian's flags, without the test suite), builds the
# Debian package, checks it with lintian, validates the desktop entry and the AppStream
# metadata, installs the package with apt, and starts the installed program in a virtual
# display until its window shows.
# Needs root (or sudo) for apt.
set -euo pipefail
build=${1:-build-package}
cd "$(dirname "$0")/.."

# Debian's compiler and linker flags, hardening included (stack protector, fortified
# functions, read-only relocations, immediate binding).
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
# The web edition's page goes into the package, for `zirpelrender --format html`.
make --no-print-directory web-build
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DZIRPEL_BUILD_TESTS=OFF \
    -DZIRPEL_WEB_PAGE="$PWD/build-web/zirpeleditor.html" \
    -DCMAKE_CXX_FLAGS="$CXXFLAGS $CPPFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" \
    -DCMAKE_STRIP="$PWD/scripts/strip-for-package.sh"
cmake --build "$build"

desktop-file-validate data/io.github.zirpeleditor.zirpeleditor.desktop
appstreamcli validate --no-net --pedantic data/io.github.zirpeleditor.zirpeleditor.metainfo.xml

rm -f "$build"/zirpeleditor_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/zirpeleditor_*.deb)
dpkg-deb --field "$deb" Package Version Depends
# Debian's own checker, pedantic tags included; any error or warning fails the check.
lintian --pedantic --display-info --fail-on error,warning "$deb"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --reinstall "$(realpath "$deb")" >/dev/null

entry=/usr/share/applications/io.github.zirpeleditor.zirpeleditor.desktop
test -f /usr/share/icons/hicolor/scalable/apps/io.github.zirpeleditor.zirpeleditor.svg
test -f /usr/share/metainfo/io.github.zirpeleditor.zirpeleditor.metainfo.xml
# Started as a file manager would from the desktop entry, with a file for %f: the window shows,
# and its class is the one the entry names, so that docks tie it to its launcher.
printf "qwe" > "$build/package-open.txt"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
scripts/with-test-services.sh bash -c '
    QT_QPA_PLATFORM=xcb ${0//%f/$1} & app=$!
    for _ in $(seq 200); do
        window=$(xdotool search --onlyvisible --name "^Zirpel!\$" 2>/dev/null | head -n 1)
        if [ -n "$window" ]; then
            class=$(xprop -id "$window" WM_CLASS)
            kill $app; wait $app 2>/dev/null
            case "$class" in
            *"\"$2\""*) echo "the installed program shows its window ($class)"; exit 0 ;;
            *) echo "the window class is $class, the desktop entry says $2" >&2; exit 1 ;;
            esac
        fi
        sleep 0.05
    done
    echo "the installed program showed no window" >&2; kill $app; exit 1
' "$exec_line" "$build/package-open.txt" "$wm_class"
printf "q w e" > "$build/package-check.txt"
zirpelrender "$build/package-check.txt" -o "$build/package-check.wav" --mode major
echo "the installed zirpelrender wrote $(stat -c %s "$build/package-check.wav") bytes"
zirpelrender "$build/package-check.txt" -o "$build/package-check.html" --mode major
grep -q '"text":"q w e"' "$build/package-check.html"
echo "the installed zirpelrender wrote a page of $(stat -c %s "$build/package-check.html") bytes"
