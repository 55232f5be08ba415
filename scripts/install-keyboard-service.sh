#!/usr/bin/env bash
# Installs Jumplet's keyboard service from a build tree or a ~/.local install, as root (sudo, or pkexec from
# Jumplet's Fix button), or removes what an earlier run installed:
#
#     install-keyboard-service.sh [--service PATH] [--uninstall] [--root DIR]
#
# The service is copied into root-owned /usr/local/libexec/jumplet, so that the user who built it cannot change
# what later runs as root; the units go to /etc/systemd/system and the socket is enabled and started. The
# uaccess rule of Jumplet's former installer is removed. Every file written is listed in
# /usr/local/lib/jumplet/keyboard-service.manifest, and --uninstall removes those files and nothing else.
# --root writes below DIR instead of / and leaves the running system alone (tests only).
set -euo pipefail
umask 022
export PATH=/usr/sbin:/usr/bin:/sbin:/bin

fail() {
    echo "install-keyboard-service: $*" >&2
    exit 1
}

here=$(cd "$(dirname "$0")" && pwd)
self="$here/$(basename "$0")"
service="$here/jumplet-keyboardd"
uninstall=no
root=""
while [ $# -gt 0 ]; do
    case $1 in
    --service)
        [ $# -ge 2 ] || fail "--service needs a path"
        service=$2
        shift 2
        ;;
    --uninstall)
        uninstall=yes
        shift
        ;;
    --root)
        [ $# -ge 2 ] || fail "--root needs a folder"
        root=$2
        shift 2
        ;;
    *) fail "unknown argument: $1 (usage: $(basename "$0") [--service PATH] [--uninstall])" ;;
    esac
