#!/usr/bin/env bash
# The keyboard path on a real kernel: boots Debian's kernel (linux-image-amd64, used only as a file) under
# QEMU with a small initramfs of our own that mounts this machine's root file system read-only over 9p, so
# the guest runs the very jumplet just built. Inside, jumplet_vm_checks drives uinput keyboards through it,
# once without a udev daemon and once with systemd-udevd. With --latency the first boot also runs
# jumplet_vm_latency. Prints the guest's check lines and their count; a failed run's logs stay in
# BUILD/Tests/vm/logs. Exits 77 (skipped) when the packages of Tests/vm/debian-packages.txt are missing.
#
#     bash Tests/vm/run.sh [BUILD_FOLDER, default build/default] [--latency]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build/default}" && pwd)
latency=no
[ "${2:-}" = --latency ] && latency=yes
boot_limit=${JUMPLET_VM_BOOT_LIMIT:-420}

missing=$(bash "$here/../../scripts/missing-packages.sh" "$here/debian-packages.txt")
if [ -n "$missing" ]; then
    echo "skipped: missing $missing (bash scripts/install-dependencies.sh Tests/vm/debian-packages.txt)"
    exit 77
fi
for program in "$build/Tests/vm/jumplet_vm_checks" "$build/Tests/vm/jumplet_vm_latency" \
    "$build/Sources/Jumplet/jumplet"; do
    [ -x "$program" ] || { echo "$program is not built" >&2; exit 1; }
done

kernel=$(ls /boot/vmlinuz-* | sort -V | tail -n 1)
version=${kernel#/boot/vmlinuz-}
work=$(mktemp -d)
qemu=
logs=$build/Tests/vm/logs
cleanup() {
    local status=$?
    if [ -n "$qemu" ]; then
        kill "$qemu" 2>/dev/null || true
        wait "$qemu" 2>/dev/null || true
    fi
    if [ "$status" -ne 0 ] && [ -d "$work/results" ]; then
        rm -rf "$logs"
        mkdir -p "$logs"
        cp -r "$work/results/." "$work"/*.console "$logs/" 2>/dev/null || true
        echo "logs of the failed run: $logs"
    fi
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The initramfs: static busybox and the modules with what they depend on, dependencies first.
root=$work/initramfs
mkdir -p "$root/bin" "$root/modules"
cp /bin/busybox "$root/bin/busybox"
cp "$here/init" "$root/init"
declare -A loaded=()
add_module() {
    local path=$1 dependency
    [ -z "${loaded[$path]:-}" ] || return 0
    loaded[$path]=1
    for dependency in $(sed -n "s|^$path: *||p" "/lib/modules/$version/modules.dep"); do
        add_module "$dependency"
    done
    local file
    file=$(basename "$path")
    file=${file%.xz}
    file=${file%.zst}
    case "$path" in
    *.xz) xz -dc "/lib/modules/$version/$path" >"$root/modules/$file" ;;
    *.zst) zstd -qdc "/lib/modules/$version/$path" >"$root/modules/$file" ;;
    *) cp "/lib/modules/$version/$path" "$root/modules/$file" ;;
    esac
    echo "$file" >>"$root/modules/order"
}
for module in virtio_pci 9pnet_virtio 9p evdev uinput; do
    path=$(grep -E "(^|/)$module\.ko(\.xz|\.zst)?:" "/lib/modules/$version/modules.dep" | cut -d: -f1)
    if [ -n "$path" ]; then
        add_module "$path"
    elif ! grep -qE "/$module\.ko" "/lib/modules/$version/modules.builtin"; then
        echo "the kernel $version has no module $module" >&2
        exit 1
    fi
done
(cd "$root" && find . | cpio -o -H newc --quiet | gzip -1) >"$work/initramfs.gz"

# KVM only when it really runs a guest: a kernel without a root file system panics within seconds.
accel=(-accel tcg,thread=multi -cpu max)
if [ -w /dev/kvm ] && timeout 20 qemu-system-x86_64 -accel kvm -cpu host -m 256 -nographic -no-reboot \
    -kernel "$kernel" -append "console=ttyS0 panic=-1" </dev/null 2>&1 | grep -q "Kernel panic"; then
    accel=(-accel kvm -cpu host)
fi
echo "Booting $version under QEMU (${accel[1]%%,*})"

mkdir -p "$work/results"
failed=0
for mode in plain udev; do
    run_latency=no
    [ "$mode" = plain ] && run_latency=$latency
    started=$SECONDS
    timeout --kill-after=10 "$boot_limit" qemu-system-x86_64 "${accel[@]}" -smp 2 -m 1536 -nographic \
        -no-reboot -net none -kernel "$kernel" -initrd "$work/initramfs.gz" \
        -append "console=ttyS0 quiet panic=-1 no_timer_check edd=off JUMPLET_GUEST=$here/guest.sh JUMPLET_MODE=$mode \
JUMPLET_BUILD=$build JUMPLET_LATENCY=$run_latency JUMPLET_ACCEL=${accel[1]%%,*}" \
        -virtfs local,path=/,mount_tag=hostroot,security_model=none,readonly=on,multidevs=remap \
        -virtfs "local,path=$work/results,mount_tag=results,security_model=none" \
        </dev/null >"$work/$mode.console" 2>&1 &
    qemu=$!
    wait "$qemu" || true
    qemu=
    case $mode in
    plain) echo "-- without a udev daemon" ;;
    udev) echo "-- with systemd-udevd, coldplugged" ;;
    esac
    if [ -f "$work/results/checks-$mode.txt" ]; then
        sed 's/^/  /' "$work/results/checks-$mode.txt"
    else
        echo "  the guest gave no results; its console:"
        tail -n 30 "$work/$mode.console" | sed 's/^/  /'
    fi
    [ "$(cat "$work/results/status-$mode" 2>/dev/null)" = 0 ] || failed=1
    echo "  ($((SECONDS - started)) s)"
done
awk '/^[0-9]+ passed, [0-9]+ failed$/ { passed += $1; failed += $3 }
    END { printf "%d passed, %d failed\n", passed, failed }' "$work"/results/checks-*.txt
if [ "$latency" = yes ]; then
    echo "-- latency"
    sed 's/^/  /' "$work/results/latency.txt" 2>/dev/null || echo "  no figures"
fi
exit "$failed"
