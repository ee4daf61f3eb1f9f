#!/usr/bin/env bash
# Runs the workflow on three small pairs with --cores 2, cut into chunks, and
# checks that every merged table equals the table of one direct run of the pair;
# then the same with the interface propensity: merged propensity table, B-factor
# copies, viewer scripts, plot and contact map (its table and picture) against a
# direct run, and each protein's cross-docking summary against a
# separate computation from the direct tables; then the best 50 by energy in one
# job per pair (chunk=0) against direct -top runs; then each pair's cluster table
# (one job per pair) against a direct run, and the refusal of clustering in
# chunks; then ZDOCK files and natives (one job per pair: quality tables, funnels,
# clusters, models and the success summary) against direct runs, and the pairs
# tables refused; then checks the SLURM profile with --dry-run (slurm.sh runs it
# on a real one). Usage: run.sh OSTREL_BINARY
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
ostrel=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/pdb"
cp "$repo"/examples/3hsy_A.pdb "$repo"/examples/3hsy_B.pdb "$repo"/tests/fixtures/1a1p_hydrogens.pdb "$work/pdb/"
head -n 61 "$repo/examples/docking.txt" > "$work/dock60.txt"   # slots 0 to 60
head -n 38 "$repo/examples/docking.txt" > "$work/dock37.txt"   # slots 0 to 37
head -n 50 "$repo/examples/docking.txt" | gzip -c > "$work/dock49.txt.gz"   # slots 0 to 49, cut by their count too
{
  printf 'receptor\tligand\tpdb_dir\tdocking_file\n'
  printf '3hsy_A\t3hsy_B\t%s\t%s\n' "$work/pdb" "$work/dock60.txt"
  printf '3hsy_B\t3hsy_A\t%s\t%s\n' "$work/pdb" "$work/dock37.txt"
  printf '3hsy_A\t1a1p_hydrogens\t%s\t%s\n' "$work/pdb" "$work/dock60.txt"
  printf '3hsy_B\t1a1p_hydrogens\t%s\t%s\n' "$work/pdb" "$work/dock49.txt.gz"
} > "$work/pairs.tsv"

cd "$work"
snakemake -s "$repo/workflow/Snakefile" --cores 2 --quiet \
  --config pairs="$work/pairs.tsv" chunk=25 results="$work/results" ostrel="$ostrel"

failed=0
tail -n +2 "$work/pairs.tsv" | while IFS=$'\t' read -r rec lig pdb dock; do
  mkdir -p "$work/direct/$rec-$lig"
  "$ostrel" -dockingFile "$dock" -pdbDir "$pdb" -rec "$rec" -lig "$lig" -o "$work/direct/$rec-$lig" -format table >/dev/null
  if cmp -s "$work/direct/$rec-$lig/$rec-${lig}_interface.tsv" "$work/results/$rec-${lig}_interface.tsv"; then
    echo "workflow: $rec-$lig merged table equals the direct run ($(wc -l < "$work/results/$rec-${lig}_interface.tsv") lines)"
  else
    echo "workflow: $rec-$lig merged table differs from the direct run" >&2
    exit 1
  fi
done || failed=1

# A bad pairs table stops the workflow with one line naming it.
printf 'receptor\tligand\tpdb_dir\n3hsy_A\t3hsy_B\t%s\n' "$work/pdb" > "$work/short.tsv"
for table in "$work/missing.tsv" "$work/short.tsv"; do
  if snakemake -s "$repo/workflow/Snakefile" --cores 1 --quiet --config pairs="$table" results="$work/bad" \
      ostrel="$ostrel" > "$work/bad.out" 2> "$work/bad.err"; then
    echo "workflow: $table was accepted" >&2
    failed=1
  fi
  case "$(cat "$work/bad.err")" in
    "$work/missing.tsv: cannot read the pairs table: No such file or directory" | \
    "$work/short.tsv:2: expected receptor, ligand, PDB directory and docking file, tab-separated; found 3 field(s)")
      echo "workflow: $(basename "$table") stops with one line" ;;
    *) echo "workflow: unexpected message for $table:" >&2; cat "$work/bad.err" >&2; failed=1 ;;
  esac
done
[ "$failed" = 0 ] || exit 1

snakemake -s "$repo/workflow/Snakefile" --cores 2 --quiet \
  --config pairs="$work/pairs.tsv" chunk=25 results="$work/results-prop" ostrel="$ostrel" propensity=1 energy=11

