#!/usr/bin/env bash
# Installs what is missing, builds kelvoran (nothing of the tests or the
# benchmarks) and starts it in this terminal.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-dependencies.sh
scripts/build-program.sh build
exec build/bin/kelvoran
