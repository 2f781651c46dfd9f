#!/usr/bin/env bash
# Installs what is missing, builds kelvoran (nothing of the tests or the
# benchmarks) and starts it in this terminal.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-dependencies.sh
cmake --preset default -DKELVORAN_TESTS=OFF -DKELVORAN_BENCHMARKS=OFF >/dev/null
cmake --build --preset default -j"$(nproc)" --target kelvoran
exec build/bin/kelvoran
