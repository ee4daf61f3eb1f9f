#!/usr/bin/env bash
# Starts a one-machine SLURM (slurm_local.sh), runs the workflow through its SLURM
# profile and compares every result with the same workflow run locally: pairs in
# chunks (threads=2, propensity), then one-job pairs from ZDOCK and docking files
# with natives, clusters, models, scores and the success summary. A chunk job is cancelled
# part-way (scancel); the campaign fails, and a rerun computes that chunk and what
# depends on it, nothing else, to the local results. Every job's -p equals its
# --cpus-per-task. Every daemon is stopped at the end, also on failure.
# Usage: slurm.sh OSTREL_BINARY (Ostrel-merge-propensity and Ostrel-success beside it)
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
ostrel=$(realpath "$1")
bin=$(dirname "$ostrel")
for tool in slurmctld slurmd munged sbatch snakemake; do
  command -v "$tool" >/dev/null || { echo "slurm: $tool is missing (slurm-wlm, munge, snakemake)" >&2; exit 1; }
done
work=$(mktemp -d)
export SLURM_LOCAL=$work/slurm
# shellcheck source=workflow/check/slurm_local.sh
source "$repo/workflow/check/slurm_local.sh"
background=
finish() {
  local status=$?
  # The campaign in the background is a process group of its own: all of it goes.
  if [ -n "$background" ]; then
    kill -- -"$background" 2>/dev/null && sleep 2
    kill -9 -- -"$background" 2>/dev/null || true
    wait "$background" 2>/dev/null || true
  fi
  slurm_local_stop || status=1
  rm -rf "$work"
  exit "$status"
}
trap finish EXIT
mkdir -p "$SLURM_LOCAL"
slurm_local_start
started=$SECONDS
sbatch --wait --quiet --cpus-per-task=2 --mem=100 --output="$work/hostname.out" --wrap 'hostname; echo "$SLURM_CPUS_PER_TASK"'
[ "$(tail -n 1 "$work/hostname.out")" = 2 ] || { echo "slurm: sbatch --wrap did not run as asked" >&2; exit 1; }
echo "slurm: one-machine SLURM up, sbatch --wrap hostname ran on $(head -n 1 "$work/hostname.out")"

# The inputs: two pairs in chunks (one docking file gzip-compressed), two one-job pairs with natives.
mkdir -p "$work/pdb"
cp "$repo"/examples/3hsy_A.pdb "$repo"/examples/3hsy_B.pdb "$repo"/examples/zdock/1CGI_r_u.pdb \
  "$repo"/examples/zdock/1CGI_l_u.pdb "$work/pdb/"
head -n 61 "$repo/examples/docking.txt" | gzip -c > "$work/dock60.txt.gz"   # slots 0 to 60
head -n 38 "$repo/examples/docking.txt" > "$work/dock37.txt"                # slots 0 to 37
{
  printf 'receptor\tligand\tpdb_dir\tdocking_file\n'
  printf '3hsy_A\t3hsy_B\t%s\t%s\n' "$work/pdb" "$work/dock60.txt.gz"
  printf '3hsy_B\t3hsy_A\t%s\t%s\n' "$work/pdb" "$work/dock37.txt"
} > "$work/chunked.tsv"
{
  printf 'receptor\tligand\tpdb_dir\tdocking_file\tzdock\tnative\tclass\n'
  printf '1CGI_r_u\t1CGI_l_u\t%s\t\t%s\t%s\tmedium\n' "$work/pdb" "$repo/examples/zdock/1CGI.zd3.0.2.fg.fixed.out" \
    "$repo/examples/zdock/1CGI_l_u.pdb"
  printf '3hsy_A\t3hsy_B\t%s\t%s\t\t%s\trigid\n' "$work/pdb" "$repo/examples/scored/docking.txt" \
    "$repo/examples/scored/3hsy_B_native.pdb"
} > "$work/natives.tsv"
chunked=(pairs="$work/chunked.tsv" chunk=20 threads=2 propensity=1 energy=11)
natives=(pairs="$work/natives.tsv" threads=2 energy=11 top=300 cluster=fcc models=1 score=1)

# Every Ostrel run of the SLURM campaigns goes through this, which records its
# job, the job's CPUs and its arguments, and holds a chosen chunk (HOLD names
# its range) until the check cancels it.
cat > "$work/ostrel" <<WRAP
#!/usr/bin/env bash
echo "\${SLURM_JOB_ID:-none}|\${SLURM_CPUS_PER_TASK:-none}|\$*" >> "$work/calls.log"
"$ostrel" "\$@" || exit
if [ -e "$work/hold" ] && [[ " \$* " == *" -range \$(cat "$work/hold") "* ]] && [[ "\$*" == *dock60* ]]; then
  echo "\$SLURM_JOB_ID" > "$work/held"
  sleep 600
fi
WRAP
chmod +x "$work/ostrel"
tools=(ostrel="$work/ostrel" merge="$bin/Ostrel-merge-propensity" success="$bin/Ostrel-success")

