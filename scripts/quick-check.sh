#!/usr/bin/env bash
# The check before a commit: the format, the layers, the program's build and
# the unit tests, in the default build folder (build/). It installs nothing:
# ./check.sh installs what the build and the tests need, and
# `scripts/install-dependencies.sh --ci` adds clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in clang-format cmake python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "quick-check: $tool is missing: run scripts/install-dependencies.sh --ci" >&2
    exit 1
  fi
done

echo "quick-check: format"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
echo "quick-check: layers"
tools/check_layers.py
echo "quick-check: build"
# A build folder made by ./start.sh has no tests: they are switched on here.
cmake --preset default -DKELVORAN_TESTS=ON >/dev/null
cmake --build --preset default -j"$(nproc)" --target kelvoran kelvoran_tests
echo "quick-check: unit tests"
build/bin/kelvoran_tests --gtest_brief=1
echo "quick-check: passed"
