#!/usr/bin/env bash
# The Debian package in a fresh Debian 12 root made with debootstrap: lintian finds no error, nothing in it
# tags a device with uaccess, and installing, upgrading, removing and purging it, once without systemd (as in a
# chroot or a container) and once with a stand-in systemctl that records what the maintainer scripts ask of
# systemd, leaves exactly the files that were there before; the former installer's uaccess rule goes on
# installation. The base root, with the package's dependencies, is cached in BUILD/Tests/package/cache.
# Skips (77) without root or without the packages of Tests/package/debian-packages.txt.
#
#     bash Tests/package/deb.sh BUILD_FOLDER SERVICE_BUILT(0|1)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
service_built=${2:-1}
if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: debootstrap and chroot need root"
    exit 77
fi
missing=$(bash "$here/../../scripts/missing-packages.sh" "$here/debian-packages.txt")
if [ -n "$missing" ]; then
    echo "skipped: missing $missing (bash scripts/install-dependencies.sh Tests/package/debian-packages.txt)"
    exit 77
fi

work=$(mktemp -d)
cleanup() {
    umount "$work/base/proc" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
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
started=$SECONDS

(cd "$build" && cpack -G DEB -B "$work/deb" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/deb/jumplet_*.deb)
echo "Built $(basename "$deb")"

lintian --fail-on error "$deb" >"$work/lintian" 2>&1 || true
grep -v 'running with root privileges' "$work/lintian" | sed 's/^/  lintian: /' || true
check "lintian reports no error" bash -c "! grep -q '^E:' '$work/lintian'"

dpkg-deb -x "$deb" "$work/contents"
dpkg-deb -e "$deb" "$work/control"
check "nothing in the package tags a device with uaccess" \
    bash -c "! grep -rlIE 'TAG\\+?=.*uaccess' '$work/contents' '$work/control'"
check "the package ships the socket and the service units" \
    test -f "$work/contents/usr/lib/systemd/system/jumplet-keyboardd.socket" -a \
    -f "$work/contents/usr/lib/systemd/system/jumplet-keyboardd.service"
check "the package does not ship the installer for build trees" \
    test -z "$(find "$work/contents" -name 'jumplet-install-keyboard-service' -o -name '*.policy')"
if [ "$service_built" = 1 ]; then
    exec_start=$(sed -n 's/^ExecStart=//p' "$work/contents/usr/lib/systemd/system/jumplet-keyboardd.service")
    check "the package ships the service where its unit starts it ($exec_start)" \
        test -x "$work/contents$exec_start"
fi

# The base root is keyed by the package's dependencies, so a new one is made only when they change.
depends=$(dpkg-deb -f "$deb" Depends)
cache=$build/Tests/package/cache
base_tar=$cache/bookworm-$(echo "$depends" | sha256sum | cut -c1-16).tar.gz
if [ ! -f "$base_tar" ]; then
    echo "Making a Debian 12 root with the package's dependencies (cached in $cache)"
    debootstrap --variant=minbase bookworm "$work/base" >"$work/debootstrap.log" 2>&1 ||
        { tail -n 20 "$work/debootstrap.log"; exit 1; }
    cp /etc/resolv.conf "$work/base/etc/resolv.conf"
    mount -t proc proc "$work/base/proc"
    chroot "$work/base" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive \
        sh -c "apt-get update -q && apt-get satisfy -y -q --no-install-recommends '$depends' && apt-get clean" \
        >"$work/apt.log" 2>&1 || { tail -n 20 "$work/apt.log"; exit 1; }
    umount "$work/base/proc"
    rm -rf "$work/base/var/lib/apt/lists"/* "$work/base/etc/resolv.conf"
    mkdir -p "$cache"
    rm -f "$cache"/bookworm-*.tar.gz
    tar -C "$work/base" -czf "$base_tar.partial" . && mv "$base_tar.partial" "$base_tar"
    rm -rf "$work/base"
fi
root=$work/root
mkdir -p "$root"
tar -C "$root" -xzf "$base_tar"
echo "Root ready after $((SECONDS - started)) s"

in_root() {
    chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        DEBIAN_FRONTEND=noninteractive "$@"
}
# Every path with its kind and link target; what only dpkg's own bookkeeping and logs change is left out.
snapshot() {
    (cd "$root" && find . -xdev \( -path ./proc -o -path ./dev -o -path ./tmp -o -path ./var/log \
        -o -path ./var/cache/debconf -o -path './var/lib/dpkg/*-old' \) -prune -o -printf '%p %y %l\n' | sort)
}
dpkg_in_root() {
    in_root dpkg "$@" >>"$work/dpkg.log" 2>&1
}
cp "$deb" "$root/tmp/jumplet.deb"
old_rule=/etc/udev/rules.d/70-jumplet.rules
old_modules=/etc/modules-load.d/jumplet-uinput.conf
wants=/etc/systemd/system/sockets.target.wants/jumplet-keyboardd.socket

# Without systemd: the socket is enabled for the next boot, nothing is started.
mkdir -p "$root/etc/udev/rules.d" "$root/etc/modules-load.d"
snapshot >"$work/pristine"
echo 'SUBSYSTEM=="input", TAG+="uaccess"' >"$root$old_rule"
echo uinput >"$root$old_modules"
check "the package installs without systemd" dpkg_in_root -i /tmp/jumplet.deb
check "the socket is enabled" test -L "$root$wants"
check "the former uaccess rule is gone" test ! -e "$root$old_rule" -a ! -e "$root$old_modules"
check "the package reinstalls over itself (an upgrade)" dpkg_in_root -i /tmp/jumplet.deb
check "the package is removed" dpkg_in_root -r jumplet
check "a removed package leaves no unit" test ! -e "$root/usr/lib/systemd/system/jumplet-keyboardd.service"
check "the package is purged" dpkg_in_root -P jumplet
snapshot >"$work/purged"
comm -23 "$work/purged" "$work/pristine" >"$work/left"
check "after purge no file of the package is left" test ! -s "$work/left"
sed 's/^/  left: /' "$work/left"
check "after purge nothing that was there is missing" test -z "$(comm -13 "$work/purged" "$work/pristine")"

# With systemd running, as a stand-in that records each call and reports every unit enabled and inactive.
mkdir -p "$root/run/systemd/system" "$root/usr/local/bin"
cat >"$root/usr/local/bin/systemctl" <<'STUB'
#!/bin/sh
echo "systemctl $*" >>/tmp/systemctl.log
case " $* " in
*" --version "*) echo "systemd 252 (252)" ;;
*" is-enabled "*) echo enabled ;;
*" is-active "*) exit 3 ;;
esac
exit 0
STUB
chmod 0755 "$root/usr/local/bin/systemctl"
snapshot >"$work/pristine"
calls() {
    cat "$root/tmp/systemctl.log" >>"$work/systemctl.log"
    grep -E 'systemctl .*(start|stop|restart) ' "$root/tmp/systemctl.log" 2>/dev/null |
        sed 's/--quiet //; s/--system //'
    rm -f "$root/tmp/systemctl.log"
}
expect_calls() {
    local what=$1 expected=$2 actual
    actual=$(calls)
    if [ "$actual" = "$expected" ]; then
        echo "ok: $what"
    else
        printf 'FAILED: %s\n  expected:\n%s\n  called:\n%s\n' "$what" "$expected" "$actual"
        failures=$((failures + 1))
    fi
}
reloaded_before_start() {
    sed -n '/daemon-reload/,$p' "$root/tmp/systemctl.log" | grep -q ' start '
}
dpkg_in_root -i /tmp/jumplet.deb
check "installing reloads systemd's units before it starts the socket" reloaded_before_start
expect_calls "installing starts the socket" "systemctl start jumplet-keyboardd.socket"
dpkg_in_root -i /tmp/jumplet.deb
expect_calls "upgrading stops the old service and restarts the socket" "systemctl stop jumplet-keyboardd.service
systemctl restart jumplet-keyboardd.socket"
dpkg_in_root -r jumplet
expect_calls "removing stops the socket and the service" \
    "systemctl stop jumplet-keyboardd.socket jumplet-keyboardd.service"
mkdir -p "$root/run/jumplet"
: >"$root/run/jumplet/keyboard.socket"
dpkg_in_root -P jumplet
expect_calls "purging starts nothing" ""
check "after purge, with systemd, no file of the package is left" diff "$work/pristine" <(snapshot)

echo "Took $((SECONDS - started)) s"
if [ "$failures" -ne 0 ]; then
    echo "--- systemctl calls:"
    cat "$work/systemctl.log"
    echo "--- dpkg's output:"
    cat "$work/dpkg.log"
    exit 1
fi
