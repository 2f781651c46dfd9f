#!/usr/bin/env bash
# Installs what is missing, builds kelvoran with its tests and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-dependencies.sh --test
cmake --preset default -DKELVORAN_TESTS=ON -DKELVORAN_BENCHMARKS=ON
cmake --build --preset default -j"$(nproc)"
ctest --preset default
