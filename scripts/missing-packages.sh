#!/usr/bin/env bash
# Prints, on one line, the Debian packages of the given list (one a line) that are not installed; nothing
# when all are.
#
#     bash scripts/missing-packages.sh LIST
set -euo pipefail
missing=()
while read -r package; do
    [ -n "$package" ] || continue
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done <"$1"
[ ${#missing[@]} -eq 0 ] || echo "${missing[*]}"
