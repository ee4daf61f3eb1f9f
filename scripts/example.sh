#!/usr/bin/env bash
# Builds Ostrel and runs it on the bundled example; the interface files land in out/example/.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target Ostrel
mkdir -p out/example
./build/Ostrel -dockingFile examples/docking.txt -pdbDir examples -rec 3hsy_A -lig 3hsy_B -o out/example "$@"
echo "Interface files: $(ls out/example | wc -l) in out/example/"
