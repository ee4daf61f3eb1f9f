#!/usr/bin/env bash
# Whole -format table runs of two Ostrel binaries taking turns, run by run, on
# the bench pairs and ZDOCK's 1CGI: -p 1 (N1 runs each, default 11), -p 8 and a
# one-pose run with the default thread count (N8 runs each, default 41). Prints
# the fastest and the median wall-clock time of each (ms), and -p 8 against -p 1.
# On a shared machine the median says more than one best-of-three.
# Usage: bench/thread_scaling.sh OLD_BINARY NEW_BINARY
set -euo pipefail
OLD=$(realpath "$1")
NEW=$(realpath "$2")
W=$(cd "$(dirname "$0")/.." && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
D=$W/bench/data
Z=$W/examples/zdock
declare -A cases=(
  [bench]="-dockingFile $D/docking.txt -pdbDir $D -rec 3o21_ABC -lig 3o21_D"
  [bench-h]="-dockingFile $D/docking.txt -pdbDir $D -rec 3o21_ABC_H -lig 3o21_D_H"
  [zdock]="-zdock $Z/1CGI.zd3.0.2.fg.fixed.out -pdbDir $Z -rec 1CGI_r_u -lig 1CGI_l_u"
)
# times N ARGS...: N runs of each binary, in turns; lines "old|new MICROSECONDS"
times() {
  local n=$1
  shift
  for _ in $(seq "$n"); do
    for which in old new; do
      local bin=$OLD
      [ "$which" = new ] && bin=$NEW
      rm -rf "$out/o" && mkdir "$out/o"
      local s e
      s=$(date +%s%N); "$bin" "$@" -o "$out/o" >/dev/null; e=$(date +%s%N)
      echo "$which $(((e - s) / 1000))"
    done
  done
}
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
for name in bench bench-h zdock; do
  for run in "-p 1" "-p 8" "-pose 1"; do
    n=${N8:-41}
    [ "$run" = "-p 1" ] && n=${N1:-11}
    times "$n" ${cases[$name]} -format table $run | sed "s/^/$name|$run|/"
  done
done | python3 -c '
import sys, collections
runs = collections.defaultdict(list)
for line in sys.stdin:
    name, run, rest = line.rstrip("\n").split("|")
    which, us = rest.split()
    runs[(name, run, which)].append(int(us) / 1000)
print("%-8s %-8s %18s %18s" % ("case", "run", "old min (median)", "new min (median)"))
best = {}
for name in ("bench", "bench-h", "zdock"):
    for run in ("-p 1", "-p 8", "-pose 1"):
        cells = []
        for which in ("old", "new"):
            v = sorted(runs[(name, run, which)])
            best[(name, run, which)] = v[0]
            cells.append("%8.1f (%7.1f)" % (v[0], v[len(v) // 2]))
        print("%-8s %-8s %18s %18s" % (name, run, cells[0], cells[1]))
    print("%-8s -p 8 is %.2f x -p 1 before, %.2f x after (fastest runs)" % (name,
          best[(name, "-p 1", "old")] / best[(name, "-p 8", "old")],
          best[(name, "-p 1", "new")] / best[(name, "-p 8", "new")]))
'
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
