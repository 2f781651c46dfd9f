#!/usr/bin/env bash
# Installs the Debian packages kelvoran needs to build and run that are not
# installed yet, and says which ones it installs. --test adds what the tests
# and benchmarks need, --ci that and the static-analysis tools, --web what
# building the web page needs, --package what making the Debian package needs.
# --list prints the packages of that set, one a line, and installs nothing.
# --test, --ci and --web also install the web page's circuit simulator from
# npm, at the version web/package-lock.json pins.
#
#   scripts/install-dependencies.sh [--list] [--test | --ci | --web | --package]
set -euo pipefail
cd "$(dirname "$0")/.."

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
    xvfb xterm mlterm xdotool x11-apps xfonts-base fonts-dejavu-core  # real sixel terminals under a virtual X server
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
    kicad kicad-footprints xvfb xdotool  # KiCad 6 opens the --kicad schematics under Xvfb, worked by xdotool
  )
fi
if [ "$set_name" = --web ]; then
  packages+=("${web[@]}")
fi
with_web=false
case "$set_name" in --test | --ci | --web) with_web=true ;; esac
# npm comes with Node.js from some sources; Debian's Node.js has it apart.
# It is installed where none is on the PATH, and listed always, as a fresh
# machine gets it.
if $with_web && { $list || ! command -v npm >/dev/null 2>&1; }; then
  packages+=(npm)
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
if [ ${#missing[@]} -gt 0 ]; then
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
  # sudo resets the environment: the front end goes on apt's command line.
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The circuit simulator the web page loads when asked to simulate (ngspice
# built to WebAssembly), into web/node_modules as the lock file pins it; a
# copy of the lock file beside it says it is there already. No package
# scripts run, and the web build only reads what this installed.
if $with_web && ! cmp -s web/package-lock.json web/node_modules/.installed-lock.json; then
  echo "Installing the web page's circuit simulator (npm ci in web/)"
  (cd web && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
  cp web/package-lock.json web/node_modules/.installed-lock.json
fi
