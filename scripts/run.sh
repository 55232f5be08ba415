#!/usr/bin/env bash
# Installs what is missing, builds Jumplet with the release preset and starts it. Arguments go to jumplet, so
# `bash scripts/run.sh --simulated` tries it over simulated system services with every permission granted.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-dependencies.sh
cmake --preset release
cmake --build --preset release --target jumplet

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Jumplet is built, but this session has no display (neither DISPLAY nor WAYLAND_DISPLAY is set):" >&2
    echo "it is a desktop program with a tray item and a window. To try it without a desktop, run it on a" >&2
    echo "virtual X server:" >&2
    echo "" >&2
    echo "    xvfb-run -a bash scripts/run.sh --simulated" >&2
    exit 1
fi

exec build/release/Sources/Jumplet/jumplet "$@"
