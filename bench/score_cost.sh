#!/usr/bin/env bash
# -score over a Benchmark 4 run of bench/bm4 (ZDOCK's 54,000 poses) against a
# plain -format table run of the same poses at the same -p: best of three
# wall-clock times and the peak resident memory (GNU time), for the first
# 6,000, 18,000 and all 54,000 poses, so that the memory's growth with the
# number of poses shows. Usage: bench/score_cost.sh BINARY [THREADS [CASE...]]
set -euo pipefail
BIN=$(realpath "$1")
THREADS=${2:-8}
shift $(( $# >= 2 ? 2 : $# ))
cases=${*:-1AY7 1AHW 2SIC}
bm4="$(cd "$(dirname "$0")" && pwd)/bm4"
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
printf "%-5s %6s %8s %8s %8s %8s %6s\n" case poses table_s score_s table_MiB score_MiB ratio
for c in $cases; do
  for f in "$bm4/$c/${c}".zd3.0.2.fg.fixed.out.gz "$bm4/$c/${c}"_r_u.pdb.gz "$bm4/$c/${c}"_l_u.pdb.gz; do
    zcat "$f" > "$out/$(basename "${f%.gz}")"
  done
  for n in 6000 18000 54000; do
    args=(-zdock "$out/$c.zd3.0.2.fg.fixed.out" -pdbDir "$out" -rec "${c}_r_u" -lig "${c}_l_u" -o "$out/o"
          -format table -range "1-$n" -p "$THREADS")
    read -r table tablePeak < <(measure "$BIN" "${args[@]}")
    read -r score scorePeak < <(measure "$BIN" "${args[@]}" -score)
    printf "%-5s %6d %8.2f %8.2f %8.1f %8.1f %6.2f\n" "$c" "$n" "$table" "$score" \
      "$(echo "$tablePeak" | awk '{print $1 / 1024}')" "$(echo "$scorePeak" | awk '{print $1 / 1024}')" \
      "$(echo "$table $score" | awk '{print $2 / $1}')"
  done
done
