#!/usr/bin/env python3
"""Snakemake's cluster status of a SLURM job: running, success or failed.

scontrol knows every job the controller still holds (MinJobAge, 300 s by default,
after its end); sacct, where accounting is on, knows older ones. A job neither
knows is failed: Snakemake then reruns it (restart-times) instead of taking
missing outputs as done."""
import subprocess
import sys

RUNNING = {"PENDING", "CONFIGURING", "RUNNING", "COMPLETING", "SUSPENDED", "REQUEUED", "REQUEUE_HOLD",
           "REQUEUE_FED", "RESIZING", "SIGNALING", "STAGE_OUT", "STOPPED", "RESV_DEL_HOLD"}


def state_of(job):
    try:
        shown = subprocess.run(["scontrol", "show", "job", "-o", job], capture_output=True, text=True, timeout=60)
        for word in shown.stdout.split():
            if word.startswith("JobState="):
                return word.split("=", 1)[1]
        listed = subprocess.run(["sacct", "-j", job, "-X", "-n", "-P", "-o", "State"], capture_output=True,
                                text=True, timeout=60)
        if listed.returncode == 0 and listed.stdout.split():
            return listed.stdout.split()[0]  # "CANCELLED by 0" reads as CANCELLED
    except (OSError, subprocess.TimeoutExpired):
        return "RUNNING"  # the controller is busy or away: ask again at the next poll
    return "UNKNOWN"


state = state_of(sys.argv[1].split(";")[0])
print("success" if state == "COMPLETED" else "running" if state in RUNNING else "failed")
