#!/usr/bin/env bash
# Whole output folders of two Ostrel binaries, -p 1 and -p 8, compared with
# diff -r, case by case: the example, the scored example with its analyses, the
# bench pairs (both forms), ZDOCK's 1CGI (the -score cases only when named). Prints one line per case and thread
# count; exits 1 when any differ (their folders are then kept, and named).
# Usage: bench/compare_outputs.sh OLD_BINARY NEW_BINARY [CASE...]
set -uo pipefail
OLD=$(realpath "$1"); NEW=$(realpath "$2"); shift 2
W=$(cd "$(dirname "$0")/.." && pwd)
root=$(mktemp -d)
python3 "$W/bench/add_hydrogens.py" "$W/bench/data/3o21_D_native.pdb" "$root/3o21_D_H_native.pdb"
EX=(-dockingFile $W/examples/docking.txt -pdbDir $W/examples -rec 3hsy_A -lig 3hsy_B)
SC=(-dockingFile $W/examples/scored/docking.txt -pdbDir $W/examples -rec 3hsy_A -lig 3hsy_B -energy 11 -propensity -native $W/examples/scored/3hsy_B_native.pdb)
B0=(-dockingFile $W/bench/data/docking.txt -pdbDir $W/bench/data -rec 3o21_ABC -lig 3o21_D)
B1=(-dockingFile $W/bench/data/docking.txt -pdbDir $W/bench/data -rec 3o21_ABC_H -lig 3o21_D_H)
ZD=(-zdock $W/examples/zdock/1CGI.zd3.0.2.fg.fixed.out -pdbDir $W/examples/zdock -rec 1CGI_r_u -lig 1CGI_l_u)
fail=0
run_case() {  # name args...
  local name=$1; shift
  for p in 1 8; do
    for b in old new; do
      local bin=$OLD; [ $b = new ] && bin=$NEW
      local d=$root/$name-p$p-$b; mkdir -p $d/o $d/pdb $d/models
      # The same paths for both binaries, relative to the case's folder: the
      # report page names the command line.
      local args=("$@")
      args=("${args[@]//@O/o}"); args=("${args[@]//@PDB/pdb}"); args=("${args[@]//@M/models}")
      (cd $d && ln -s $bin ostrel && ./ostrel "${args[@]}" -p $p >stdout 2>stderr; echo $? > status; rm ostrel)
    done
    if diff -r $root/$name-p$p-old $root/$name-p$p-new >/dev/null; then
      echo "same   $name -p $p ($(find $root/$name-p$p-new -type f | wc -l) files)"
    else
      echo "DIFFER $name -p $p"; diff -rq $root/$name-p$p-old $root/$name-p$p-new | head -5; fail=1
    fi
  done
}
cases=${*:-example scored-fcc scored-rmsd bench bench-h zdock}
for c in $cases; do
  case $c in
    example) run_case example "${EX[@]}" -o @O -outputPDB @PDB -format both ;;
    scored-fcc) run_case scored-fcc "${SC[@]}" -o @O -cluster fcc -models @M -format both ;;
    scored-rmsd) run_case scored-rmsd "${SC[@]}" -o @O -cluster rmsd -models @M -outputPDB @PDB ;;
    scored-models) run_case scored-models "${SC[@]}" -o @O -models @M -format table ;;
    bench) run_case bench "${B0[@]}" -o @O -format both -propensity -native $W/bench/data/3o21_D_native.pdb -outputPDB @PDB ;;
    bench-fcc) run_case bench-fcc "${B0[@]}" -o @O -format table -energy 11 -cluster fcc -top 3000 -models @M ;;
    bench-rmsd) run_case bench-rmsd "${B0[@]}" -o @O -format table -energy 11 -cluster rmsd ;;
    bench-h) run_case bench-h "${B1[@]}" -o @O -format both -propensity -native $root/3o21_D_H_native.pdb -outputPDB @PDB ;;
    bench-h-fcc) run_case bench-h-fcc "${B1[@]}" -o @O -format table -energy 11 -cluster fcc -native $root/3o21_D_H_native.pdb ;;
    zdock) run_case zdock "${ZD[@]}" -o @O -format table -propensity -native $W/examples/zdock/1CGI_l_u.pdb -outputPDB @PDB -cluster fcc ;;
    scored-score) run_case scored-score "${SC[@]}" -o @O -score -cluster fcc -format table ;;
    zdock-score) run_case zdock-score "${ZD[@]}" -o @O -score -format table -native $W/examples/zdock/1CGI_l_u.pdb ;;
    zdock-files) run_case zdock-files "${ZD[@]}" -o @O -range 1-3000 -format both -cluster rmsd -models @M ;;
  esac
done
if [ $fail = 0 ]; then rm -rf $root; else echo "kept: $root"; fi
exit $fail
