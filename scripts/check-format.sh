#!/usr/bin/env bash
# Fails when a tracked C++ file differs from the repository's .clang-format style, naming each one.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-dependencies.sh
off=$(git ls-files '*.cpp' '*.h' | while read -r file; do
    clang-format --dry-run -Werror "$file" >/dev/null 2>&1 || echo "$file"
done)
if [ -n "$off" ]; then
    echo "These files differ from .clang-format (run clang-format -i on them):" >&2
    echo "$off" >&2
    exit 1
fi
echo "Formatting: every C++ file follows .clang-format."
