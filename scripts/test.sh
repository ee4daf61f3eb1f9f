#!/usr/bin/env bash
# Builds Ostrel and runs every test. Usage: scripts/test.sh [BUILD_DIR] [extra cmake options]
# On Debian, what the build and tests need (cmake, make, the compiler,
# GoogleTest, Eigen, zlib, gemmi, PEGTL) and is missing is installed first when running
# as root (as .ci/run does); otherwise the script stops with the command to run.
# The benchmarks are built when Google Benchmark is installed, skipped otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true

. scripts/packages.sh
ensure_packages "The tests" "${build_packages[@]}" "$(compiler_package)" libgtest-dev

cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DOSTREL_TESTS=ON -DOSTREL_BENCH=ON \
  -DOSTREL_WERROR="${OSTREL_WERROR:-OFF}" "$@" >/dev/null
cmake --build "$dir" -j"$(nproc)"
ctest --test-dir "$dir" --output-on-failure --no-tests=error -j"$(nproc)" -LE long
