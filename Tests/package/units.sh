#!/usr/bin/env bash
# The keyboard service's units as this machine's systemd reads them: it knows every directive (an unknown or
# misspelt one is only a warning to systemd, so any output fails here), and the sandbox's exposure stays at
# most 2.0 of 10, so that a loosened sandbox is noticed; and polkit's document type allows the polkit action.
# Skips (77) without systemd-analyze.
#
#     bash Tests/package/units.sh SOURCE_FOLDER
set -euo pipefail
units=$1/Resources/linux/systemd
if ! command -v systemd-analyze >/dev/null; then
    echo "skipped: systemd-analyze is missing (package systemd)"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# verify wants the program to exist; the installed one is not on this machine.
sed 's|^ExecStart=.*|ExecStart=/usr/bin/true|' "$units/jumplet-keyboardd.service" >"$work/jumplet-keyboardd.service"
cp "$units/jumplet-keyboardd.socket" "$work/"
failures=0
if output=$(systemd-analyze verify "$work/jumplet-keyboardd.socket" "$work/jumplet-keyboardd.service" 2>&1) &&
    [ -z "$output" ]; then
    echo "ok: systemd $(systemd-analyze --version | sed -n 's/^systemd \([0-9]*\).*/\1/p') knows every directive"
else
    printf 'FAILED: systemd-analyze verify:\n%s\n' "$output"
    failures=$((failures + 1))
fi
# The threshold counts in tenths.
if systemd-analyze security --offline=true --threshold=20 "$work/jumplet-keyboardd.service" >"$work/security" 2>&1; then
    echo "ok: $(tail -n 1 "$work/security" | sed 's/^→ //')"
else
    echo "FAILED: the sandbox is too loose:"
    grep -E '✗|Overall' "$work/security"
    failures=$((failures + 1))
fi
# polkit ignores an action file that its document type does not allow.
dtd=/usr/share/polkit-1/policyconfig-1.dtd
if [ -f "$dtd" ] && command -v xmllint >/dev/null; then
    if xmllint --noout --dtdvalid "$dtd" "$1/Resources/linux/io.github.jumplet.keyboard.policy"; then
        echo "ok: the polkit action is valid"
    else
        echo "FAILED: the polkit action is not valid"
        failures=$((failures + 1))
    fi
else
    echo "skipped: the polkit action's check (packages polkitd and libxml2-utils)"
fi
[ "$failures" -eq 0 ]
