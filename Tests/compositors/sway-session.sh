#!/usr/bin/env bash
# Jumps through `jumplet --jump` against a real, headless sway with Xwayland, reading every outcome back
# from sway's layout tree: shared programs, StartupWMClass, launching, quick presses, workspaces and the
# scratchpad.
set -euo pipefail
jumplet=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session-common.sh" sway swaymsg foot xterm Xwayland dbus-daemon python3

start_bus
cat >"$sandbox/sway.conf" <<CONF
xwayland enable
output HEADLESS-1 resolution 1280x800
focus_on_window_activation focus
CONF
chown 65534:65534 "$sandbox/sway.conf" 2>/dev/null || true
WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    "${as_user[@]}" sway -c "$sandbox/sway.conf" >"$sandbox/sway.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    socket=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock 2>/dev/null | head -1 || true)
    [ -n "$socket" ] && break
    sleep 0.1
done
[ -n "$socket" ] || { cat "$sandbox/sway.log" >&2; fail "sway did not start"; }
export SWAYSOCK=$socket
export WAYLAND_DISPLAY=$(basename "$(ls "$XDG_RUNTIME_DIR"/wayland-* | grep -v lock | head -1)")
sway() { "${as_user[@]}" swaymsg "$@" >/dev/null; }
# Xwayland's display, as sway hands it to the programs it starts.
sway exec "'echo \$DISPLAY > $sandbox/display'"
for _ in $(seq 50); do [ -s "$sandbox/display" ] && break; sleep 0.1; done
export DISPLAY=$(cat "$sandbox/display")

# The focused window's app_id or X class; with "count NAME", how many windows have that name.
tree() {
    "${as_user[@]}" swaymsg -t get_tree | python3 -c '
import json, sys
def walk(node, workspace):
    if node.get("type") == "workspace":
        workspace = node["name"]
    name = node.get("app_id") or (node.get("window_properties") or {}).get("class")
    if name:
        yield node, name, workspace
    for key in ("nodes", "floating_nodes"):
        for child in node.get(key, []):
            yield from walk(child, workspace)
def focused_workspace(node, workspace):
    if node.get("type") == "workspace":
        workspace = node["name"]
    if node.get("focused"):
        return workspace
    for key in ("nodes", "floating_nodes"):
        for child in node.get(key, []):
            found = focused_workspace(child, workspace)
            if found:
                return found
    return None
root = json.load(sys.stdin)
windows = list(walk(root, None))
if sys.argv[1:] == ["focused"]:
    print(next((name for node, name, _ in windows if node.get("focused")), "none"))
elif sys.argv[1] == "count":
    print(sum(1 for _, name, _ in windows if name == sys.argv[2]))
elif sys.argv[1] == "focused-id":
    print(next((node["id"] for node, _, _ in windows if node.get("focused")), 0))
elif sys.argv[1] == "ids":
    print(" ".join(str(node["id"]) for node, name, _ in sorted(windows, key=lambda w: w[0]["id"]) if name == sys.argv[2]))
elif sys.argv[1] == "workspace":
    print(focused_workspace(root, None) or "none")
elif sys.argv[1] == "workspace-of":
    print(next((ws for _, name, ws in windows if name == sys.argv[2]), "none"))
' "$@"
}

counts() { local seen=(); for name; do seen+=("$(tree count "$name")"); done; echo "${seen[*]}"; }
where() { echo "$(tree focused) $(tree workspace)"; }
focus_and_workspace() { echo "$(tree focused-id) $(tree workspace)"; }

sway exec "xterm"
sway exec "'xterm -class EpsilonTerm'"
expect "two xterms are open" "1 1" counts XTerm EpsilonTerm
start_jumplet
grep -q "sway or i3 IPC" "$sandbox/jumplet.log" || { cat "$sandbox/jumplet.log" >&2; fail "Jumplet did not pick sway"; }

jump F
expect "not running: foot is launched and focused" "foot" tree focused
jump E
expect "StartupWMClass: the EpsilonTerm xterm, not the plain one" "EpsilonTerm" tree focused
jump X
expect "shared program: the plain xterm, not the EpsilonTerm one" "XTerm" tree focused
jump D
expect "DeltaTerm not running: launched rather than another xterm focused" "DeltaTerm" tree focused
expect "  and only one DeltaTerm, plain xterms untouched" "1 1" counts DeltaTerm XTerm

# Quick presses: three foot windows, two presses sent back to back move the focus two steps.
sway exec foot
sway exec foot
expect "three foot windows" "3" tree count foot
read -r -a feet <<<"$(tree ids foot)"
sway "[con_id=${feet[0]}] focus"
expect "first foot focused" "${feet[0]}" tree focused-id
jump F &
first_press=$!
jump F
wait "$first_press"
expect "two quick presses cycle two steps" "${feet[2]}" tree focused-id

# Another workspace: from an empty one, a jump goes to the window and its workspace.
sway "workspace 2"
expect "on the empty workspace" "2" tree workspace
jump E
expect "another workspace: the window's workspace comes forward" "EpsilonTerm 1" where

# Hidden in the scratchpad (sway has no minimizing): the jump brings it back.
sway "[class=EpsilonTerm] move scratchpad"
expect "EpsilonTerm hidden in the scratchpad" "__i3_scratch" tree workspace-of EpsilonTerm
jump E
expect "scratchpad: the window comes back focused" "EpsilonTerm" tree focused

# All desktops off: cycling stays on this workspace even with a foot window on another one.
sway "[con_id=${feet[1]}] move to workspace 3"
sway "[con_id=${feet[0]}] focus"
expect "first foot focused" "${feet[0]}" tree focused-id
jump F
expect "all desktops off: the next foot on this workspace" "${feet[2]}" tree focused-id

# All desktops on: the cycle takes in the foot window on workspace 3.
restart_jumplet '{"switchesWindowsViaScripting": {"bool": true}}'
sway "[con_id=${feet[0]}] focus"
expect "first foot focused" "${feet[0]}" tree focused-id
jump F
expect "all desktops on: the next foot anywhere, on its workspace" "${feet[1]} 3" focus_and_workspace
echo "sway: every case passed"
bench sway F "swaymsg focus" "${as_user[@]}" swaymsg "[app_id=foot] focus"
