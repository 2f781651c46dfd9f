#!/usr/bin/env bash
# Builds the program alone, nothing of the tests or the benchmarks, into
# BUILD_DIR (build/ by default): what ./start.sh builds, and all that
# `cmake --install BUILD_DIR` needs.
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${1:-$source_dir/build}"
cmake -S "$source_dir" --preset default -B "$build_dir" \
  -DKELVORAN_TESTS=OFF -DKELVORAN_BENCHMARKS=OFF >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target kelvoran
