#!/usr/bin/env bash
# The extension's JavaScript: its window switching under gjs against fake windows, and every file as GNOME
# Shell of each format reads it (ES modules from 45, the legacy script form before), checked for syntax.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
extension="$here/../../Resources/gnome-shell/jumplet@jumplet.github.io"
command -v gjs >/dev/null || { echo "SKIP: gjs is not installed"; exit 77; }
command -v node >/dev/null || { echo "SKIP: node is not installed"; exit 77; }

gjs -m "$here/tst_windowswitcher.js"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# ES modules: parsed, imports not resolved (the shell's own modules exist only inside it).
for file in extension.js jumplet.js; do
    cp "$extension/$file" "$scratch/${file%.js}.mjs"
    node --check "$scratch/${file%.js}.mjs"
done
# Legacy: the entry point and the shared code without its export keywords, as the installer writes them,
# parsed as scripts by gjs.
sed 's/^export //' "$extension/jumplet.js" >"$scratch/jumplet-legacy.js"
for file in "$extension/extension-legacy.js" "$scratch/jumplet-legacy.js"; do
    gjs -c "new Function(imports.byteArray.toString(imports.gi.GLib.file_get_contents('$file')[1]))"
done
grep -q '^export ' "$scratch/jumplet-legacy.js" && { echo "FAIL: export left in the legacy script"; exit 1; }
python3 -c "import json, sys; json.load(open(sys.argv[1]))" "$extension/metadata.json"
echo "ok: every file parses"
