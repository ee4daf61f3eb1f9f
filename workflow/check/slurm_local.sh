# Sourced: a one-machine SLURM (slurmctld and slurmd on this host, munge with its
# own key and socket) in the folder $SLURM_LOCAL, every daemon stopped by
# slurm_local_stop. After slurm_local_start, SLURM_CONF points the clients at it.
# Needs root (slurmd starts jobs as their user), slurm-wlm and munge.

slurm_local_free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

slurm_local_start() {
  local dir=$SLURM_LOCAL host ctld_port slurmd_port
  host=$(hostname -s)
  mkdir -p "$dir/state" "$dir/spool" "$dir/log"
  mkdir -m 700 "$dir/munge"
  head -c 1024 /dev/urandom > "$dir/munge/key"
  chmod 400 "$dir/munge/key"
  munged --force --key-file="$dir/munge/key" --socket="$dir/munge/socket" --pid-file="$dir/munge/pid" \
    --log-file="$dir/munge/log" --seed-file="$dir/munge/seed"
  # Ports picked free now, so that two checks on one machine do not meet.
  ctld_port=$(slurm_local_free_port)
  slurmd_port=$(slurm_local_free_port)
  while [ "$slurmd_port" = "$ctld_port" ]; do slurmd_port=$(slurm_local_free_port); done
  cat > "$dir/slurm.conf" <<CONF
ClusterName=ostrelcheck
SlurmctldHost=$host
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
AuthType=auth/munge
AuthInfo=socket=$dir/munge/socket
CredType=cred/munge
SlurmUser=root
SlurmdUser=root
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmctldLogFile=$dir/log/slurmctld.log
SlurmdLogFile=$dir/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
SchedulerType=sched/backfill
ReturnToService=2
MpiDefault=none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
NodeName=$host CPUs=4 RealMemory=8000 State=UNKNOWN
PartitionName=main Nodes=ALL Default=YES MaxTime=INFINITE State=UP
CONF
  export SLURM_CONF=$dir/slurm.conf
  slurmctld -f "$SLURM_CONF"
  slurmd -f "$SLURM_CONF"
  local tries=0
  until [ -s "$dir/slurmd.pid" ] && [ "$(sinfo -h -o %T 2>/dev/null)" = idle ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 60 ]; then
      echo "slurm: the node is not idle after 30 s" >&2
      sinfo >&2 || true
      tail -n 20 "$dir/log/slurmctld.log" "$dir/log/slurmd.log" >&2 || true
      return 1
    fi
    sleep 0.5
  done
}

# Job steps that outlive slurmd (slurmstepd works in slurmd's log folder) and
# every process under them.
slurm_local_leftovers() {
  local pid cwd steps=()
  for pid in $(ps -e -o pid=); do
    cwd=$(readlink "/proc/$pid/cwd" 2>/dev/null) || continue
    case "$cwd" in "$SLURM_LOCAL"/*) steps+=("$pid") ;; esac
  done
  [ "${#steps[@]}" -gt 0 ] || return 0
  ps -e -o pid=,ppid= | awk -v roots="${steps[*]}" '
    BEGIN { n = split(roots, r, " "); for (i = 1; i <= n; i++) keep[r[i]] = 1 }
    { parent[$1] = $2 }
    END { do { grown = 0; for (p in parent) if (!(p in keep) && (parent[p] in keep)) { keep[p] = 1; grown = 1 } }
          while (grown); for (p in keep) print p }'
}

slurm_local_wait_gone() {
  local pid tries
  for pid in "$@"; do
    for tries in $(seq 40); do kill -0 "$pid" 2>/dev/null || break; sleep 0.25; done
  done
}

slurm_local_stop() {
  local dir=$SLURM_LOCAL pids pid file tries daemons=()
  [ -n "$dir" ] && [ -d "$dir" ] || return 0
  if [ -f "$dir/slurmctld.pid" ]; then
    scancel --quiet --user="$(id -un)" 2>/dev/null || true
    for tries in $(seq 40); do
      [ -z "$(squeue -h -o %i 2>/dev/null)" ] && break
      sleep 0.25
    done
  fi
  for file in slurmd.pid slurmctld.pid munge/pid; do
    pid=$(cat "$dir/$file" 2>/dev/null) || continue
    kill "$pid" 2>/dev/null && daemons+=("$pid")
  done
  slurm_local_wait_gone "${daemons[@]}"
  for tries in 1 2 3 4 5 6 7 8; do
    pids=$(slurm_local_leftovers)
    [ -z "$pids" ] && break
    # shellcheck disable=SC2086
    if [ "$tries" -lt 4 ]; then kill $pids 2>/dev/null || true; else kill -9 $pids 2>/dev/null || true; fi
    sleep 0.5
  done
  pids=$(slurm_local_leftovers)
  for pid in "${daemons[@]}"; do kill -0 "$pid" 2>/dev/null && pids="$pids $pid"; done
  if [ -n "${pids// /}" ]; then
    echo "slurm: still running after the stop:$pids" >&2
    return 1
  fi
}
