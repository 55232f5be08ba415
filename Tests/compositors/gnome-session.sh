#!/usr/bin/env bash
# Jumps through `jumplet --jump` against a real GNOME Shell (headless, Wayland, with Xwayland) and Jumplet's
# own extension. Jumplet installs the extension into the scratch home of a running shell, which takes it up
# at its next start (the next login); after a restart: X clients, a single-instance GTK 4 application on
# Wayland, launching, quick presses and the top bar item. A test-only extension switches the shell to unsafe
# mode, so that org.gnome.Shell.Eval reads the focused window back and opens the top bar menu.
set -euo pipefail
jumplet=$1
here=$(cd "$(dirname "$0")" && pwd)

# GNOME Shell waits for a logind seat where systemd's runtime folder lists seats: in a mount namespace of
# its own the folder is hidden under an empty one.
if [ -z "${JUMPLET_GNOME_NAMESPACE:-}" ] && [ -d /run/systemd/seats ]; then
    [ "$(id -u)" -eq 0 ] || { echo "SKIP: hiding logind's seats from GNOME Shell needs root"; exit 77; }
    command -v unshare >/dev/null || { echo "SKIP: unshare is not installed"; exit 77; }
    export JUMPLET_GNOME_NAMESPACE=1
    exec unshare --mount --propagation private \
        bash -c 'mount -t tmpfs jumplet-no-seats /run/systemd && exec bash "$0" "$@"' "$0" "$@"
fi
. "$here/session-common.sh" gnome-shell xterm dbus-daemon gdbus gsettings
/usr/bin/python3 -c 'import gi; gi.require_version("Gtk", "4.0")' 2>/dev/null ||
    skip "GTK 4 for Python (python3-gi, gir1.2-gtk-4.0) is not installed"

# A failure shows what the shell said, without its noise about objects collected late.
fail() {
    echo "--- GNOME Shell's log:" >&2
    grep -v "Gjs-CRITICAL\|^== Stack\|^$\|Failed to set environment\|libmutter-Message" "$sandbox/shell.log" | tail -25 >&2
    echo "--- windows (title, class, wants attention, focused, user time):" >&2
    shell_eval "global.get_window_actors().map(a => a.meta_window).map(w => [w.get_title(), w.get_wm_class(), w.demands_attention, w.has_focus(), w.get_user_time()].join(' ')).join(' | ')" >&2 || true
    echo "FAIL: $*" >&2
    exit 1
}

# GNOME Shell draws in software here, and a busy machine slows every step of it.
expect_tries=150
uuid=jumplet@jumplet.github.io
: >"$sandbox/jumplet.log"
extensions="$XDG_DATA_HOME/gnome-shell/extensions"
mkdir -p "$extensions" "$sandbox/cache"
cp -r "$here/gnome/unsafe-mode@jumplet.test" "$extensions/"
cp "$here/gnome/gtk-window.py" "$sandbox/bin/"
entry io.github.jumplet.TestWindow "Test Window" "/usr/bin/python3 $sandbox/bin/gtk-window.py"
binding 5 G io.github.jumplet.TestWindow # G
# Settings in a file of the scratch home, read by the shell and by gsettings alike.
export GSETTINGS_BACKEND=keyfile GSETTINGS_SCHEMA_DIR=/usr/share/glib-2.0/schemas XDG_CACHE_HOME="$sandbox/cache"
export GSK_RENDERER=cairo NO_AT_BRIDGE=1
chown -R "$(stat -c %u:%g "$sandbox/local")" "$sandbox"
"${as_user[@]}" gsettings set org.gnome.shell enabled-extensions "['unsafe-mode@jumplet.test']"
"${as_user[@]}" gsettings set org.gnome.shell welcome-dialog-last-shown-version "'999'"

# A system bus of the test's own, so that the shell neither waits for nor talks to the machine's services.
cat >"$sandbox/system-bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$sandbox/system-bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/><allow own="*"/><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/>
  </policy>
