#!/usr/bin/env bash
# Measures how long Jumplet takes from launch to its tray item, and its resident memory after start, with 48
# bindings: once as a first launch (the main window opens too) and twice as a later launch; then three times
# the same for a bare Qt program with a tray item (Benchmarks/tray_reference.cpp), when it is built. Runs on
# its own virtual X server with a window manager and a tray; needs the release build (bash scripts/run.sh
# builds it) and the packages xvfb, openbox and trayer.
#   xvfb-run -a -s "-screen 0 1280x900x24" bash scripts/measure-startup.sh
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
data=$(mktemp -d)
export JUMPLET_LOCAL_DIR=$data
mkdir -p "$data/bindings"
for code in $(seq 0 47); do
  id=$(printf '0F1E2D3C-4B5A-6978-8796-%012X' $code)
  cat > "$data/bindings/$code.json" <<J
{
  "appName" : "App $code",
  "bundleIdentifier" : "org.example.app$code",
  "createdAt" : "2026-12-01T09:30:00Z",
  "id" : "$id",
  "key" : {
    "keyCode" : $code,
    "label" : "K$code"
  }
}
J
done
export XDG_RUNTIME_DIR=$data/runtime
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
openbox &
sleep 1
trayer --edge top --align right --widthtype pixel --width 120 --height 28 &
sleep 1
export QT_MESSAGE_PATTERN="%{time hh:mm:ss.zzz} %{category}: %{message}"
# Starts a program, reads its resident memory after 2.5 s, stops it, and prints when it logged its tray item,
# then the note given.
measure() {
  local label=$1 note=$2
  shift 2
  local start pid rss t shown ms
  start=$(date +%s.%N)
  "$@" > "$data/$label.log" 2>&1 &
  pid=$!
  sleep 2.5
  rss=$(grep VmRSS "/proc/$pid/status" | awk '{print $2}')
  kill -INT "$pid"
  wait "$pid"
  t=$(grep "tray item installed" "$data/$label.log" | head -1 | awk '{print $1}')
  shown=$(date -d "$(date +%F) $t" +%s.%N)
  ms=$(python3 -c "print(round(($shown - $start) * 1000))")
  echo "$label: tray item ${ms} ms after launch, VmRSS ${rss} kB${note}"
}
# Jumplet refuses to run as root unless told, and CI machines often are root.
allow_root=()
[ "$(id -u)" -eq 0 ] && allow_root=(--allow-root)
for run in first later later; do
  measure "$run" ", bindings $(ls "$data/bindings" | wc -l)" "$root/build/release/Sources/Jumplet/jumplet" --simulated \
    "${allow_root[@]}"
done
# The reference: a bare Qt program that shows a tray item, built with the benchmarks.
reference=$root/build/release/Benchmarks/jumplet_tray_reference
if [ -x "$reference" ]; then
  for run in 1 2 3; do
    measure reference " (a bare Qt program with a tray item)" "$reference"
  done
fi
rm -rf "$data"
