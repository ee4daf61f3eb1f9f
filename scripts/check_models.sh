#!/usr/bin/env bash
# Checks models as other programs read them. Usage: scripts/check_models.sh DIR...
# Every model (*.pdb) in each DIR must convert with Debian's gemmi without a word
# on its output or error, load in PyMOL without a warning with every ATOM line an
# atom (an ensemble: one state per MODEL, each with its share), occupancy 0 to 1,
# and number its atoms 1 to n (within each MODEL) with no serial twice.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
ensure_packages "The model checks" gemmi pymol
fail() { echo "models: $*" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

shopt -s nullglob
count=0
for dir in "$@"; do
  models=("$dir"/*.pdb)
  [ "${#models[@]}" -gt 0 ] || fail "no model in $dir"
  for model in "${models[@]}"; do
    said=$(gemmi convert "$model" "$scratch/model.cif" 2>&1) || fail "gemmi refuses $model: $said"
    [ -z "$said" ] || fail "gemmi warns on $model: $said"
    awk '/^MODEL/ { n = 0 }
         /^ATOM/ { n++; s = substr($0, 7, 5) + 0; if (s != n) { print FILENAME ": line " NR " has serial " s ", not " n; exit 1 } }' \
      "$model" || fail "$model does not number its atoms 1 to n"
    states=$(grep -c '^MODEL' "$model" || true)
    atoms=$(( $(grep -c '^ATOM' "$model") / (states > 0 ? states : 1) ))
    [ "$states" -gt 0 ] || states=1
    # Debian's launcher wants the system python first; PyMOL exits 0 after a failed command.
    log=$(PATH=/usr/bin:$PATH pymol -cq "$model" -d '
stored.q = []
iterate all, stored.q.append(q)
print("states", cmd.count_states("all"), "atoms", cmd.count_atoms("all"), "occupancy", min(stored.q), max(stored.q))' 2>&1) || fail "PyMOL fails on $model: $log"
    if grep -qiE "warning|error|traceback" <<<"$log"; then fail "PyMOL on $model: $log"; fi
    grep -qE "^states $states atoms $atoms occupancy [0-9.]+ (0\.[0-9]+|1\.0)$" <<<"$log" ||
      fail "PyMOL does not read $model as its $atoms atoms with occupancies 0 to 1: $log"
    count=$((count + 1))
  done
done
echo "models: gemmi and PyMOL read all $count models cleanly"
