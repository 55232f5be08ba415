#!/usr/bin/env bash
# Jumps through `jumplet --jump` against a real X server and window manager (Xvfb with openbox, EWMH),
# reading every outcome back with xprop: shared programs, StartupWMClass, launching, quick presses,
# desktops, minimized windows.
set -euo pipefail
jumplet=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session-common.sh" Xvfb openbox xterm xprop xdotool dbus-daemon

# An X server and openbox run as any user; only sway needs the unprivileged one.
as_user=()
chown -R "$(id -u):$(id -g)" "$sandbox"
start_bus
"${as_user[@]}" Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$sandbox/display" >"$sandbox/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$sandbox/display" ] && break; sleep 0.1; done
[ -s "$sandbox/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$sandbox/display")"
cat >"$sandbox/openbox.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <desktops><number>2</number></desktops>
  <focus><focusNew>yes</focusNew></focus>
</openbox_config>
XML
XDG_DATA_DIRS=/usr/share "${as_user[@]}" openbox --config-file "$sandbox/openbox.xml" --sm-disable >"$sandbox/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do xprop -root _NET_NUMBER_OF_DESKTOPS 2>/dev/null | grep -q "= 2" && break; sleep 0.1; done
xprop -root _NET_NUMBER_OF_DESKTOPS | grep -q "= 2" || { cat "$sandbox/openbox.log" >&2; fail "openbox did not start"; }

# The active window's class, its id, or the current desktop.
active_class() { xprop -id "$(active_id)" WM_CLASS 2>/dev/null | sed -n 's/.*= "[^"]*", "\([^"]*\)"/\1/p'; }
active_id() { xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*# \(0x[0-9a-f]*\).*/\1/p'; }
current_desktop() { xprop -root _NET_CURRENT_DESKTOP | sed -n 's/.* = //p'; }
where() { echo "$(active_class) $(current_desktop)"; }
count() { xdotool search --classname --class "^$1\$" 2>/dev/null | wc -l; }
ids() { xdotool search --class "^$1\$" 2>/dev/null | sort -n | while read -r id; do printf '0x%x\n' "$id"; done | tr '\n' ' ' | sed 's/ $//'; }

"${as_user[@]}" xterm >/dev/null 2>&1 &
pids+=($!)
"${as_user[@]}" xterm -class EpsilonTerm >/dev/null 2>&1 &
pids+=($!)
expect "two xterms are open" "1 1" sh -c "echo \$(xdotool search --class '^XTerm\$' | wc -l) \$(xdotool search --class '^EpsilonTerm\$' | wc -l)"
start_jumplet
grep -q "X server, EWMH" "$sandbox/jumplet.log" || { cat "$sandbox/jumplet.log" >&2; fail "Jumplet did not pick EWMH"; }

jump E
expect "StartupWMClass: the EpsilonTerm xterm, not the plain one" "EpsilonTerm" active_class
jump X
expect "shared program: the plain xterm, not the EpsilonTerm one" "XTerm" active_class
jump D
expect "DeltaTerm not running: launched rather than another xterm focused" "DeltaTerm" active_class

# Quick presses: three plain xterms, two presses back to back move the focus two steps.
"${as_user[@]}" xterm >/dev/null 2>&1 &
pids+=($!)
"${as_user[@]}" xterm >/dev/null 2>&1 &
pids+=($!)
expect "three plain xterms" "3" sh -c "xdotool search --class '^XTerm\$' | wc -l"
read -r -a terms <<<"$(ids XTerm)"
xdotool windowactivate --sync "$((terms[0]))"
expect "first xterm active" "${terms[0]}" active_id
jump X &
first_press=$!
jump X
wait "$first_press"
expect "two quick presses cycle two steps" "${terms[2]}" active_id

# Another desktop: the window's desktop comes forward.
xdotool set_desktop_for_window "$((terms[1]))" 1
xdotool windowactivate --sync "$((terms[0]))"
jump X
expect "all desktops off: the next xterm on this desktop" "${terms[2]} 0" sh -c "echo \$(xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*# \\(0x[0-9a-f]*\\).*/\\1/p') \$(xprop -root _NET_CURRENT_DESKTOP | sed -n 's/.* = //p')"
xdotool set_desktop 1
jump E
expect "another desktop: EpsilonTerm's desktop comes forward" "EpsilonTerm 0" where

# Minimized: the jump restores it.
xdotool windowminimize --sync "$(xdotool search --class '^EpsilonTerm$' | head -1)"
jump X
expect "an xterm active" "XTerm" active_class
jump E
expect "minimized: the window comes back active" "EpsilonTerm" active_class

restart_jumplet '{"switchesWindowsViaScripting": {"bool": true}}'
xdotool windowactivate --sync "$((terms[0]))"
expect "first xterm active" "${terms[0]}" active_id
jump X
expect "all desktops on: the next xterm anywhere, on its desktop" "XTerm 1" where
echo "x11: every case passed"
bench x11 X "xdotool" xdotool windowactivate --sync "$((terms[2]))"
