#!/usr/bin/env bash
# Builds Ostrel and runs every test. Usage: scripts/test.sh [BUILD_DIR] [extra cmake options]
# On Debian, what the build and tests need (cmake, make, the compiler,
# GoogleTest) and is missing is installed first when running
# as root (as .ci/run does); otherwise the script stops with the command to run.
# The benchmarks are built when Google Benchmark is installed, skipped otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true

if command -v dpkg >/dev/null 2>&1; then
  case "${CXX:-g++}" in
    clang*) compiler=clang ;;
    *) compiler=g++ ;;
  esac
  need=()
  for pkg in cmake make "$compiler" libgtest-dev; do
    dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg")
  done
  if [ "${#need[@]}" -gt 0 ]; then
    if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
      echo "Installing ${need[*]}"
      apt-get update >/dev/null
      DEBIAN_FRONTEND=noninteractive apt-get install -y "${need[@]}" >/dev/null
    else
      echo "The tests need ${need[*]}. Install with:" >&2
      echo "  sudo apt-get install -y ${need[*]}" >&2
      exit 1
    fi
  fi
fi

cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DOSTREL_TESTS=ON -DOSTREL_BENCH=ON \
  -DOSTREL_WERROR="${OSTREL_WERROR:-OFF}" "$@" >/dev/null
cmake --build "$dir" -j"$(nproc)"
ctest --test-dir "$dir" --output-on-failure --no-tests=error -j"$(nproc)"