</busconfig>
EOF
DBUS_SYSTEM_BUS_ADDRESS=$("${as_user[@]}" dbus-daemon --config-file="$sandbox/system-bus.conf" --fork \
    --print-address=1 --print-pid=3 3>"$sandbox/system-bus.pid")
pids+=("$(cat "$sandbox/system-bus.pid")")
export DBUS_SYSTEM_BUS_ADDRESS
start_bus

shell_call() { # interface.method arguments...
    local method=$1
    shift
    "${as_user[@]}" gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell --method "$method" "$@"
}
# What a line of JavaScript gives in the shell, as text.
shell_eval() {
    shell_call org.gnome.Shell.Eval "$1" | /usr/bin/python3 -c '
import json, re, sys
reply = sys.stdin.read().strip()
match = re.fullmatch(r"\((true|false), (.*)\)", reply, re.S)
if not match or match.group(1) != "true":
    sys.exit(f"Eval failed: {reply}")
value = json.loads(match.group(2)[1:-1]) if len(match.group(2)) > 2 else ""
print(value if isinstance(value, str) else json.dumps(value))'
}

start_shell() {
    # Left behind by a shell that did not end cleanly, the marker would make the next one start without
    # extensions.
    rm -f "$XDG_RUNTIME_DIR/gnome-shell-disable-extensions"
    : >"$sandbox/shell.log"
    XDG_DATA_DIRS=/usr/share "${as_user[@]}" gnome-shell --headless --wayland \
        --virtual-monitor 1280x800 --wayland-display wayland-jumplet >>"$sandbox/shell.log" 2>&1 &
    shell_pid=$!
    pids+=($shell_pid)
    for _ in $(seq 300); do
        grep -q "GNOME Shell started" "$sandbox/shell.log" && break
        kill -0 "$shell_pid" 2>/dev/null || break
        sleep 0.1
    done
    grep -q "GNOME Shell started" "$sandbox/shell.log" || fail "GNOME Shell did not start"
    expect "unsafe mode for the test" "true" shell_eval "global.context.unsafe_mode"
    export DISPLAY=$(sed -n 's/.*Using public X11 display \([^,]*\),.*/\1/p' "$sandbox/shell.log" | tail -1)
    XAUTHORITY=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* | head -1)
    export XAUTHORITY
    export WAYLAND_DISPLAY=wayland-jumplet XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME
}
stop_shell() {
    kill "$shell_pid"
    wait "$shell_pid" 2>/dev/null || true
}

focused() { # what of the focused window: get_wm_class, get_title...
    shell_eval "const w = global.display.focus_window; w ? String(w.$1()).toLowerCase() : 'none'"
}
# Windows the shell has shown: a window may take the focus as it is shown, so cases wait for that first.
windows_of() { shell_eval "String(global.get_window_actors().filter(a => a.visible && a.meta_window.get_wm_class() === '$1').length)"; }
titled() { shell_eval "String(global.get_window_actors().filter(a => a.visible && a.meta_window.get_title() === '$1').length)"; }
focus() { # get_title or get_wm_class, its value
    shell_eval "imports.ui.main.activateWindow(global.get_window_actors().map(a => a.meta_window).find(w => w.$1() === '$2'), global.display.get_current_time_roundtrip()); 'done'" >/dev/null
    expect "$2 focused" "${2,,}" focused "$1"
}
focus_title() { focus get_title "$1"; }
extension_runs() { "${as_user[@]}" gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner io.github.jumplet.Shell | tr -d '(),'; }

started=$(date +%s)
# First login: the extension is not there yet. Jumplet installs and enables it, and says to log in again.
start_shell
start_jumplet
grep -q "through Jumplet's GNOME Shell extension" "$sandbox/jumplet.log" ||
    { cat "$sandbox/jumplet.log" >&2; fail "Jumplet did not pick GNOME Shell's extension"; }
expect "installed but not loaded: Jumplet says to log in again" "1" \
    grep -c "takes it up at the next login" "$sandbox/jumplet.log"
