#!/bin/bash
# Runs as PID 1 in the guest, on the host's root file system (read-only): mounts what a system has, starts
# systemd-udevd when asked, runs the checks (and the latency benchmark when asked) and powers off. Its
# settings come from the kernel command line as environment variables: JUMPLET_MODE (plain or udev),
# JUMPLET_BUILD (the build folder), JUMPLET_LATENCY (yes or no), JUMPLET_ACCEL (kvm or tcg).
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
mount -t tmpfs tmp /tmp
mount -t tmpfs run /run
mount -t 9p -o trans=virtio,version=9p2000.L,msize=512000 results /mnt
export PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8
results=/mnt
build=$JUMPLET_BUILD
jumplet=$build/Sources/Jumplet/jumplet

if [ "$JUMPLET_MODE" = udev ]; then
    /lib/systemd/systemd-udevd --daemon 2>"$results/udevd.log"
    # Only the input devices: the rest would load modules over 9p for a minute and change nothing here.
    udevadm trigger --action=add --subsystem-match=input
    udevadm settle --timeout=60
fi

# The system bus with logind played by jumplet_vm_login1, for the keyboard service the checks start as root;
# jumplet runs as an ordinary user, the one at the seat.
mkdir -p /run/dbus /run/jumplet
cat >/tmp/system-bus.conf <<'CONF'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=/run/dbus/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
CONF
dbus-daemon --config-file=/tmp/system-bus.conf --fork
"$build/Tests/vm/jumplet_vm_login1" /run/jumplet-vm-login1 65534 >"$results/login1.log" 2>&1 &
# Jumplet refuses to run as root unless told; the latency benchmark runs it as root.
arguments=(--allow-root)
"$build/Tests/vm/jumplet_vm_checks" "$JUMPLET_MODE" /tmp/vm "$jumplet" "${arguments[@]}" \
    >"$results/checks-$JUMPLET_MODE.txt" 2>&1
echo $? >"$results/status-$JUMPLET_MODE"
cp /tmp/vm/*.log "$results/" 2>/dev/null

if [ "$JUMPLET_LATENCY" = yes ]; then
    "$build/Tests/vm/jumplet_vm_latency" /tmp/latency "$jumplet" "${arguments[@]}" >"$results/latency.txt" \
        2>"$results/latency.log"
fi
sync
echo o >/proc/sysrq-trigger
sleep 60
