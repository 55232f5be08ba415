#!/usr/bin/env bash
# Installs the Debian packages the build needs and the English locale the tests run in, only when missing.
# Another list of packages may be given instead: Tests/vm/debian-packages.txt for the VM test,
# scripts/compositor-packages.txt for the compositors the session tests start.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
packages=${1:-$here/debian-packages.txt}

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

read -r -a missing <<<"$(bash "$here/missing-packages.sh" "$packages")"
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

# A fresh Debian has no en_US.UTF-8 until it is generated; without it the "English" run would be C.UTF-8.
if ! locale -a 2>/dev/null | grep -qix 'en_US.utf8'; then
    echo "Generating the en_US.UTF-8 locale"
    $sudo sed -i 's/^# *\(en_US.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    $sudo locale-gen
fi
