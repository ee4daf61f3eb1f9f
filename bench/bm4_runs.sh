#!/usr/bin/env bash
# Runs one Ostrel binary on the forty Benchmark 4 cases of bench/bm4/, each the
# README's way (ZDOCK's 2,000 best, quality against the unbound ligand, which
# sits at its native place), once per clustering. Extra arguments go to every
# run (-representative best, -rankBy best, -score, ...). Three runs at a time,
# -p 4 each, so a shared machine keeps its other cores.
# Usage: bench/bm4_runs.sh BINARY OUT_DIR [EXTRA OPTIONS ...]
# Writes OUT_DIR/CASE-METHOD/ for METHOD in fcc and rmsd.
set -euo pipefail
BIN=$(realpath "$1")
OUT=$2
shift 2
bm4="$(cd "$(dirname "$0")" && pwd)/bm4"
mkdir -p "$OUT"
OUT=$(realpath "$OUT")
EXTRA="$*"  # options without spaces
export BIN OUT bm4 EXTRA
run() {  # CASE METHOD
  local c=$1 m=$2
  local dir="$OUT/$c-$m"
  rm -rf "$dir" && mkdir -p "$dir"
  "$BIN" -zdock "$bm4/$c/$c.zd3.0.2.fg.fixed.out.gz" -pdbDir "$bm4/$c" -rec "${c}_r_u" -lig "${c}_l_u" \
    -native "$bm4/$c/${c}_l_u.pdb.gz" -top 2000 -cluster "$m" -format table -p 4 -o "$dir" $EXTRA \
    >"$dir/stdout" 2>"$dir/stderr" || { echo "$c $m failed: $(tail -1 "$dir/stderr")" >&2; return 1; }
  rm -f "$dir/${c}_r_u-${c}_l_u_interface.tsv"  # 2,000 rows nobody reads here
}
export -f run
for c in $(ls "$bm4" | grep -v '\.'); do
  for m in fcc rmsd; do printf '%s\0%s\0' "$c" "$m"; done
done | xargs -0 -n 2 -P 3 bash -c 'run "$0" "$1"'
