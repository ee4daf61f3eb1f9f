#!/usr/bin/env python3
"""A dense docking file for the clustering benchmarks: N conformations spread
about SEEDS poses of bench/data/docking.txt (seeded, so the file can be made
again byte for byte), the case where nearly every pose has thousands of
neighbours. Usage: funnel_docking.py SEEDS N OUTPUT"""
import os
import random
import sys

seeds, count, output = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
random.seed(1)
here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "data", "docking.txt")) as handle:
    header = handle.readline().rstrip("\n")
    rows = [line.split() for line in handle if line.strip()]
picks = random.sample(rows, seeds)
lines = [header]
for k in range(1, count + 1):
    s = picks[k % seeds]
    distance = float(s[2]) + random.gauss(0, 0.3)
    theta, phi = float(s[3]) + random.gauss(0, 0.01), float(s[4]) + random.gauss(0, 0.01)
    alpha, beta, gamma = (float(v) + random.gauss(0, 2) for v in s[5:8])
    energy = float(s[10]) + random.gauss(0, 3)
    lines.append(f"{k} 0 {distance:.6f} {theta:.6f} {phi:.6f} {alpha:.6f} {beta:.6f} {gamma:.6f} 0 0 {energy:.4f}")
with open(output, "w") as handle:
    handle.write("\n".join(lines) + "\n")
