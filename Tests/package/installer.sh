#!/usr/bin/env bash
# The keyboard service installer in a private root (--root): it writes what it lists and nothing else, refuses
# what is not a program, removes the former uaccess rule, and --uninstall leaves the root exactly as it found
# it, whatever its manifest has been made to say. Needs root (it writes root-owned files); skips (77) otherwise.
#
#     bash Tests/package/installer.sh INSTALLER
set -euo pipefail
installer=$1
if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: the installer writes root-owned files, run as root"
    exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
failures=0
check() {
    local what=$1
    shift
    if "$@"; then
        echo "ok: $what"
    else
        echo "FAILED: $what"
        failures=$((failures + 1))
    fi
}
# Every path below the root with its kind, owner and mode; a symlink with its target.
tree() {
    (cd "$root" && find . -printf '%p %y %u %m %l\n' | sort)
}
run_installer() {
    bash "$installer" --root "$root" "$@" >"$work/output" 2>&1
}

mkdir -p "$root"/{etc/systemd/system,etc/udev/rules.d,etc/modules-load.d,usr/local/lib,usr/local/libexec}
mkdir -p "$root/usr/share/polkit-1/actions"
echo 'root:x:0:0::/root:/bin/sh' >"$root/etc/passwd"
echo keep >"$root/etc/udev/rules.d/60-other.rules"
tree >"$work/pristine"
echo 'SUBSYSTEM=="input", TAG+="uaccess"' >"$root/etc/udev/rules.d/70-jumplet.rules"
echo uinput >"$root/etc/modules-load.d/jumplet-uinput.conf"
service=$work/build/jumplet-keyboardd
mkdir -p "$work/build"
cp /usr/bin/true "$service"
chmod 0777 "$service"
tree >"$work/before"

refused() {
    local unchanged
    unchanged=$(tree)
    ! run_installer "$@" && [ "$(tree)" = "$unchanged" ]
}
printf '#!/bin/sh\nexec id\n' >"$work/build/script"
ln -s "$service" "$work/build/link"
check "a relative service path is refused and nothing is written" refused --service build/jumplet-keyboardd
check "a script instead of a program is refused and nothing is written" refused --service "$work/build/script"
check "a symbolic link is refused" refused --service "$work/build/link"
check "a missing file is refused" refused --service "$work/build/none"
mkdir -m 0775 "$root/usr/local/libexec/jumplet"
chown nobody "$root/usr/local/libexec/jumplet"
check "a folder of the installer's that another user can write is refused" refused --service "$service"
rmdir "$root/usr/local/libexec/jumplet"
check "a relative root is refused" bash -c "! bash '$installer' --root relative/root --service '$service' 2>/dev/null"

check "the service installs" run_installer --service "$service"
libexec=$root/usr/local/libexec/jumplet
manifest=$root/usr/local/lib/jumplet/keyboard-service.manifest
check "the service is a root-owned copy that only root can change" \
    test "$(stat -c '%U %a' "$libexec/jumplet-keyboardd")" = "root 755"
check "the copy is the program given" cmp -s "$service" "$libexec/jumplet-keyboardd"
check "the unit starts the root-owned copy" \
    grep -qx "ExecStart=/usr/local/libexec/jumplet/jumplet-keyboardd" "$root/etc/systemd/system/jumplet-keyboardd.service"
check "the unit keeps its sandbox" grep -qx "CapabilityBoundingSet=" "$root/etc/systemd/system/jumplet-keyboardd.service"
check "the socket is enabled" test "$(readlink "$root/etc/systemd/system/sockets.target.wants/jumplet-keyboardd.socket")" \
    = /etc/systemd/system/jumplet-keyboardd.socket
action_path=$(sed -n 's|.*"org.freedesktop.policykit.exec.path">\([^<]*\)<.*|\1|p' \
    "$root/usr/share/polkit-1/actions/io.github.jumplet.keyboard.policy")
check "the polkit action names the installer's root-owned copy" test -x "$root$action_path" -a -n "$action_path"
check "the former uaccess rule is gone" test ! -e "$root/etc/udev/rules.d/70-jumplet.rules"
check "the former module list is gone" test ! -e "$root/etc/modules-load.d/jumplet-uinput.conf"
check "another rule is left alone" test -f "$root/etc/udev/rules.d/60-other.rules"

# What the manifest lists is exactly what appeared, folders it made included (the manifest itself aside).
comm -13 "$work/before" <(tree) | cut -d' ' -f1 | sed 's|^\.||' |
    grep -vx /usr/local/lib/jumplet/keyboard-service.manifest >"$work/appeared"
check "the manifest lists every path the installer wrote and no other" diff "$work/appeared" "$manifest"
check "nothing written is writable by others" \
    test -z "$(find "$root" -newer "$work/before" -perm /022 ! -type l)"

tree >"$work/installed"
cp /usr/bin/false "$service"
run_installed_copy() {
    bash "$libexec/jumplet-install-keyboard-service" --root "$root" "$@" >"$work/output" 2>&1
}
check "the installed copy installs a new build" run_installed_copy --service "$service"
check "the new build replaced the old" cmp -s "$service" "$libexec/jumplet-keyboardd"
check "a reinstall writes nothing new" diff <(cut -d' ' -f1 "$work/installed") <(tree | cut -d' ' -f1)

# A manifest that names files the installer never wrote does not make --uninstall remove them.
printf '/etc/passwd\n/etc/udev/rules.d/60-other.rules\n/usr/local/lib\n' >>"$manifest"
check "the installed copy uninstalls" run_installed_copy --uninstall
check "after --uninstall the root is as it was, less the former rule" diff "$work/pristine" <(tree)
check "uninstalling twice is harmless" run_installer --uninstall
check "the root is still as it was" diff "$work/pristine" <(tree)

if [ "$failures" -ne 0 ]; then
    echo "--- the installer's last output:"
    cat "$work/output"
    exit 1
fi