[ -f "$extensions/$uuid/extension.js" ] || fail "Jumplet did not install the extension"
expect "Jumplet enabled the extension for the next login" "yes" \
    sh -c "gsettings get org.gnome.shell enabled-extensions | grep -q \"'$uuid'\" && echo yes"
expect "the running shell does not load it" "false" extension_runs
kill "$jumplet_pid"
wait "$jumplet_pid" 2>/dev/null || true
stop_shell

# The next login.
start_shell
expect "the extension is loaded at the next start" "true" extension_runs
start_jumplet
expect "Jumplet sees the extension run" "1" grep -c "GnomeShellExtensionSetup: the extension runs" "$sandbox/jumplet.log"

# A new X window may take the focus a moment after it is shown: one at a time, and let that pass.
xterm >/dev/null 2>&1 &
pids+=($!)
expect "the plain xterm" "1" windows_of XTerm
xterm -class EpsilonTerm >/dev/null 2>&1 &
pids+=($!)
expect "the EpsilonTerm xterm" "1" windows_of EpsilonTerm
sleep 1
focus get_wm_class EpsilonTerm

jump X
expect "shared program: the plain xterm, not the EpsilonTerm one" "xterm" focused get_wm_class
jump E
expect "StartupWMClass: the EpsilonTerm xterm, not the plain one" "epsilonterm" focused get_wm_class
jump D
expect "DeltaTerm not running: launched rather than another xterm focused" "deltaterm" focused get_wm_class

# A single-instance GTK 4 application on Wayland: launching it again would only ask for attention.
jump G
expect "the GTK application launched" "gtk-window" focused get_title
jump X
expect "back on the xterm" "xterm" focused get_wm_class
jump G
expect "the running GTK application brought forward" "gtk-window" focused get_title
expect "and not started twice" "1" titled gtk-window

# Quick presses: three plain xterms focused one, two, three; cycling takes the least recently used other
# window, so one press goes to "one" and a second one on to "two".
for title in one two three; do
    xterm -T "$title" >/dev/null 2>&1 &
    pids+=($!)
    expect "xterm $title" "1" titled "$title"
done
sleep 1
shell_eval "global.get_window_actors().map(a => a.meta_window).filter(w => w.get_wm_class() === 'XTerm' && !['one', 'two', 'three'].includes(w.get_title())).forEach(w => w.delete(global.get_current_time())); 'closed'" >/dev/null
expect "only the titled plain xterms" "3" windows_of XTerm
for title in one two three; do focus_title "$title"; done
outcomes=$(grep -c "AppModel: xterm:" "$sandbox/jumplet.log" || true)
jump X &
first_press=$!
jump X
wait "$first_press"
for _ in $(seq 50); do
    [ "$(grep -c "AppModel: xterm:" "$sandbox/jumplet.log" || true)" -ge $((outcomes + 2)) ] && break
    sleep 0.1
done
expect "two quick presses cycle two steps" "two" focused get_title
jump X
expect "a third press reaches the last one" "three" focused get_title

# Workspaces: "one" on the second workspace.
shell_eval "global.workspace_manager.override_workspace_layout(0, false, 1, -1); 'ok'" >/dev/null || true
shell_eval "const ws = global.workspace_manager.append_new_workspace(false, global.get_current_time()); global.get_window_actors().map(a => a.meta_window).find(w => w.get_title() === 'one').change_workspace(ws); 'moved'" >/dev/null
focus_title three
expect "on the first workspace" "0" shell_eval "String(global.workspace_manager.get_active_workspace_index())"
jump X
expect "all desktops off: the next xterm on this workspace" "two" focused get_title
jump X
expect "all desktops off: back to the first, never the other workspace" "three" focused get_title
jump E
shell_eval "global.get_window_actors().map(a => a.meta_window).find(w => w.get_title() === 'one').minimize(); 'ok'" >/dev/null
restart_jumplet '{"switchesWindowsViaScripting": {"bool": true}}'
focus_title three
reached=""
for _ in 1 2 3; do
    jump X
    sleep 0.3
    [ "$(focused get_title)" = "one" ] && { reached=yes; break; }
