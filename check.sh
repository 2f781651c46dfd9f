#!/usr/bin/env bash
# Installs what is missing, builds kelvoran with its tests and runs every test,
# the web page's in headless Chromium included.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-dependencies.sh --test
cmake --preset default -DKELVORAN_TESTS=ON -DKELVORAN_BENCHMARKS=ON
cmake --build --preset default -j"$(nproc)"
ctest --preset default
# The web page, and its test in headless Chromium against the build's screens.
cmake --workflow --preset web
ctest --preset web
