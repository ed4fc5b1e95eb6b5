#!/usr/bin/env bash
# Installs the Debian package on a clean Debian 12 (a debootstrap minbase chroot) and tries it:
# both programs' --version, zelvanor-cli on sample data, the window program started offscreen
# for a few seconds, and where the data went. Needs root, debootstrap and the network.
#   scripts/clean_install_check.sh DEB [CHROOT]      (CHROOT defaults to /tmp/zelvanor-bookworm)
# An existing CHROOT is reused as it is; remove it for a clean start.
set -euo pipefail
deb=$(realpath "$1")
root=${2:-/tmp/zelvanor-bookworm}
sample=$(dirname "$0")/../build-package/tools/zelvanor-sample
[ -x "$sample" ] || sample=$(dirname "$0")/../build/tools/zelvanor-sample

if [ ! -x "$root/usr/bin/apt-get" ]; then
  debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian
fi
mountpoint -q "$root/proc" || mount -t proc proc "$root/proc"
trap 'umount "$root/proc" 2>/dev/null || true' EXIT
cp "$deb" "$root/tmp/"
# Sample archives made outside: the generator is a build tool, not part of the package.
rm -rf "$root/tmp/sample"
"$sample" --size weekend --out "$root/tmp/sample" >/dev/null

chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
  DEBIAN_FRONTEND=noninteractive bash -euxo pipefail -c '
  apt-get update -qq
  apt-get install -y -qq "/tmp/$(basename "'"$deb"'")" >/tmp/apt-install.log
  id tester >/dev/null 2>&1 || useradd --create-home tester
  zelvanor-cli --version
  zelvanor --version
  dpkg -L zelvanor | sort
  # As an ordinary user: the data must land in ~/.local/share/zelvanor.
  su tester -s /bin/bash -c "
    set -euxo pipefail
    cd ~
    zelvanor-cli import /tmp/sample/*.lzh | tail -3
    zelvanor-cli meetings
    zelvanor-cli card D05981003 11 | head -12
    zelvanor-cli analyze --by course
    zelvanor-cli export results --encoding cp932 --out ~/results.csv
    ls -la ~/.local/share/zelvanor
    # 124: still running when the timeout ended it, so it started and kept running.
    QT_QPA_PLATFORM=offscreen timeout 5 zelvanor && rc=0 || rc=\$?
    echo zelvanor ended with \$rc
    [ \$rc -eq 124 ]
  "
  # As root, where /usr/bin is writable: still the per-user folder, nothing beside the program.
  zelvanor-cli init
  ls -A /usr/bin | grep -i -e mdb -e zelvanor
'