tail -n +2 "$work/pairs.tsv" | while IFS=$'\t' read -r rec lig pdb dock; do
  out="$work/direct-prop/$rec-$lig"
  mkdir -p "$out"
  "$ostrel" -dockingFile "$dock" -pdbDir "$pdb" -rec "$rec" -lig "$lig" -o "$out" -format table -propensity \
    -energy 11 >/dev/null
  for suffix in _propensity.tsv _rec_propensity.pdb _lig_propensity.pdb _propensity.pml _propensity.cxc _propensity.svg \
      _contacts.tsv _contacts.svg; do
    if ! cmp -s "$out/$rec-$lig$suffix" "$work/results-prop/$rec-$lig$suffix"; then
      echo "workflow: $rec-$lig$suffix merged from chunks differs from the direct run" >&2
      exit 1
    fi
  done
  pairs=$(( $(grep -vc '^#' "$work/results-prop/$rec-${lig}_contacts.tsv") - 1 ))
  echo "workflow: $rec-$lig merged propensity files and contact map ($pairs residue pairs) equal the direct run"
done || failed=1
[ "$failed" = 0 ] || exit 1

# The scores of chunks make the direct run's table.
snakemake -s "$repo/workflow/Snakefile" --cores 2 --quiet \
  --config pairs="$work/pairs.tsv" chunk=25 results="$work/results-score" ostrel="$ostrel" score=1 energy=11
tail -n +2 "$work/pairs.tsv" | while IFS=$'\t' read -r rec lig pdb dock; do
  out="$work/direct-score/$rec-$lig"
  mkdir -p "$out"
  "$ostrel" -dockingFile "$dock" -pdbDir "$pdb" -rec "$rec" -lig "$lig" -o "$out" -format table -score -energy 11 >/dev/null
  if ! cmp -s "$out/$rec-${lig}_scores.tsv" "$work/results-score/$rec-${lig}_scores.tsv"; then
    echo "workflow: $rec-${lig}_scores.tsv merged from chunks differs from the direct run" >&2
    exit 1
  fi
  echo "workflow: $rec-$lig merged scores table equals the direct run"
done || failed=1
[ "$failed" = 0 ] || exit 1

# Each partner weighs once: its pairs' fractions are averaged first, then the partners.
python3 - "$work" <<'PY' || failed=1
import collections, sys
work = sys.argv[1]
pairs = [l.rstrip("\n").split("\t") for l in open(f"{work}/pairs.tsv")][1:]
fractions = collections.defaultdict(lambda: collections.defaultdict(list))
for rec, lig, _, _ in pairs:
    table = f"{work}/direct-prop/{rec}-{lig}/{rec}-{lig}_propensity.tsv"
    rows = [l.rstrip("\n").split("\t") for l in open(table) if not l.startswith("#")][1:]
    n = int([l for l in open(table) if l.startswith("# conformations counted: ")][0].split(": ")[1])
    for protein, partner, side in ((rec, lig, "rec"), (lig, rec, "lig")):
        fractions[protein][partner].append([int(r[5]) / n for r in rows if r[0] == side])
for protein, partners in fractions.items():
    got = [l.rstrip("\n").split("\t") for l in open(f"{work}/results-prop/{protein}_crossdock.tsv")
           if not l.startswith("#")][1:]
    per_partner = [[sum(col) / len(col) for col in zip(*lists)] for lists in partners.values()]
    expected = [sum(col) / len(col) for col in zip(*per_partner)]
    if len(got) != len(expected) or any(g[4] != str(len(partners)) or abs(float(g[5]) - e) > 5e-5
                                        for g, e in zip(got, expected)):
        sys.exit(f"workflow: {protein}_crossdock.tsv differs from the direct runs' fractions")
    print(f"workflow: {protein}_crossdock.tsv averages {len(partners)} partners as the direct runs give")
PY

# The best N need the whole docking file in one job (chunk=0, the default): the
# pair's one table is merged alone, and gives the files of a direct run.
snakemake -s "$repo/workflow/Snakefile" --cores 2 --quiet \
  --config pairs="$work/pairs.tsv" results="$work/results-best" ostrel="$ostrel" propensity=1 energy=11 top=50

tail -n +2 "$work/pairs.tsv" | while IFS=$'\t' read -r rec lig pdb dock; do
  out="$work/direct-best/$rec-$lig"
  mkdir -p "$out"
  "$ostrel" -dockingFile "$dock" -pdbDir "$pdb" -rec "$rec" -lig "$lig" -o "$out" -format table -propensity \
    -energy 11 -top 50 >/dev/null
  for suffix in _interface.tsv _propensity.tsv _rec_propensity.pdb _lig_propensity.pdb _propensity.pml _propensity.cxc \
      _propensity.svg _contacts.tsv _contacts.svg; do
    if ! cmp -s "$out/$rec-$lig$suffix" "$work/results-best/$rec-$lig$suffix"; then
      echo "workflow: $rec-$lig$suffix of top=50 chunk=0 differs from the direct run" >&2
      exit 1
    fi
  done
  echo "workflow: $rec-$lig top=50 with chunk=0 gives the direct run's files"