done
[ "$(id -u)" -eq 0 ] || fail "run this as root (sudo or pkexec)"
if [ -n "$root" ]; then
    case $root in /*) ;; *) fail "--root must be an absolute path" ;; esac
    [ -d "$root" ] && [ ! -L "$root" ] || fail "--root $root is not a folder"
    root=${root%/}
fi

libexec=/usr/local/libexec/jumplet
state=/usr/local/lib/jumplet
manifest=$state/keyboard-service.manifest
units=/etc/systemd/system
policies=/usr/share/polkit-1/actions
policy=io.github.jumplet.keyboard.policy
wants_link=$units/sockets.target.wants/jumplet-keyboardd.socket
old_rule=/etc/udev/rules.d/70-jumplet.rules
old_modules=/etc/modules-load.d/jumplet-uinput.conf
# The only paths --uninstall may remove, whatever the manifest says.
owned=("$libexec/jumplet-keyboardd" "$libexec/jumplet-install-keyboard-service"
    "$libexec/keyboard-service/jumplet-keyboardd.service" "$libexec/keyboard-service/jumplet-keyboardd.socket"
    "$libexec/keyboard-service/$policy" "$units/jumplet-keyboardd.service" "$units/jumplet-keyboardd.socket"
    "$wants_link" "$policies/$policy")
owned_folders=("$libexec/keyboard-service" "$libexec" "$units/sockets.target.wants" "$state")

# Without a running systemd (a chroot, a container, --root) the units are only linked, not started.
systemd_running() {
    [ -z "$root" ] && [ -d /run/systemd/system ]
}

is_owned() {
    local candidate
    for candidate in "${owned[@]}" "${owned_folders[@]}"; do
        [ "$1" = "$candidate" ] && return 0
    done
    return 1
}

written=()
record() {
    written+=("$1")
}

# Creates each missing folder of a path, root-owned, and records those it created. A folder of ours that is
# already there must be root's alone: on Debian the group staff may write in /usr/local.
make_folder() {
    local folder=$1 parent
    if [ -d "$root$folder" ]; then
        if is_owned "$folder" && { [ -L "$root$folder" ] || [ "$(stat -c %u "$root$folder")" != 0 ] ||
            [ -n "$(find "$root$folder" -maxdepth 0 -perm /022)" ]; }; then
            fail "$folder is not root's alone; remove it first"
        fi
        return 0
    fi
    parent=$(dirname "$folder")
    make_folder "$parent"
    install -d -o root -g root -m 0755 "$root$folder"
    is_owned "$folder" && record "$folder"
    return 0
}

# Writes a file through a temporary copy in the target folder, so a reader never sees half of it.
put_file() {
    local source=$1 target=$2 mode=$3 temporary
    make_folder "$(dirname "$target")"
    temporary=$(mktemp "$root$target.XXXXXX")
    cat "$source" >"$temporary"
    chown root:root "$temporary"
    chmod "$mode" "$temporary"
    mv -f "$temporary" "$root$target"
    record "$target"
}

is_elf() {
    [ "$(head -c 4 "$1" | od -An -c | tr -d ' ')" = '177ELF' ]
}

remove_old_rule() {
    local removed=no file
    for file in "$old_rule" "$old_modules"; do
        if [ -e "$root$file" ] || [ -L "$root$file" ]; then
            rm -f "$root$file"
            echo "Removed $file, which gave the user at the seat the keyboards"
            removed=yes
        fi
    done
    if [ "$removed" = yes ] && [ -z "$root" ] && command -v udevadm >/dev/null; then
        udevadm control --reload-rules || true
        udevadm trigger --subsystem-match=input --subsystem-match=misc || true
    fi
}

read_manifest() {
    local line
    [ -f "$root$manifest" ] && [ ! -L "$root$manifest" ] || return 0
    while IFS= read -r line; do
        if is_owned "$line"; then
            record "$line"
        fi
    done <"$root$manifest"
}

write_manifest() {
    local list
    make_folder "$state"
    list=$(mktemp)
    printf '%s\n' "${written[@]}" | sort -u >"$list"
    put_file "$list" "$manifest" 0644
    rm -f "$list"
}

uninstall() {
    local path
    if systemd_running; then
        systemctl disable --now jumplet-keyboardd.socket >/dev/null 2>&1 || true
        systemctl stop jumplet-keyboardd.service >/dev/null 2>&1 || true
    fi
    read_manifest
    # Files first, then folders from the deepest, each only when empty.
    for path in "${written[@]}"; do
        if [ ! -d "$root$path" ] || [ -L "$root$path" ]; then
            rm -f "$root$path"
        fi
    done
    rm -f "$root$manifest"
    for path in "${owned_folders[@]}"; do
        if printf '%s\n' "${written[@]}" | grep -qxF "$path"; then
            rmdir "$root$path" 2>/dev/null || true
        fi
    done
    if systemd_running; then
        systemctl daemon-reload
    fi
    remove_old_rule
    echo "Jumplet's keyboard service is removed"
}

install_service() {
    local data policy_source
    case $service in /*) ;; *) fail "--service must be an absolute path: $service" ;; esac
    [ -f "$service" ] && [ ! -L "$service" ] || fail "$service is not a regular file"
    # Beside the installer in the build tree and in its installed copy; in the source tree, in Resources.
    if [ -d "$here/keyboard-service" ]; then
        data=$here/keyboard-service
        policy_source=$data/$policy
    else
        data=$here/../Resources/linux/systemd
        policy_source=$here/../Resources/linux/$policy
    fi
    for file in "$data/jumplet-keyboardd.service" "$data/jumplet-keyboardd.socket" "$policy_source"; do
        [ -f "$file" ] || fail "$file is missing"
    done

    # The copy is checked, not the original, which its owner could swap in between.
    staging=$(mktemp -d)
    trap 'rm -rf "$staging"' EXIT
    cat "$service" >"$staging/jumplet-keyboardd"
    is_elf "$staging/jumplet-keyboardd" || fail "$service is not an executable program (ELF)"

    read_manifest
    put_file "$staging/jumplet-keyboardd" "$libexec/jumplet-keyboardd" 0755

    # A root-owned copy of this installer and its files: the polkit action names it, and it can uninstall
    # after the build tree is gone.
    local unit
    if [ ! "$self" -ef "$root$libexec/jumplet-install-keyboard-service" ]; then
        put_file "$self" "$libexec/jumplet-install-keyboard-service" 0755
        put_file "$data/jumplet-keyboardd.service" "$libexec/keyboard-service/jumplet-keyboardd.service" 0644
        put_file "$data/jumplet-keyboardd.socket" "$libexec/keyboard-service/jumplet-keyboardd.socket" 0644
        put_file "$policy_source" "$libexec/keyboard-service/$policy" 0644
    fi
    unit=$(mktemp)
    sed "s|^ExecStart=.*|ExecStart=$libexec/jumplet-keyboardd|" "$data/jumplet-keyboardd.service" >"$unit"
    put_file "$unit" "$units/jumplet-keyboardd.service" 0644
    rm -f "$unit"
    put_file "$data/jumplet-keyboardd.socket" "$units/jumplet-keyboardd.socket" 0644
    put_file "$policy_source" "$policies/$policy" 0644

    make_folder "$units/sockets.target.wants"
    ln -sfn "$units/jumplet-keyboardd.socket" "$root$wants_link"
    record "$wants_link"
    write_manifest
    remove_old_rule

    if systemd_running; then
        systemctl daemon-reload
        # A service still running an older copy stops; the next connection starts the new one.
        systemctl stop jumplet-keyboardd.service >/dev/null 2>&1 || true
        systemctl restart jumplet-keyboardd.socket
    fi
    echo "Jumplet's keyboard service is installed: $libexec/jumplet-keyboardd"
}

if [ "$uninstall" = yes ]; then
    uninstall
else
    install_service
fi
