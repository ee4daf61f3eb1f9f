#!/usr/bin/env bash
# Whole runs of two Ostrel binaries side by side on the bench pairs, best of three
# wall-clock times each: table output with -p 1 and -p 8, files with -p 1.
# Usage: bench/compare_binaries.sh OLD_BINARY NEW_BINARY
set -euo pipefail
OLD=$1
NEW=$2
data="$(cd "$(dirname "$0")" && pwd)/data"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
best() {  # best of three, in seconds
  local b=999
  for _ in 1 2 3; do
    rm -rf "$out/o" && mkdir "$out/o"
    local s e
    s=$(date +%s.%N); "$@" >/dev/null; e=$(date +%s.%N)
    b=$(echo "$b $s $e" | awk '{t = $3 - $2; print (t < $1) ? t : $1}')
  done
  echo "$b"
}
printf "%-12s %-14s %8s %8s %6s\n" pair run old_s new_s ratio
for pair in "3o21_ABC 3o21_D" "3o21_ABC_H 3o21_D_H"; do
  set -- $pair
  for run in "-format table -p 1" "-format table -p 8" "-format files -p 1"; do
    args=(-dockingFile "$data/docking.txt" -pdbDir "$data" -rec "$1" -lig "$2" -o "$out/o" $run)

    printf "%-12s %-14s" "$2" "${run#-format }"
    o=$(best "$OLD" "${args[@]}"); n=$(best "$NEW" "${args[@]}")
    echo "$o $n" | awk '{printf " %8.3f %8.3f %6.2f\n", $1, $2, $1 / $2}'
  done
done
