#!/usr/bin/env bash
# Jumps through `jumplet --jump` against a real KWin (kwin_wayland --virtual with Xwayland), reading every
# outcome back with a one-line KWin script that prints the active window: shared programs, StartupWMClass,
# launching, quick presses and desktops.
set -euo pipefail
jumplet=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session-common.sh" kwin_wayland xterm dbus-daemon dbus-send

# KWin runs as any user.
as_user=()
chown -R "$(id -u):$(id -g)" "$sandbox"
start_bus
# The packaged binary carries a file capability that some sandboxes refuse to execute: a copy has none.
cp "$(command -v kwin_wayland)" "$sandbox/bin/kwin_wayland"
printf '#!/bin/sh\necho "$DISPLAY" > %s/display\nexec sleep 1000000\n' "$sandbox" >"$sandbox/bin/report-display"
chmod +x "$sandbox/bin/report-display"
KWIN_COMPOSE=Q QT_QPA_PLATFORM= "$sandbox/bin/kwin_wayland" --virtual --xwayland --no-lockscreen \
    --socket wayland-jumplet --width 1280 --height 800 "$sandbox/bin/report-display" >"$sandbox/kwin.log" 2>&1 &
pids+=($!)
for _ in $(seq 150); do [ -s "$sandbox/display" ] && break; sleep 0.1; done
[ -s "$sandbox/display" ] || { cat "$sandbox/kwin.log" >&2; fail "KWin did not start"; }
export DISPLAY=$(cat "$sandbox/display") WAYLAND_DISPLAY=wayland-jumplet XDG_SESSION_TYPE=wayland

kwin_call() { dbus-send --session --print-reply --dest=org.kde.KWin "$@"; }
# Runs one line of KWin script; what it prints (after its tag) is the answer.
serial=0
kwin_script() {
    serial=$((serial + 1))
    local script="$sandbox/script-$serial.js" id
    echo "print('answer-$serial', (function () { $1 })());" >"$script"
    id=$(kwin_call /Scripting org.kde.kwin.Scripting.loadScript string:"$script" string:"script-$serial" | sed -n 's/.*int32 //p')
    kwin_call "/$id" org.kde.kwin.Script.run >/dev/null 2>&1 || kwin_call "/Scripting/Script$id" org.kde.kwin.Script.run >/dev/null
    for _ in $(seq 20); do
        grep -q "answer-$serial " "$sandbox/kwin.log" && break
        sleep 0.05
    done
    kwin_call /Scripting org.kde.kwin.Scripting.unloadScript string:"script-$serial" >/dev/null
    grep "answer-$serial " "$sandbox/kwin.log" | tail -1 | sed 's/.*answer-[0-9]* //'
}
byTitle() { echo "workspace.clientList().filter(function (c) { return c.caption === '$1'; })[0]"; }
# "<class> <desktop>" of the active window.
where() { kwin_script "const c = workspace.activeClient; return c ? c.resourceClass + ' ' + workspace.currentDesktop : 'none';"; }
active_title() { kwin_script "const c = workspace.activeClient; return c ? c.caption : 'none';"; }
activate() { kwin_script "workspace.activeClient = $(byTitle "$1"); return 'done';" >/dev/null; }
active_class() { where | cut -d' ' -f1; }

xterm >/dev/null 2>&1 &
pids+=($!)
xterm -class EpsilonTerm >/dev/null 2>&1 &
pids+=($!)
sleep 1
start_jumplet
grep -q "KWin scripting" "$sandbox/jumplet.log" || { cat "$sandbox/jumplet.log" >&2; fail "Jumplet did not pick KWin"; }

# Another program's scripts: once the lower of two is unloaded, KWin gives the next script loaded the number
# the other one still holds. Jumplet must notice and run its own script, not that one.
echo "// loaded, never run" >"$sandbox/idle.js"
for name in idle-low idle-high; do
    kwin_call /Scripting org.kde.kwin.Scripting.loadScript string:"$sandbox/idle.js" string:"$name" >/dev/null
done
kwin_call /Scripting org.kde.kwin.Scripting.unloadScript string:idle-low >/dev/null
sleep 0.2
outcomes=$(grep -c "AppModel: xterm:" "$sandbox/jumplet.log" || true)
jump X
for _ in $(seq 50); do
    [ "$(grep -c "AppModel: xterm:" "$sandbox/jumplet.log" || true)" -gt "$outcomes" ] && break
    sleep 0.1
