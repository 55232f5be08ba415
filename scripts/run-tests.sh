#!/usr/bin/env bash
# Builds everything with the given preset (default: "default") and runs every test, once with an English
# locale and once with the C locale, since sorting and case rules must hold in both (the sanitized build
# once, in English). Under CI, warnings fail the build.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}

bash scripts/install-dependencies.sh
# The compositor sessions are part of every run: without their compositors they would only skip.
bash scripts/install-dependencies.sh scripts/compositor-packages.txt
if ! locale -a | grep -qix 'en_US.utf8'; then
    echo "The en_US.UTF-8 locale is missing, so the English run would not be English." >&2
    exit 1
fi

warnings_as_errors=OFF
[ "${CI:-}" = true ] && warnings_as_errors=ON
cmake --preset "$preset" -DCMAKE_COMPILE_WARNING_AS_ERROR="$warnings_as_errors"
cmake --build --preset "$preset"
LANG=en_US.UTF-8 LC_ALL= ctest --preset "$preset"
# The sanitizers look for memory faults, which do not depend on the locale: one run is enough.
[ "$preset" = sanitize ] || LANG=C LC_ALL=C ctest --preset "$preset"
