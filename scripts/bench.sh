#!/usr/bin/env bash
# Prints every performance figure beside the reference it is measured against in the same run, as a ratio
# with both absolute numbers: each google-benchmark in jumplet_benchmarks whose name starts with BM_ (a
# benchmark names its reference in its label, "against BM_<name>"), the start-up against a bare Qt program
# with a tray item, an X11 jump against `xdotool windowactivate`, jumps on headless sway, KWin, GNOME Shell
# (also beside its extension's call alone) and Xvfb with openbox against a direct focus command in the same
# session, and a key event's way through jumplet on a real kernel under QEMU against a bare forwarder and
# caps2esc. Builds the release preset's programs first; installs nothing, and names what it skipped and why.
# Run by hand on a quiet machine, never in CI.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/release
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cmake --preset release >/dev/null
cmake --build --preset release \
    --target jumplet jumplet_benchmarks jumplet_x11_jump_timing jumplet_tray_reference jumplet_jump_count_timing \
    SlowFsyncShim jumplet_vm_checks jumplet_vm_latency >"$scratch/build.log" ||
    { tail -n 30 "$scratch/build.log" >&2; exit 1; }

echo "Benchmarks (jumplet_benchmarks --benchmark_filter=^BM_)"
"$build/Benchmarks/jumplet_benchmarks" --benchmark_filter='^BM_' --benchmark_out="$scratch/benchmarks.json" \
    --benchmark_out_format=json >/dev/null 2>"$scratch/benchmarks.err" ||
    { cat "$scratch/benchmarks.err" >&2; exit 1; }
python3 - "$scratch/benchmarks.json" <<'PY'
import json, sys

scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}

def figure(run):
    # Per event where the benchmark counts events, else per iteration.
    if "ns/event" in run:
        return run["ns/event"] * 1e9, "/event"  # an inverted rate: seconds per event
    return run["real_time"] * scale[run["time_unit"]], "/iteration"

def shown(ns):
    for unit, size in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if ns >= size:
            return f"{ns / size:.2f} {unit}"
    return f"{ns:.1f} ns"

runs = {run["name"]: run for run in json.load(open(sys.argv[1]))["benchmarks"]
        if run.get("run_type", "iteration") == "iteration" and run["name"].startswith("BM_")}
for name, run in runs.items():
    if run.get("error_occurred"):
        print(f"  {name}: skipped: {run.get('error_message', 'failed')}")
        continue
    value, per = figure(run)
    label = run.get("label", "")
    reference = runs.get(label[len("against "):]) if label.startswith("against ") else None
    if reference is None or reference.get("error_occurred"):
        print(f"  {name}: {shown(value)}{per} (no reference)")
        continue
    reference_value, reference_per = figure(reference)
    if reference_per != per:
        reference_value, reference_per = reference["real_time"] * scale[reference["time_unit"]], "/iteration"
        value, per = run["real_time"] * scale[run["time_unit"]], "/iteration"
    print(f"  {name}: {shown(value)}{per} against {reference['name']} {shown(reference_value)}{per}: "
          f"{value / reference_value:.1f}x")
PY

echo "Start-up to the tray item, and memory (scripts/measure-startup.sh against Benchmarks/tray_reference.cpp)"
missing=""
for program in xvfb-run openbox trayer; do
    command -v "$program" >/dev/null || missing="$missing $program"
done
if [ -n "$missing" ]; then
    echo "  skipped:$missing missing"
else
    xvfb-run -a -s "-screen 0 1280x900x24" bash scripts/measure-startup.sh >"$scratch/startup.txt" 2>&1 || true
    python3 - "$scratch/startup.txt" <<'PY'
import re, statistics, sys

runs = {}
for line in open(sys.argv[1]):
    found = re.match(r"(\w+): tray item (-?\d+) ms after launch, VmRSS (\d+) kB", line)
    if found:
        runs.setdefault(found[1], []).append((int(found[2]), int(found[3])))
        print("  " + line.rstrip())
if not runs.get("later") or not runs.get("reference"):
    print("  skipped: no figures (see scripts/measure-startup.sh)")
    sys.exit()
for what, index, unit in (("start-up", 0, "ms"), ("memory", 1, "kB")):
    jumplet = statistics.median(run[index] for run in runs["later"])
    reference = statistics.median(run[index] for run in runs["reference"])
    print(f"  {what}, median of the later launches: {jumplet:.0f} {unit} against the bare tray program "
          f"{reference:.0f} {unit}: {jumplet / reference:.2f}x")
PY
fi

echo "A jump to a running X11 application (jumplet_x11_jump_timing against xdotool windowactivate)"
if ! command -v Xvfb >/dev/null || ! command -v openbox >/dev/null; then
    echo "  skipped: Xvfb or openbox missing"
else
    "$build/Benchmarks/jumplet_x11_jump_timing" >"$scratch/jump.txt" 2>&1 || true
    python3 - "$scratch/jump.txt" <<'PY'
import re, sys

lines = [line.rstrip() for line in open(sys.argv[1])]
for line in lines:
    print("  " + line)
medians = [float(found[1]) for line in lines if (found := re.search(r"median ([\d.]+) ms", line))]
if len(medians) == 2:
    print(f"  median jump: {medians[0]:.2f} ms against xdotool {medians[1]:.2f} ms: "
          f"{medians[0] / medians[1]:.2f}x")
PY
fi

echo "Jump counts on a slow disk (jumplet_jump_count_timing, fsync slowed to 500 ms against the disk's own)"
LD_PRELOAD="$PWD/$build/Tests/libSlowFsyncShim.so" QT_QPA_PLATFORM=offscreen \
    "$build/Benchmarks/jumplet_jump_count_timing" | sed 's/^/  /'

echo "A key event from a keyboard to the virtual keyboard on a real kernel (Tests/vm/run.sh --latency)"
status=0
bash Tests/vm/run.sh "$build" --latency >"$scratch/vm.txt" 2>&1 || status=$?
if [ "$status" -eq 77 ]; then
    sed 's/^/  /' "$scratch/vm.txt"
else
    # The checks ran too; their count says whether the figures come from a sound run.
    grep -E "Booting|passed, .* failed" "$scratch/vm.txt" | sed 's/^/  /'
    sed -n '/^-- latency/,$p' "$scratch/vm.txt" | tail -n +2
fi

echo "Jumps on real compositors: request to outcome inside Jumplet over 50 jumps, beside a command that focuses"
echo "a window directly in the same session (Tests/compositors/*-session.sh with BENCH_JUMPS=50)"
for session in sway kwin x11 gnome; do
    status=0
    BENCH_JUMPS=50 bash Tests/compositors/$session-session.sh "$build/Sources/Jumplet/jumplet" \
        >"$scratch/$session-session.log" 2>&1 || status=$?
    if [ "$status" -eq 77 ]; then
        echo "  $session: skipped: $(sed -n 's/^SKIP: //p' "$scratch/$session-session.log")"
    elif [ "$status" -ne 0 ]; then
        echo "  $session: failed: $(grep -m1 '^FAIL' "$scratch/$session-session.log" || tail -n 1 "$scratch/$session-session.log")"
    else
        sed -n 's/^bench: /  /p' "$scratch/$session-session.log"
    fi
done
