#!/usr/bin/env bash
# The 39 shipped bound complexes as natives against the unbound ligand in the
# receptor's frame: per case the chains assigned, the superposition, the number
# of mappings, and how iRMSD, LRMSD and fnat of all 54,000 poses follow each
# other (Pearson correlation; median |difference| over poses under 4 A iRMSD).
# Usage: bench/native_complex.sh BINARY [CASE...]
set -uo pipefail
BIN=$(realpath "$1"); shift
W=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
cases=${*:-$(ls "$W/bench/bm4" | grep -E '^[0-9A-Z]{4}$')}
printf "case\tchains\tca_rmsd\tmappings\tirmsd_r\tlrmsd_r\tfnat_r\tnear\tirmsd_dmed\tacc_lig\tacc_complex\tseconds\n"
for c in $cases; do
  B=$W/bench/bm4/$c
  [ -f "$B/${c}_target.pdb.gz" ] || continue
  mkdir -p "$tmp/$c/l" "$tmp/$c/t"
  args=(-zdock "$B/$c.zd3.0.2.fg.fixed.out.gz" -pdbDir "$B" -rec "${c}_r_u" -lig "${c}_l_u" -format table -p 8)
  "$BIN" "${args[@]}" -o "$tmp/$c/l" -native "$B/${c}_l_u.pdb.gz" >/dev/null 2>"$tmp/$c/l.err" || { echo "$c ligand native failed: $(cat $tmp/$c/l.err)"; continue; }
  start=$(date +%s.%N)
  "$BIN" "${args[@]}" -o "$tmp/$c/t" -native "$B/${c}_target.pdb.gz" >/dev/null 2>"$tmp/$c/t.err" || { echo "$c complex native failed: $(cat $tmp/$c/t.err)"; continue; }
  end=$(date +%s.%N)
  python3 - "$c" "$tmp/$c/l/${c}_r_u-${c}_l_u_quality.tsv" "$tmp/$c/t/${c}_r_u-${c}_l_u_quality.tsv" "$(echo "$end - $start" | bc)" <<'PY'
import sys, statistics
case, lf, tf, secs = sys.argv[1:]
def read(f):
    head, rows = [], []
    for line in open(f):
        if line.startswith('#'):
            head.append(line.rstrip('\n')); continue
        if line.startswith('conf'):
            cols = line.rstrip('\n').split('\t'); continue
        rows.append(dict(zip(cols, line.rstrip('\n').split('\t'))))
    return head, rows
lh, l = read(lf)
th, t = read(tf)
def corr(k):
    a = [float(r[k]) for r in l]; b = [float(r[k]) for r in t]
    ma, mb = statistics.fmean(a), statistics.fmean(b)
    sab = sum((x - ma) * (y - mb) for x, y in zip(a, b))
    saa = sum((x - ma) ** 2 for x in a); sbb = sum((y - mb) ** 2 for y in b)
    return sab / (saa * sbb) ** 0.5 if saa > 0 and sbb > 0 else float('nan')
near = [abs(float(x['irmsd']) - float(y['irmsd'])) for x, y in zip(l, t) if float(y['irmsd']) < 4]
chains = next((h[len('# native chains: '):] for h in th if h.startswith('# native chains: ')), '-')
placed = next((h.split('RMSD ')[1].split(' ')[0] for h in th if h.startswith('# placed on')), '-')
maps = next((h.split(': ')[1].split(' ')[0] for h in th if h.startswith('# mappings of')), '1')
acc = lambda rows: sum(1 for r in rows if r['capri'] != 'incorrect')
print(f"{case}\t{chains}\t{placed}\t{maps}\t{corr('irmsd'):.3f}\t{corr('lrmsd'):.3f}\t{corr('fnat'):.3f}\t{len(near)}\t"
      f"{statistics.median(near) if near else float('nan'):.3f}\t{acc(l)}\t{acc(t)}\t{float(secs):.2f}")
PY
done
rm -rf "$tmp"