done || failed=1
[ "$failed" = 0 ] || exit 1

# Clustering: one job per pair, each table the direct run's.
for setting in "cluster=fcc energy=11" "cluster=rmsd radius=5 rankby=size energy=11"; do
  results="$work/results-${setting%% *}"
  # shellcheck disable=SC2086
  snakemake -s "$repo/workflow/Snakefile" --cores 2 --quiet \
    --config pairs="$work/pairs.tsv" results="$results" ostrel="$ostrel" $setting
  options=$(echo "$setting" | sed -e 's/cluster=/-cluster /; s/radius=/-radius /; s/rankby=/-rankBy /; s/energy=/-energy /')
  tail -n +2 "$work/pairs.tsv" | while IFS=$'\t' read -r rec lig pdb dock; do
    out="$work/direct-cluster/$rec-$lig"
    rm -rf "$out" && mkdir -p "$out"
    # shellcheck disable=SC2086
    "$ostrel" -dockingFile "$dock" -pdbDir "$pdb" -rec "$rec" -lig "$lig" -o "$out" -format table $options >/dev/null
    if ! cmp -s "$out/$rec-${lig}_clusters.tsv" "$results/$rec-${lig}_clusters.tsv"; then
      echo "workflow: $rec-${lig}_clusters.tsv ($setting) differs from the direct run" >&2
      exit 1
    fi
    # The clusters' picture, where the direct run draws one.
    if [ -e "$out/$rec-${lig}_clusters.svg" ] || [ -e "$results/$rec-${lig}_clusters.svg" ]; then
      cmp "$out/$rec-${lig}_clusters.svg" "$results/$rec-${lig}_clusters.svg" || exit 1
    fi
    echo "workflow: $rec-$lig cluster table ($setting) equals the direct run"
  done || failed=1
done
[ "$failed" = 0 ] || exit 1

# Chunks cannot cluster apart: refused with one line.
if snakemake -s "$repo/workflow/Snakefile" --cores 1 --dry-run --quiet --config pairs="$work/pairs.tsv" chunk=25 \
    results="$work/results-chunked" ostrel="$ostrel" cluster=fcc > "$work/bad.out" 2> "$work/bad.err"; then
  echo "workflow: cluster with chunks was accepted" >&2
  failed=1
fi
if [ "$(cat "$work/bad.err")" = "cluster=fcc needs chunk=0: the conformations of a pair are clustered together, not chunk by chunk" ]; then
  echo "workflow: cluster with chunks stops with one line"
else
  echo "workflow: unexpected message for cluster with chunks:" >&2; cat "$work/bad.err" >&2; failed=1
fi

if snakemake -s "$repo/workflow/Snakefile" --cores 1 --dry-run --quiet \
  --config pairs="$work/pairs.tsv" chunk=25 results="$work/results-top" ostrel="$ostrel" propensity=1 energy=11 top=5 \
  >/dev/null 2>&1; then
  echo "workflow: top=N with chunks was accepted" >&2
  failed=1
fi

# ZDOCK files and natives: one job per pair, each pair's files those of a direct
# run, and the success summary that of Ostrel-success over the direct runs.
zdock=$repo/examples/zdock
cp "$zdock/1CGI_r_u.pdb" "$zdock/1CGI_l_u.pdb" "$work/pdb/"
{
  printf 'receptor\tligand\tpdb_dir\tdocking_file\tzdock\tnative\tclass\n'
  printf '1CGI_r_u\t1CGI_l_u\t%s\t\t%s\t%s\tmedium\n' "$work/pdb" "$zdock/1CGI.zd3.0.2.fg.fixed.out" "$zdock/1CGI_l_u.pdb"
  printf '3hsy_A\t3hsy_B\t%s\t%s\t\t%s\trigid\n' "$work/pdb" "$repo/examples/scored/docking.txt" \
    "$repo/examples/scored/3hsy_B_native.pdb"
  printf '3hsy_B\t3hsy_A\t%s\t%s\t\t\t\n' "$work/pdb" "$work/dock37.txt"
} > "$work/natives.tsv"
snakemake -s "$repo/workflow/Snakefile" --cores 2 --quiet --config pairs="$work/natives.tsv" results="$work/results-natives" \
  ostrel="$ostrel" energy=11 top=300 cluster=fcc models=1 threads=2 score=1
