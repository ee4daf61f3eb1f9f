#!/usr/bin/env bash
# Whole runs of two Ostrel binaries side by side on the bench pairs, best of
# REPEAT (default 3) wall-clock times each, the two binaries taking turns: table
# output with -p 1 and -p 8, files with -p 1, a one-pose run (-pose 1, table,
# each binary's default thread count), and table runs with -propensity and with
# -native. Then, for the new binary, what the issue's figures are made of:
# -p 8 against -p 1, and -propensity and -native against the table alone.
# Usage: bench/compare_binaries.sh OLD_BINARY NEW_BINARY
set -euo pipefail
OLD=$1
NEW=$2
REPEAT=${REPEAT:-3}
data="$(cd "$(dirname "$0")" && pwd)/data"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# The hydrogen pair's native, made as bench/README.md says.
python3 "$(dirname "$0")/add_hydrogens.py" "$data/3o21_D_native.pdb" "$out/3o21_D_H_native.pdb"
now() { date +%s.%N; }
# best OLD_VAR NEW_VAR ARGS...: best of REPEAT for each binary, taking turns.
best() {
  local -n bo=$1 bn=$2
  shift 2
  bo=999 bn=999
  for _ in $(seq "$REPEAT"); do
    for which in old new; do
      local bin=$OLD
      [ "$which" = new ] && bin=$NEW
      rm -rf "$out/o" && mkdir "$out/o"
      local s e
      s=$(now); "$bin" "$@" >/dev/null; e=$(now)
      if [ "$which" = old ]; then
        bo=$(echo "$bo $s $e" | awk '{t = $3 - $2; print (t < $1) ? t : $1}')
      else
        bn=$(echo "$bn $s $e" | awk '{t = $3 - $2; print (t < $1) ? t : $1}')
      fi
    done
  done
}
printf "%-10s %-22s %8s %8s %6s\n" pair run old_s new_s ratio
for pair in "3o21_ABC 3o21_D $data/3o21_D_native.pdb" "3o21_ABC_H 3o21_D_H $out/3o21_D_H_native.pdb"; do
  set -- $pair
  for run in "-format table -p 1" "-format table -p 8" "-format files -p 1" "-format table -pose 1" \
             "-format table -p 1 -propensity" "-format table -p 1 -native $3"; do
    args=(-dockingFile "$data/docking.txt" -pdbDir "$data" -rec "$1" -lig "$2" -o "$out/o" $run)
    best o n "${args[@]}"
    label=${run#-format }
    label=${label/ -native *\// -native }
    printf "%-10s %-22s" "$2" "$label"
    echo "$o $n" | awk '{printf " %8.3f %8.3f %6.2f\n", $1, $2, $1 / $2}'
    case $run in
      "-format table -p 1") p1=$n ;;
      "-format table -p 8") p8=$n ;;
      *-propensity) pr=$n ;;
      *-native*) na=$n ;;
    esac
  done
  awk -v p1="$p1" -v p8="$p8" -v pr="$pr" -v na="$na" -v pair="$2" \
    'BEGIN {printf "%-10s new: -p 8 is %.2f x -p 1; -propensity %.2f x and -native %.2f x the table alone\n",
                   pair, p1 / p8, pr / p1, na / p1}'
done
