#!/usr/bin/env bash
# Installs what is missing, builds kelvoran and starts it in this terminal.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-dependencies.sh
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)" --target kelvoran
exec build/bin/kelvoran
