#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default 60)
# from the seed corpus in fuzz/corpus/. A crash, leak or hang fails the script
# and leaves its input as fuzz-artifacts/TARGET-*.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
dir=build-fuzz
CXX=clang++ cmake -S . -B "$dir" -DOSTREL_FUZZ=ON -DOSTREL_SANITIZE=ON -DOSTREL_TESTS=OFF -DOSTREL_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j"$(nproc)"
mkdir -p fuzz-artifacts
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for target in pdb mmcif docking zdock cli; do
  mkdir -p "$work/$target"
  echo "fuzz_$target: ${seconds}s"
  # Run where the command-line target may create its empty log file harmlessly.
  (cd "$work" && "$OLDPWD/$dir/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
     -artifact_prefix="$OLDPWD/fuzz-artifacts/$target-" -print_final_stats=1 \
     "$work/$target" "$OLDPWD/fuzz/corpus/$target" 2>"$work/$target.log") || {
    tail -n 40 "$work/$target.log"
    exit 1
  }
  grep -E '^stat::number_of_executed_units' "$work/$target.log" || true
done
