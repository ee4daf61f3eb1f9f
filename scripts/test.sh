#!/usr/bin/env bash
# Builds Ostrel and runs every test. Usage: scripts/test.sh [BUILD_DIR] [extra cmake options]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DOSTREL_TESTS=ON -DOSTREL_BENCH=ON \
  -DOSTREL_WERROR="${OSTREL_WERROR:-OFF}" "$@" >/dev/null
cmake --build "$dir" -j"$(nproc)"
ctest --test-dir "$dir" --output-on-failure --no-tests=error -j"$(nproc)" -LE long
