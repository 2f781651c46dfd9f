#!/usr/bin/env bash
# Installs the Debian packages kelvoran needs to build and run that are not
# installed yet, and says which ones it installs. --test adds what the tests
# and benchmarks need, --ci that and the static-analysis tools, --web what
# building the web page needs, --package what making the Debian package needs.
# --list prints the packages of that set, one a line, and installs nothing.
#
#   scripts/install-dependencies.sh [--list] [--test | --ci | --web | --package]
set -euo pipefail

list=false
set_name=
for argument in "$@"; do
  case "$argument" in
    --list) list=true ;;
    --test | --ci | --web | --package) set_name=$argument ;;
    *)
      echo "usage: $0 [--list] [--test | --ci | --web | --package]" >&2
      exit 2
      ;;
  esac
done

packages=(
  g++ make cmake pkg-config   # compiler and build
  unifont                     # glyphs, read at build time
  libdeflate-dev              # the PNG writer's deflate: kitty pictures and --png
)
web=(
  emscripten                  # the web page's WebAssembly build
)
debian_package=(
  dpkg-dev file               # cpack -G DEB: dpkg-shlibdeps, and file to tell programs apart
)
if [ "$set_name" = --test ] || [ "$set_name" = --ci ]; then
  packages+=(
    libgtest-dev libvterm-dev # unit tests and the terminal used by end-to-end tests
    libpng-dev                # tests read the program's PNG pictures back with libpng
    libbenchmark-dev          # benchmarks
    libsixel-bin              # independent sixel decoder for the graphics tests, img2sixel for benchmarks
    ngspice                   # circuit simulator the design check is tested against
    valgrind                  # the full-screen program run under valgrind for a whole session
    locales                   # localedef makes an ISO-8859-1 locale for the character set tests
    python3                   # the command line's JSON read by Python's json module
    debootstrap               # the Debian package, tested in a fresh Debian 12
    "${debian_package[@]}"
    man-db                    # the installed manual page looked up with man
    clang                     # the clang build and the fuzz preset
    "${web[@]}"
    chromium chromium-driver python3-selenium  # headless Chromium: the web page's test and the timing diagram's
  )
fi
if [ "$set_name" = --web ]; then
  packages+=("${web[@]}")
fi
if [ "$set_name" = --package ]; then
  packages+=("${debian_package[@]}")
fi
if [ "$set_name" = --ci ]; then
  packages+=(
    clang-tidy clang-format   # static analysis and the format check
    ccache                    # CI's builds compile only what changed since its last run
  )
fi

if $list; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "These packages are missing and sudo is not available: ${missing[*]}" >&2
    echo "Install them as root, then run this again." >&2
    exit 1
  fi
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