mkdir -p "$work/direct-natives"
printf 'case\tclass\n' > "$work/direct-natives/classes.tsv"
# Tabs are blanks to read, which would merge empty fields: split at "|" instead.
tail -n +2 "$work/natives.tsv" | tr '\t' '|' | while IFS='|' read -r rec lig pdb dock zd native class; do
  out="$work/direct-natives/$rec-$lig"
  mkdir -p "$out/models"
  inputs=(-dockingFile "$dock" -energy 11)
  [ -n "$zd" ] && inputs=(-zdock "$zd")
  [ -n "$native" ] && inputs+=(-native "$native")
  "$ostrel" "${inputs[@]}" -pdbDir "$pdb" -rec "$rec" -lig "$lig" -o "$out" -format table -top 300 -cluster fcc \
    -models "$out/models" -score >/dev/null
  suffixes=(_interface.tsv _clusters.tsv _scores.tsv)
  if [ -n "$native" ]; then
    suffixes+=(_quality.tsv _funnel.svg _score_funnel.svg)
    cp "$out/$rec-${lig}_quality.tsv" "$out/$rec-${lig}_clusters.tsv" "$out/$rec-${lig}_scores.tsv" "$work/direct-natives/"
    printf '%s-%s\t%s\n' "$rec" "$lig" "$class" >> "$work/direct-natives/classes.tsv"
  elif [ -e "$work/results-natives/$rec-${lig}_quality.tsv" ]; then
    echo "workflow: $rec-$lig has no native but a quality table" >&2
    exit 1
  fi
  for suffix in "${suffixes[@]}"; do
    if ! cmp -s "$out/$rec-$lig$suffix" "$work/results-natives/$rec-$lig$suffix"; then
      echo "workflow: $rec-$lig$suffix (zdock and native columns) differs from the direct run" >&2
      exit 1
    fi
  done
  # Snakemake marks a folder it made with .snakemake_timestamp.
  if ! diff -r -x .snakemake_timestamp "$out/models" "$work/results-natives/$rec-${lig}_models" >/dev/null; then
    echo "workflow: $rec-$lig models differ from the direct run's" >&2
    exit 1
  fi
  echo "workflow: $rec-$lig ($([ -n "$zd" ] && echo ZDOCK || echo docking) file${native:+, native}) gives the direct run's files and models"
done || failed=1
[ "$failed" = 0 ] || exit 1
"$(dirname "$ostrel")/Ostrel-success" -o "$work/direct-natives" -classes "$work/direct-natives/classes.tsv" \
  "$work/direct-natives/1CGI_r_u-1CGI_l_u_quality.tsv" "$work/direct-natives/3hsy_A-3hsy_B_quality.tsv"
for file in success.tsv success.svg success.html; do
  cmp "$work/direct-natives/$file" "$work/results-natives/$file" || { echo "workflow: $file differs" >&2; exit 1; }
done
echo "workflow: the success summary equals Ostrel-success over the direct runs"

# Pairs tables the workflow refuses, with one line each.
printf 'receptor\tligand\tpdb_dir\tdocking_file\tnatve\n3hsy_A\t3hsy_B\t%s\t%s\tx\n' "$work/pdb" "$work/dock37.txt" \
  > "$work/typo.tsv"
printf 'receptor\tligand\tpdb_dir\tdocking_file\tzdock\n3hsy_A\t3hsy_B\t%s\t%s\t%s\n' "$work/pdb" "$work/dock37.txt" \
  "$zdock/1CGI.zd3.0.2.fg.fixed.out" > "$work/both.tsv"
while IFS='|' read -r table settings expected; do
  # shellcheck disable=SC2086
  if snakemake -s "$repo/workflow/Snakefile" --cores 1 --dry-run --quiet --config pairs="$work/$table" \
      results="$work/results-refused" ostrel="$ostrel" $settings > "$work/bad.out" 2> "$work/bad.err"; then
    echo "workflow: $table ($settings) was accepted" >&2
    exit 1
  fi
  if [ "$(cat "$work/bad.err")" != "${expected//WORK/$work}" ]; then
    echo "workflow: unexpected message for $table ($settings):" >&2
    cat "$work/bad.err" >&2
    exit 1
  fi
  echo "workflow: $table ($settings) stops with one line"
done <<'CASES'
typo.tsv||WORK/typo.tsv:1: unknown column natve: after the docking file, the columns are named zdock, native or class
both.tsv||WORK/both.tsv:2: both a docking file and a ZDOCK file
natives.tsv|chunk=25|WORK/natives.tsv: a pair with a native needs chunk=0: its quality summary ranks all its poses, not chunk by chunk
natives.tsv|top=5|top=N needs energy=COL for the docking file of 3hsy_A-3hsy_B (a ZDOCK file's energy is minus its score)
CASES

snakemake -s "$repo/workflow/Snakefile" --profile "$repo/workflow/profiles/slurm" --dry-run --quiet \
  --config pairs="$work/pairs.tsv" chunk=25 results="$work/results-slurm" ostrel="$ostrel" >/dev/null
echo "workflow: SLURM profile dry run passed"
exit "$failed"