local_run() {  # NAME CONFIG...
  local name=$1
  shift
  mkdir -p "$work/$name" && (cd "$work/$name" &&
    snakemake -s "$repo/workflow/Snakefile" --cores 4 --quiet --config "$@" results=results ostrel="$ostrel" \
      merge="$bin/Ostrel-merge-propensity" success="$bin/Ostrel-success" >snakemake.log 2>&1) ||
    { cat "$work/$name/snakemake.log" >&2; return 1; }
}
slurm_run() {  # NAME OPTIONS... -- CONFIG...
  local name=$1 options=()
  shift
  while [ "$1" != -- ]; do options+=("$1"); shift; done
  shift
  mkdir -p "$work/$name" && cd "$work/$name" &&
    timeout -k 30 300 snakemake -s "$repo/workflow/Snakefile" --profile "$repo/workflow/profiles/slurm" --quiet \
      "${options[@]}" --config "$@" results=results "${tools[@]}" >>snakemake.log 2>&1
}
same_results() {  # NAME REFERENCE
  if ! diff -r -x logs "$work/$2/results" "$work/$1/results" > "$work/$1/diff.txt"; then
    head -n 20 "$work/$1/diff.txt" >&2
    echo "slurm: the results of $1 differ from the local run's" >&2
    return 1
  fi
  echo "slurm: $1: $(find "$work/$1/results" -path '*/logs' -prune -o -type f -print | wc -l) result files equal the local run's"
}

local_run local-chunked "${chunked[@]}"
local_run local-natives "${natives[@]}"

# One-job pairs: ZDOCK and docking files with natives, clusters, models, the success summary.
slurm_run slurm-natives -- "${natives[@]}" || { cat "$work/slurm-natives/snakemake.log" >&2; exit 1; }
same_results slurm-natives local-natives
[ -s "$work/slurm-natives/results/success.tsv" ] && [ -n "$(ls "$work/slurm-natives/results/1CGI_r_u-1CGI_l_u_models")" ]

# Pairs in chunks, one chunk cancelled part-way: the campaign fails, the rest is done.
echo 20-39 > "$work/hold"
: > "$work/calls.log"
set -m
(slurm_run slurm-chunked --restart-times 0 --keep-going -- "${chunked[@]}") &
background=$!
set +m
for _ in $(seq 240); do [ -s "$work/held" ] && break; sleep 0.5; done
[ -s "$work/held" ] || { echo "slurm: the chunk to cancel never ran" >&2; cat "$work/slurm-chunked/snakemake.log" >&2; exit 1; }
rm "$work/hold"
scancel "$(cat "$work/held")"
if wait "$background"; then
  background=
  echo "slurm: the campaign with a cancelled job was reported done" >&2
  exit 1
fi
background=
results=$work/slurm-chunked/results
if [ -e "$results/3hsy_A-3hsy_B_interface.tsv" ] || [ ! -s "$results/3hsy_B-3hsy_A_interface.tsv" ]; then
  echo "slurm: after the cancel, the cancelled pair has a result or the other none" >&2
  exit 1
fi
echo "slurm: job $(cat "$work/held") cancelled part-way; the campaign failed, the other pair's results are written"

# What the rerun does: the cancelled chunk and what needs it, nothing more.
(cd "$work/slurm-chunked" && snakemake -s "$repo/workflow/Snakefile" --dry-run --quiet --config "${chunked[@]}" \
  results=results "${tools[@]}") > "$work/plan.txt"
plan=$(awk '/^Job stats:/ { on = 1; next } on && $1 != "job" && $1 != "total" && $2 ~ /^[0-9]+$/ { print $1 "=" $2 }' \
  "$work/plan.txt" | sort | tr '\n' ' ')
if [ "$plan" != "all=1 chunk=1 crossdock=2 merge=1 merge_propensity=1 " ]; then
  cat "$work/plan.txt" >&2
  echo "slurm: the rerun would run: $plan" >&2
  exit 1
fi
slurm_run slurm-chunked -- "${chunked[@]}" || { cat "$work/slurm-chunked/snakemake.log" >&2; exit 1; }
same_results slurm-chunked local-chunked

# Every chunk ran once, the cancelled one twice; every run in a SLURM job whose CPUs are its -p.
python3 - "$work/calls.log" <<'PY'
import collections, re, sys
calls = [line.rstrip("\n").split("|", 2) for line in open(sys.argv[1])]
ranges = collections.Counter((re.search(r"-rec (\S+) -lig (\S+)", a).groups(), re.search(r"-range (\S+)", a).group(1))
                             for _, _, a in calls)
twice = [key for key, n in ranges.items() if n != 1]
if twice != [(("3hsy_A", "3hsy_B"), "20-39")] or ranges[twice[0]] != 2 or len(ranges) != 6:
    sys.exit(f"slurm: chunks run other than once each and the cancelled one twice: {dict(ranges)}")
for job, cpus, args in calls:
    threads = re.search(r" -p (\d+)", args).group(1)
    if job == "none" or cpus != threads or threads != "2":
        sys.exit(f"slurm: a run outside a job, or with -p {threads} on {cpus} CPUs: {args}")
print(f"slurm: {len(calls)} Ostrel runs, each chunk once and the cancelled one again; -p 2 on 2 CPUs in every job")
PY
echo "slurm: checked in $((SECONDS - started)) s"
