#!/usr/bin/env bash
# Builds Ostrel and runs it on the bundled example; the interface files land in out/example/.
set -euo pipefail
cd "$(dirname "$0")/.."
# Only the build's packages and a compiler are needed for this: tests and benchmarks stay off.
. scripts/packages.sh
ensure_packages "The example" "${build_packages[@]}" "$(compiler_package)"
cmake -S . -B build-example -DCMAKE_BUILD_TYPE=Release -DOSTREL_TESTS=OFF -DOSTREL_BENCH=OFF >/dev/null
cmake --build build-example -j"$(nproc)" --target Ostrel Ostrel-merge-propensity Ostrel-success
mkdir -p out/example
./build-example/Ostrel -dockingFile examples/docking.txt -pdbDir examples -rec 3hsy_A -lig 3hsy_B -o out/example "$@"
echo "Interface files: $(ls out/example | wc -l) in out/example/"
