#!/usr/bin/env bash
# The soak of the running program: jumplet's model, stores, synchronisation and windows with the keyboard
# engine on its own thread over fake keyboards, driven for a bounded time by Tests/SoakDriver.cpp, while this
# script rewrites binding files from outside. Passes when no binding was lost or doubled, no key was left
# down and resident memory grew by less than the bound after warm-up.
#
#     bash scripts/soak.sh [seconds, default 60] [allowed growth in KiB, default 8192] [preset, default "default"]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
growth=${2:-8192}
preset=${3:-default}

bash scripts/install-dependencies.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target jumplet_soak

data=$(mktemp -d)
writer=
# Keeps the driver's exit status: the writer's, killed here, would replace it.
cleanup() {
    local status=$?
    if [ -n "$writer" ]; then
        kill "$writer" 2>/dev/null || true
        wait "$writer" 2>/dev/null || true
    fi
    rm -rf "$data"
    exit "$status"
}
trap cleanup EXIT
mkdir -p "$data/local" "$data/drive-a" "$data/drive-b" "$data/outside"

# The outside writer, as a synchronising service would be: every 50 ms it replaces, whole, the binding files
# of the digit keys 1 to 6 in every bindings folder there is. The driver never binds those keys.
(
    generation=0
    while :; do
        generation=$((generation + 1))
        for folder in "$data"/local/bindings* "$data"/drive-a/bindings* "$data"/drive-b/bindings*; do
            [ -d "$folder" ] || continue
            for key in 18 19 20 21 23 22; do
                printf '{\n  "appName" : "Outside %d",\n  "bundleIdentifier" : "org.soak.outside",\n' \
                    "$generation" >"$data/outside/next.json"
                printf '  "createdAt" : "2025-03-01T09:30:00Z",\n  "id" : "00000000-0000-0000-0000-0000000000%d",\n' \
                    "$key" >>"$data/outside/next.json"
                printf '  "key" : {\n    "keyCode" : %d,\n    "label" : "Digit"\n  }\n}' "$key" \
                    >>"$data/outside/next.json"
                mv -f "$data/outside/next.json" "$folder/$key.json" 2>/dev/null || true
            done
        done
        sleep 0.05
    done
) &
writer=$!

QT_QPA_PLATFORM=offscreen "build/$preset/Tests/jumplet_soak" "$seconds" "$data" "$growth"