done
[ -n "$reached" ] || fail "all desktops on: the cycle never reached the minimized xterm on the second workspace"
echo "ok: all desktops on: the cycle reaches the minimized xterm on the other workspace"
expect "and that workspace is shown" "1" shell_eval "String(global.workspace_manager.get_active_workspace_index())"

# Switched off in the Extensions settings: Jumplet says so; switched on again, jumps raise windows again.
extensions_call() { "${as_user[@]}" gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
    --method "org.gnome.Shell.Extensions.$1" "$uuid" >/dev/null; }
runs=$(grep -c "GnomeShellExtensionSetup: the extension runs" "$sandbox/jumplet.log")
extensions_call DisableExtension
expect "switched off: Jumplet says so" "1" grep -c "GnomeShellExtensionSetup: the extension is switched off" "$sandbox/jumplet.log"
expect "and the top bar item goes" "false" shell_eval "String(!!imports.ui.main.panel.statusArea.jumplet)"
extensions_call EnableExtension
expect "switched on again: Jumplet sees it run" "$((runs + 1))" grep -c "GnomeShellExtensionSetup: the extension runs" "$sandbox/jumplet.log"
focus_title three
jump E
expect "and jumps raise windows again" "epsilonterm" focused get_wm_class

# With BENCH_JUMPS: jumps inside Jumplet beside one gdbus call to the extension, and beside the extension's
# call alone, timed inside one process that calls it as Jumplet does.
bench gnome X "gdbus call" "${as_user[@]}" gdbus call --session --dest io.github.jumplet.Shell \
    --object-path /io/github/jumplet/Shell --method io.github.jumplet.Shell.Windows
if [ -n "${BENCH_JUMPS:-}" ]; then
    "${as_user[@]}" /usr/bin/python3 - "$BENCH_JUMPS" <<'EOF'
import statistics, sys, time
from gi.repository import Gio, GLib
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
def call(method, arguments):
    return bus.call_sync("io.github.jumplet.Shell", "/io/github/jumplet/Shell", "io.github.jumplet.Shell",
                         method, arguments, None, Gio.DBusCallFlags.NONE, 1000, None)
ids = [window[0] for window in call("Windows", None).unpack()[0] if window[2] == "XTerm"]
times = []
for _ in range(int(sys.argv[1])):
    start = time.perf_counter()
    call("ActivateOrCycle", GLib.Variant("(aub)", (ids, False)))
    times.append((time.perf_counter() - start) * 1000)
times.sort()
print(f"bench: gnome reference, extension call  median {statistics.median(times):6.1f} ms  "
      f"p90 {times[int(0.9 * (len(times) - 1))]:6.1f} ms  (n={len(times)})")
EOF
fi

# The top bar: Jumplet's item, its menu read from Jumplet when it opens, and a choice that reaches Jumplet.
item="imports.ui.main.panel.statusArea.jumplet"
expect "the top bar shows Jumplet's item" "true" shell_eval "String(!!$item && $item.visible)"
shell_eval "$item.menu.open(); 'opened'" >/dev/null
labels="$item.menu._getMenuItems().filter(i => i.label && i.label.text).map(i => i.label.text).join('|')"
expect "its menu: the profile, then Jumplet's commands" \
    "Default|Open Jumplet|Show Cheat Sheet|Settings…|About Jumplet|Quit Jumplet" shell_eval "$labels"
shell_eval "$item.menu._getMenuItems().find(i => i.label && i.label.text === 'Quit Jumplet').activate(null); 'chosen'" >/dev/null
for _ in $(seq 50); do kill -0 "$jumplet_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$jumplet_pid" 2>/dev/null && fail "choosing Quit in the top bar did not end Jumplet"
echo "ok: Quit in the top bar ends Jumplet"
expect "and its item leaves the top bar" "false" shell_eval "String(!!$item)"

echo "gnome: every case passed in $(($(date +%s) - started)) s"
