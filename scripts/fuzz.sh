#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default 60)
# from the seed corpus in fuzz/corpus/, two at a time. A crash, leak or hang
# fails the script and leaves its input as fuzz-artifacts/TARGET-*.
# Usage: scripts/fuzz.sh [SECONDS] [BUILD_DIR]; a BUILD_DIR given is a clang
# build configured with -DOSTREL_FUZZ=ON -DOSTREL_SANITIZE=ON (as CI's), else
# build-fuzz is made.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
dir=${2:-build-fuzz}
if [ -z "${2:-}" ]; then
  CXX=clang++ cmake -S . -B "$dir" -DOSTREL_FUZZ=ON -DOSTREL_SANITIZE=ON -DOSTREL_TESTS=OFF -DOSTREL_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
elif ! grep -q '^OSTREL_FUZZ:BOOL=ON' "$dir/CMakeCache.txt" 2>/dev/null; then
  echo "fuzz.sh: $dir is no build configured with -DOSTREL_FUZZ=ON" >&2
  exit 2
fi
cmake --build "$dir" -j"$(nproc)"
bin=$(cd "$dir" && pwd)/fuzz
mkdir -p fuzz-artifacts
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fuzz() {  # target: runs it, its log in $work/target.log
  mkdir -p "$work/$1"
  # Run where the command-line target may create its empty log file harmlessly.
  (cd "$work" && "$bin/fuzz_$1" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
     -artifact_prefix="$OLDPWD/fuzz-artifacts/$1-" -print_final_stats=1 \
     "$work/$1" "$OLDPWD/fuzz/corpus/$1" 2>"$work/$1.log")
}
failed=0
for pair in "pdb mmcif" "docking zdock" "cli"; do
  pids=()
  for target in $pair; do
    echo "fuzz_$target: ${seconds}s"
    fuzz "$target" &
    pids+=("$!:$target")
  done
  for p in "${pids[@]}"; do
    target=${p#*:}
    if ! wait "${p%%:*}"; then
      echo "fuzz_$target failed:" >&2
      tail -n 40 "$work/$target.log" >&2
      failed=1
    fi
    grep -E '^stat::number_of_executed_units' "$work/$target.log" | sed "s/^/fuzz_$target /" || true
  done
  [ "$failed" -eq 0 ] || exit 1
done
