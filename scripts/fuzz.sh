#!/usr/bin/env bash
# Builds the fuzz targets with clang (the "fuzz" preset) and runs each for the given number of seconds
# (default 10), one after another, starting from the seeds in Fuzz/corpus/<name>. What a run finds is kept
# in build/fuzz/corpus/<name>, so longer runs build on earlier ones; a crash's input is written to
# build/fuzz/crashes/ and the script fails naming its target. Under CI, warnings fail the build.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}

bash scripts/install-dependencies.sh
warnings_as_errors=OFF
[ "${CI:-}" = true ] && warnings_as_errors=ON
cmake --preset fuzz -DCMAKE_COMPILE_WARNING_AS_ERROR="$warnings_as_errors" >/dev/null
cmake --build --preset fuzz

# The readers of files write and move files for every input; on a RAM disk that costs a tenth of the time.
[ -w /dev/shm ] && export TMPDIR=/dev/shm

failed=()
mkdir -p build/fuzz/crashes
for fuzzer in build/fuzz/Fuzz/fuzz_*; do
    [ -f "$fuzzer" ] && [ -x "$fuzzer" ] || continue
    name=$(basename "$fuzzer")
    name=${name#fuzz_}
    found=build/fuzz/corpus/$name
    mkdir -p "$found"
    echo "Fuzzing $name for ${seconds}s"
    # New inputs go to the first folder only, so the seeds in the repository stay as they are.
    if ! "$fuzzer" "$found" "Fuzz/corpus/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="build/fuzz/crashes/$name-" -print_final_stats=1 >"build/fuzz/$name.log" 2>&1; then
        tail -n 40 "build/fuzz/$name.log" >&2
        failed+=("$name")
    fi
    grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "build/fuzz/$name.log" | tail -n 2 || true
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "Fuzzing found a crash in: ${failed[*]} (inputs in build/fuzz/crashes/)" >&2
    exit 1
fi
echo "Fuzzing: no crash in any target."
