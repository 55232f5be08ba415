#!/usr/bin/env bash
# Measures how long Jumplet takes from launch to its tray item, and its resident memory after start, with 48
# bindings: once as a first launch (the main window opens too) and twice as a later launch. Runs on its own
# virtual X server with a window manager and a tray; needs the release build (bash scripts/run.sh builds it)
# and the packages xvfb, openbox and trayer.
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
for run in first later later; do
  start=$(date +%s.%N)
  "$root/build/release/Sources/Jumplet/jumplet" --simulated > "$data/$run.log" 2>&1 &
  pid=$!
  sleep 2.5
  rss=$(grep VmRSS "/proc/$pid/status" | awk '{print $2}')
  kill -INT "$pid"
  wait "$pid"
  t=$(grep "tray item installed" "$data/$run.log" | head -1 | awk '{print $1}')
  shown=$(date -d "$(date +%F) $t" +%s.%N)
  ms=$(python3 -c "print(round(($shown - $start) * 1000))")
  echo "$run: tray item ${ms} ms after launch, VmRSS ${rss} kB, bindings $(ls "$data/bindings" | wc -l)"
done
rm -rf "$data"
