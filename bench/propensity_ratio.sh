#!/usr/bin/env bash
# What -propensity adds to a -format table run of the bench pair, for each
# binary given: best of five wall-clock times of each run, the binaries and the
# two runs interleaved, so that every ratio is measured side by side.
# Usage: bench/propensity_ratio.sh [-p THREADS] BINARY...
set -euo pipefail
threads=1
if [ "${1:-}" = "-p" ]; then threads=$2; shift 2; fi
data="$(cd "$(dirname "$0")" && pwd)/data"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
args=(-dockingFile "$data/docking.txt" -pdbDir "$data" -rec 3o21_ABC -lig 3o21_D -o "$out/o" -format table
      -p "$threads")
once() {  # seconds of one run
  rm -rf "$out/o" && mkdir "$out/o"
  local s e
  s=$(date +%s.%N); "$@" >/dev/null; e=$(date +%s.%N)
  echo "$s $e" | awk '{print $2 - $1}'
}
declare -A best
for _ in 1 2 3 4 5; do
  for i in $(seq 1 $#); do
    bin=${!i}
    for run in table propensity; do
      extra=(); [ "$run" = propensity ] && extra=(-propensity)
      t=$(once "$bin" "${args[@]}" "${extra[@]}")
      best[$i$run]=$(echo "${best[$i$run]:-999} $t" | awk '{print ($2 < $1) ? $2 : $1}')
    done
  done
done
printf "%-40s %8s %11s %6s\n" binary table_s propensity_s ratio
for i in $(seq 1 $#); do
  echo "${!i} ${best[${i}table]} ${best[${i}propensity]}" | awk '{printf "%-40s %8.3f %11.3f %6.2f\n", $1, $2, $3, $3 / $2}'
done
