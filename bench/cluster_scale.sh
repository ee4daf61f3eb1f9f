#!/usr/bin/env bash
# Whole runs of one Ostrel binary on the bench pair over the first N
# conformations (-range 1-N), N = 2,000 to 20,000: -format table alone, then
# with -cluster fcc and -cluster rmsd, one after the other for each N. Best of
# three wall-clock times, and the peak resident memory (GNU time, Debian's
# "time" package). Usage: bench/cluster_scale.sh BINARY [THREADS [DOCKING_FILE]]
set -euo pipefail
BIN=$1
THREADS=${2:-1}
data="$(cd "$(dirname "$0")" && pwd)/data"
docking=${3:-$data/docking.txt}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
measure() {  # best wall-clock seconds and the largest peak KiB of three runs
  local best=999 peak=0
  for _ in 1 2 3; do
    rm -rf "$out/o" && mkdir "$out/o"
    /usr/bin/time -f "%e %M" -o "$out/time" "$@" >/dev/null
    read -r t m < "$out/time"
    best=$(echo "$best $t" | awk '{print ($2 < $1) ? $2 : $1}')
    peak=$(( m > peak ? m : peak ))
  done
  echo "$best $peak"
}
printf "%6s %-6s %8s %8s %7s\n" poses run seconds MiB ratio
for n in 2000 5000 10000 20000; do
  args=(-dockingFile "$docking" -pdbDir "$data" -rec 3o21_ABC -lig 3o21_D -o "$out/o" -format table
        -energy 11 -range "1-$n" -p "$THREADS")
  read -r table tablePeak < <(measure "$BIN" "${args[@]}")
  printf "%6d %-6s %8.2f %8.1f %7s\n" "$n" table "$table" "$(echo "$tablePeak" | awk '{print $1 / 1024}')" 1
  for method in fcc rmsd; do
    read -r t peak < <(measure "$BIN" "${args[@]}" -cluster "$method")
    printf "%6d %-6s %8.2f %8.1f %7.2f\n" "$n" "$method" "$t" "$(echo "$peak" | awk '{print $1 / 1024}')" \
      "$(echo "$t $table" | awk '{print $1 / $2}')"
  done
done