done
outcome=$(grep "AppModel: xterm:" "$sandbox/jumplet.log" | tail -1 | sed 's/.*AppModel: xterm: //' || true)
# The test's own reading script would meet the same taken number: unload the holder before reading.
kwin_call /Scripting org.kde.kwin.Scripting.unloadScript string:idle-high >/dev/null
[ "$outcome" = activated ] || { tail -5 "$sandbox/jumplet.log" >&2; fail "a taken script number: expected 'activated', saw '$outcome'"; }
expect "a taken script number: Jumplet's own script ran, the plain xterm is active" "xterm" active_class
jump E
expect "StartupWMClass: the EpsilonTerm xterm, not the plain one" "epsilonterm" active_class
jump X
expect "shared program: the plain xterm, not the EpsilonTerm one" "xterm" active_class
jump D
expect "DeltaTerm not running: launched rather than another xterm focused" "deltaterm" active_class
# Quick presses: three plain xterms stacked one, two, three with three on top; cycling takes the lowest other
# window, so one press goes to "one" and a second one on to "two".
xterm -T one >/dev/null 2>&1 &
pids+=($!)
xterm -T two >/dev/null 2>&1 &
pids+=($!)
xterm -T three >/dev/null 2>&1 &
pids+=($!)
expect "three titled xterms" "3" kwin_script "return workspace.clientList().filter(function (c) { return ['one', 'two', 'three'].indexOf(c.caption) >= 0; }).length;"
kwin_script "workspace.clientList().forEach(function (c) { if (c.resourceClass == 'xterm' && ['one', 'two', 'three'].indexOf(c.caption) < 0) c.closeWindow(); }); return 'closed';" >/dev/null
expect "only the titled plain xterms" "3" kwin_script "return workspace.clientList().filter(function (c) { return c.resourceClass == 'xterm'; }).length;"
for title in one two three; do activate "$title"; done
expect "three active" "three" active_title
outcomes=$(grep -c "AppModel: xterm:" "$sandbox/jumplet.log" || true)
jump X &
first_press=$!
jump X
wait "$first_press"
# `--jump` returns before the outcome, and the test's reading script has no guard against a taken number:
# loaded while Jumplet's second jump loads its script, it could run Jumplet's. So wait for both outcomes first.
for _ in $(seq 50); do
    [ "$(grep -c "AppModel: xterm:" "$sandbox/jumplet.log" || true)" -ge $((outcomes + 2)) ] && break
    sleep 0.1
done
expect "two quick presses cycle two steps" "two" active_title

# Desktops: "one" on desktop 2, "two" on desktop 1.
kwin_script "workspace.desktops = 2; $(byTitle one).desktop = 2; return 'moved';" >/dev/null
activate three
expect "three active" "three" active_title
jump X
expect "all desktops off: the next xterm on this desktop" "two" active_title
kwin_script "workspace.currentDesktop = 2; return 'switched';" >/dev/null
expect "on desktop 2" "xterm 2" where
jump E
expect "another desktop: EpsilonTerm's desktop comes forward" "epsilonterm 1" where

# Minimized: the jump restores it.
kwin_script "workspace.activeClient.minimized = true; return 'minimized';" >/dev/null
expect "EpsilonTerm minimized" "true" kwin_script "return workspace.clientList().filter(function (c) { return c.resourceClass == 'epsilonterm'; })[0].minimized;"
jump E
expect "minimized: the window comes back active" "epsilonterm 1" where

restart_jumplet '{"switchesWindowsViaScripting": {"bool": true}}'
activate three
expect "three active" "three" active_title
# Which window comes next depends on the stacking order: within three presses the cycle reaches desktop 2.
reached=""
for _ in 1 2 3; do
    jump X
    sleep 0.5
    [ "$(where)" = "xterm 2" ] && { reached=yes; break; }
done
[ -n "$reached" ] || fail "all desktops on: the cycle never reached the xterm on desktop 2"
echo "ok: all desktops on: the cycle reaches the xterm on desktop 2"
echo "kwin: every case passed"
bench kwin X "KWin script" kwin_script "workspace.activeClient = $(byTitle two); return 'done';"
