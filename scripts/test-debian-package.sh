#!/usr/bin/env bash
# Tests the README's ways of installing kelvoran as a new user meets them, in
# a fresh Debian 12 (debootstrap minbase) with sudo:
#
# - the Debian package recipe, run line by line as a user with sudo in a copy
#   of this tree: it installs what it needs, builds the program, makes the
#   .deb and installs it with apt; the package must run `kelvoran design n 12
#   1ms 5` from /usr/bin, have its manual page found by man, recommend
#   ngspice and, without it, say so where a design is to be simulated, and
#   leave nothing behind when removed. Root then installs and removes it with
#   the same lines without sudo.
# - `cmake --install build --prefix ~/.local`: the user's next login finds
#   the program and its manual page; root finds them once the README's PATH
#   line is run.
#
#   scripts/test-debian-package.sh
#
# Needs root (debootstrap, chroot) and Debian's mirror; the mirror may be set
# with KELVORAN_DEBIAN_MIRROR. Downloaded packages are kept in
# KELVORAN_PACKAGE_CACHE (/var/cache/kelvoran-package-test) for the next run.
# Exits with 77 where it cannot run at all (not root, or no way to the
# mirror), 1 when something fails.
set -euo pipefail
cd "$(dirname "$0")/.."

mirror=${KELVORAN_DEBIAN_MIRROR:-http://deb.debian.org/debian}
cache=${KELVORAN_PACKAGE_CACHE:-/var/cache/kelvoran-package-test}
started=$SECONDS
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
command -v debootstrap >/dev/null || fail "debootstrap is missing: apt-get install debootstrap"

# The README's package recipe: its block of commands that runs cpack.
recipe=$(awk '/^```sh$/ { block = ""; inside = 1; next }
              /^```$/ && inside { if (block ~ /cpack -G DEB/) printf "%s", block; inside = 0; next }
              inside { block = block $0 "\n" }' README.md)
[ -n "$recipe" ] || fail "the README has no block of commands with cpack -G DEB"
mapfile -t recipe_lines <<<"$recipe"

root=$(mktemp -d /var/tmp/kelvoran-package-test.XXXXXX)
chmod 0755 "$root" # the system's users, apt's own included, must reach into it
passed=false
# The time it took counts the removal of the fresh root too, which can take
# a good part of it.
cleanup() {
  for mount in var/cache/apt/archives proc dev/pts dev; do
    mountpoint -q "$root/$mount" && umount -l "$root/$mount"
  done
  rm -rf --one-file-system "$root"
  if $passed; then say "passed in $((SECONDS - started)) s, the fresh root removed"; fi
}
trap cleanup EXIT

mkdir -p "$cache/debootstrap" "$cache/apt"
say "debootstrap minbase bookworm from $mirror"
debootstrap --variant=minbase --cache-dir="$cache/debootstrap" bookworm "$root" "$mirror" \
  >"$root.log" 2>&1 || {
  tail -n 20 "$root.log" >&2
  rm -f "$root.log"
  fail "debootstrap"
}
rm -f "$root.log"
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
mount --bind "$cache/apt" "$root/var/cache/apt/archives"
cp /etc/resolv.conf "$root/etc/resolv.conf"

in_root() {
  chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8 "$@"
}
as_user() {
  chroot --userspec=newuser:newuser "$root" /usr/bin/env -i PATH=/usr/local/bin:/usr/bin:/bin \
    HOME=/home/newuser USER=newuser LANG=C.UTF-8 "$@"
}
# A login shell, which reads ~/.profile as a terminal's first shell does.
login_as() {
  chroot "$root" /usr/bin/env -i TERM=dumb LANG=C.UTF-8 /bin/su - "$1" -c "$2"
}

# A user who may use sudo and reads manual pages with man. apt answers its
# question as the user would, yes; installs no recommendations, so the
# program is seen without ngspice; and keeps what it downloads for the next
# run (the cache outside the root).
cat >"$root/etc/apt/apt.conf.d/90package-test" <<'END'
APT::Get::Assume-Yes "true";
APT::Install-Recommends "false";
Binary::apt::APT::Keep-Downloaded-Packages "true";
END
in_root apt-get update -qq
in_root apt-get install -y -qq --no-install-recommends sudo man-db >/dev/null 2>&1
in_root useradd --create-home --shell /bin/bash newuser
echo "newuser ALL=(ALL) NOPASSWD: ALL" >"$root/etc/sudoers.d/newuser"
chmod 0440 "$root/etc/sudoers.d/newuser"

# This tree as a user has it: every file git knows, changed or not.
git ls-files -z --cached --others --exclude-standard |
  tar --null -T - -cf - | (mkdir "$root/home/newuser/kelvoran" && tar -xf - -C "$root/home/newuser/kelvoran")
in_root chown -R newuser:newuser /home/newuser/kelvoran

# Every file of the system but the package tools' own records and the home
# folders.
files_of_system() {
  (cd "$root" && find . -xdev \( -path ./proc -o -path ./tmp -o -path ./home -o -path ./root \
    -o -path ./var/lib/apt -o -path ./var/lib/dpkg -o -path ./var/cache -o -path ./var/log \) \
    -prune -o -print | sort)
}

run_line() { # WHO LINE: one line of the recipe, as the user or (without sudo) as root
  local who=$1 line=$2
  if [ "$who" = root ]; then
    line=${line//sudo /}
    in_root bash -euo pipefail -c "cd /home/newuser/kelvoran && $line" >"$root/tmp/line.log" 2>&1 ||
      {
        tail -n 30 "$root/tmp/line.log" >&2
        fail "as root: $line"
      }
  else
    as_user bash -euo pipefail -c "cd ~/kelvoran && $line" >"$root/tmp/line.log" 2>&1 ||
      {
        tail -n 30 "$root/tmp/line.log" >&2
        fail "as a user with sudo: $line"
      }
  fi
}
is_install() { [[ "$1" == *"apt-get install ./"* ]]; }

say "the README's package recipe as a user with sudo"
for line in "${recipe_lines[@]}"; do
  if is_install "$line"; then
    files_of_system >"$root/tmp/before"
    package=$(ls "$root"/home/newuser/kelvoran/build/kelvoran_*_amd64.deb | head -n 1)
    [ -f "$package" ] || fail "the recipe made no build/kelvoran_VERSION_amd64.deb"
    [ "$(dpkg-deb -f "$package" Recommends)" = ngspice ] || fail "the package does not recommend ngspice"
  fi
  say "  $ $line"
  run_line user "$line"
done
say "made and installed $(basename "$package") ($((SECONDS - started)) s so far)"

[ "$(as_user sh -c 'command -v kelvoran')" = /usr/bin/kelvoran ] || fail "kelvoran is not /usr/bin/kelvoran"
output=$(as_user kelvoran design n 12 1ms 5) || fail "kelvoran design n 12 1ms 5 exited with $?"
expected_start="Q1      2N5089
Q2      2N5089
R1      12 KΩ
R2      15 KΩ"
[ "${output:0:${#expected_start}}" = "$expected_start" ] ||
  fail "kelvoran design n 12 1ms 5 printed:
$output"
say "kelvoran design n 12 1ms 5 works from /usr/bin"

status=0
simulated=$(as_user kelvoran design n 12 1ms --simulate 2>&1) || status=$?
[ "$status" -eq 1 ] && [[ "$simulated" == *"install the package 'ngspice'"* ]] ||
  fail "kelvoran design n 12 1ms --simulate without ngspice exited with $status and printed:
$simulated"
say "without ngspice, --simulate names the package"

[ "$(as_user man -w kelvoran)" = /usr/share/man/man1/kelvoran.1.gz ] || fail "man does not find the page"
as_user man -P cat kelvoran 2>/dev/null | grep -q "kelvoran design" || fail "man kelvoran shows no page"
say "man kelvoran finds the page"

removal=$(grep -o 'sudo apt-get remove kelvoran' README.md | head -n 1)
[ -n "$removal" ] || fail "the README says not how to remove the package"
check_removed() {
  local status
  status=$(in_root dpkg-query -W -f='${db:Status-Abbrev}' kelvoran 2>/dev/null || true)
  case "$status" in
    "" | "un "*) ;;
    *) fail "dpkg still knows kelvoran after remove: $status" ;;
  esac
  files_of_system >"$root/tmp/after"
  if ! diff "$root/tmp/before" "$root/tmp/after" >"$root/tmp/left"; then
    fail "$1 left this behind:
$(cat "$root/tmp/left")"
  fi
}
run_line user "$removal -y -qq"
check_removed "$removal"
say "$removal leaves nothing behind"

for line in "${recipe_lines[@]}"; do
  if is_install "$line"; then run_line root "$line -qq"; fi
done
[ "$(in_root sh -c 'command -v kelvoran')" = /usr/bin/kelvoran ] || fail "as root, the package put no /usr/bin/kelvoran"
run_line root "$removal -y -qq"
check_removed "${removal//sudo /} as root"
say "as root, the same lines without sudo install and remove it"

# The install under the home folder, from the build the recipe made.
home_install=$(grep -o '^cmake --install build --prefix ~/.local$' README.md | head -n 1)
path_line=$(grep -F 'export PATH="$HOME/.local/bin:$PATH"' README.md | head -n 1)
[ -n "$home_install" ] && [ -n "$path_line" ] ||
  fail "the README says not how to install under ~/.local and reach it"
run_line user "$home_install >/dev/null"
found=$(login_as newuser 'command -v kelvoran; man -w kelvoran') ||
  fail "a login of the user after $home_install: $found"
[ "$found" = "/home/newuser/.local/bin/kelvoran
/home/newuser/.local/share/man/man1/kelvoran.1.gz" ] ||
  fail "after $home_install the user's next login finds:
$found"
say "after $home_install the user's next login finds kelvoran and its manual page"

run_line root "$home_install >/dev/null"
in_root bash -c "cd /root && $path_line" || fail "as root: $path_line"
found=$(login_as root 'command -v kelvoran; man -w kelvoran; kelvoran design n 12 1ms 5 | head -n 1') ||
  fail "a login of root after $path_line: $found"
[ "$found" = "/root/.local/bin/kelvoran
/root/.local/share/man/man1/kelvoran.1.gz
Q1      2N5089" ] || fail "after $home_install and $path_line root's next login finds:
$found"
say "as root, the README's PATH line makes the program and its manual page found"
passed=true
