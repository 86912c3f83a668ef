#!/usr/bin/env bash
# Runs a target of the Makefile on a fresh Debian machine: installs make itself if missing.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v make >/dev/null; then
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq make >/dev/null
fi
exec make "$@"
