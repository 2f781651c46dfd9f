#!/usr/bin/env bash
# Tests the Debian package as a new user meets it: in a fresh Debian 12
# (debootstrap minbase) it must install with apt, run from /usr/bin, have
# its manual page found by man, recommend ngspice and, without it, say so
# where a design is to be simulated, and leave nothing behind when removed.
#
#   scripts/test-debian-package.sh [PACKAGE.deb]
#
# Without an argument it makes the package from the default build (cpack in
# build/). Needs root (debootstrap, chroot) and Debian's mirror; the mirror
# may be set with KELVORAN_DEBIAN_MIRROR. Takes about a minute. Exits with 77
# where it cannot run at all (not root, or no way to the mirror), 1 when the
# package fails.
set -euo pipefail
cd "$(dirname "$0")/.."

mirror=${KELVORAN_DEBIAN_MIRROR:-http://deb.debian.org/debian}
say() { echo "debian package test: $*"; }
fail() {
  say "FAILED: $*" >&2
  exit 1
}
cannot_run() {
  say "cannot run here: $*" >&2
  exit 77
}

[ "$(id -u)" -eq 0 ] || cannot_run "needs root (debootstrap and chroot)"
mirror_host=${mirror#*://}
mirror_host=${mirror_host%%/*}
timeout 20 bash -c "exec 3<>/dev/tcp/$mirror_host/80" 2>/dev/null ||
  cannot_run "the mirror $mirror is out of reach"
for tool in debootstrap dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || fail "$tool is missing: apt-get install debootstrap dpkg-dev"
done

package=${1:-}
if [ -z "$package" ]; then
  cmake --preset default >/dev/null
  cmake --build --preset default -j"$(nproc)" --target kelvoran kelvoran_man_page >/dev/null
  (cd build && cpack -G DEB >/dev/null)
  package=$(ls build/kelvoran_*_amd64.deb | head -n 1)
fi
[ -f "$package" ] || fail "no package $package"
say "testing $package"

root=$(mktemp -d /var/tmp/kelvoran-package-test.XXXXXX)
chmod 0755 "$root"  # the system's users, apt's own included, must reach into it
cleanup() {
  for mount in proc dev/pts dev; do
    mountpoint -q "$root/$mount" && umount -l "$root/$mount"
  done
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT

say "debootstrap minbase bookworm from $mirror"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.log" 2>&1 ||
  { tail -n 20 "$root.log" >&2; rm -f "$root.log"; fail "debootstrap"; }
rm -f "$root.log"
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
cp /etc/resolv.conf "$root/etc/resolv.conf"

in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
  DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8 "$@"; }
as_user() { chroot --userspec=newuser:newuser "$root" /usr/bin/env -i PATH=/usr/bin:/bin \
  HOME=/home/newuser LANG=C.UTF-8 "$@"; }

# A user who reads manual pages has man installed.
in_root apt-get update -qq
in_root apt-get install -y -qq --no-install-recommends man-db >/dev/null
in_root useradd --create-home newuser

# Every file of the system but the package tools' own records.
files_of_system() {
  (cd "$root" && find . -xdev \( -path ./proc -o -path ./tmp -o -path ./var/lib/apt \
    -o -path ./var/lib/dpkg -o -path ./var/cache -o -path ./var/log \) -prune -o -print |
    sort)
}
files_of_system >"$root/tmp/before"

[ "$(dpkg-deb -f "$package" Recommends)" = ngspice ] || fail "the package does not recommend ngspice"
say "the package recommends ngspice"

# Without its recommendation, as 'apt install --no-install-recommends' leaves it.
cp "$package" "$root/tmp/"
in_root apt-get install -y -qq --no-install-recommends "/tmp/$(basename "$package")" >/dev/null ||
  fail "apt install ./$(basename "$package")"
say "installed"

[ "$(as_user sh -c 'command -v kelvoran')" = /usr/bin/kelvoran ] || fail "kelvoran is not /usr/bin/kelvoran"
output=$(as_user kelvoran design p -12 1ms 5) || fail "kelvoran design p -12 1ms 5 exited with $?"
expected_start="Q1      2N5087
Q2      2N5087
R1      12 KΩ
R2      15 KΩ"
[ "${output:0:${#expected_start}}" = "$expected_start" ] ||
  fail "kelvoran design p -12 1ms 5 printed:
$output"
say "kelvoran design p -12 1ms 5 works from /usr/bin"

status=0
simulated=$(as_user kelvoran design n 12 1ms --simulate 2>&1) || status=$?
[ "$status" -eq 1 ] && [[ "$simulated" == *"install the package 'ngspice'"* ]] ||
  fail "kelvoran design n 12 1ms --simulate without ngspice exited with $status and printed:
$simulated"
say "without ngspice, --simulate names the package"

[ "$(as_user man -w kelvoran)" = /usr/share/man/man1/kelvoran.1.gz ] || fail "man does not find the page"
as_user man -P cat kelvoran 2>/dev/null | grep -q "kelvoran design" || fail "man kelvoran shows no page"
say "man kelvoran finds the page"

in_root apt-get remove -y -qq kelvoran >/dev/null || fail "apt remove kelvoran"
status=$(in_root dpkg-query -W -f='${db:Status-Abbrev}' kelvoran 2>/dev/null || true)
case "$status" in
  "" | "un "*) ;;
  *) fail "dpkg still knows kelvoran after remove: $status" ;;
esac
files_of_system >"$root/tmp/after"
if ! diff "$root/tmp/before" "$root/tmp/after" >"$root/tmp/left"; then
  fail "apt remove left this behind:
$(cat "$root/tmp/left")"
fi
say "apt remove kelvoran leaves nothing behind"
say "passed"
