#!/usr/bin/env bash
# Installs the Debian packages that are missing: "build" for the program, "test" for the
# test suite as well (a virtual display, a private sound server, and the web edition's
# compiler and browser).
set -euo pipefail

build_packages=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libsdl2-dev libpulse-dev libpipewire-0.3-dev libsndfile1-dev libdbus-1-dev help2man
                libwayland-dev libwayland-bin libxkbcommon-dev xkb-data
                librtmidi-dev libjack-jackd2-dev libfluidsynth-dev
                fonts-dejavu-core qt6-l10n-tools qt6-translations-l10n lilypond-fonts)
test_packages=(xvfb xdotool x11-xserver-utils x11-xkb-utils x11-utils imagemagick sox pulseaudio pulseaudio-utils libxtst-dev
               clang clang-format libclang-rt-14-dev dpkg-dev desktop-file-utils appstream lintian
               python3-mido fluidsynth fluid-soundfont-gm timgm6mb-soundfont musescore3 jackd2
               pipewire pipewire-bin libpipewire-0.3-modules wireplumber dbus sway xwayland grim qt6-wayland
               at-spi2-core python3-pyatspi python3-dbus python3-gi poppler-utils libxml2-utils
               orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng
               emscripten python3-fonttools chromium)

wanted=("${build_packages[@]}")
[ "${1:-build}" = test ] && wanted+=("${test_packages[@]}")

missing=()
# Node.js and npm (for verovio) only where the machine has none of its own: Debian's npm
# does not install beside a Node.js from elsewhere.
if [ "${1:-build}" = test ]; then
    command -v node >/dev/null || wanted+=(nodejs)
    command -v npm >/dev/null || wanted+=(npm)
fi

for package in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Modules from npm, each at the version the tests were written against, into a folder of the
# checkout's cache (where the tests look for them): `npmmodule FOLDER PACKAGE VERSION`.
npmmodule() {
    local modules
    modules="$(cd "$(dirname "$0")/.." && pwd)/.cache/$1"
    if ! grep -qs "\"version\": \"$3\"" "$modules/node_modules/$2/package.json"; then
        echo "Installing $2 $3 from npm"
        mkdir -p "$modules"
        npm install --prefix "$modules" --no-audit --no-fund --no-save --loglevel=error "$2@$3" >/dev/null
    fi
}
if [ "${1:-build}" = test ]; then
    # verovio, the second reader of the MusicXML the tests check.
    npmmodule node verovio 6.3.0
    # puppeteer-core, which drives Chromium for the web edition's tests (it downloads no
    # browser), in a folder of its own: an install with --no-save removes what it did not ask for.
    npmmodule node-web puppeteer-core 24.9.0
fi
