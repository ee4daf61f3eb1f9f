#!/usr/bin/env python3
"""Fits the weights of -score's `score` (with the docker's energy) on the forty
Benchmark 4 runs of bench/bm4/, and only on them, judges the fit by
leave-one-case-out cross-validation, and writes the fitted numbers into the
weight table, src/score/score_weights.cpp (its withEnergy table; the rest of the
file, its documentation included, stays as it is).

Input: the outputs of `bench/bm4_runs.sh BINARY OUT -score` (each case's
scores table and quality table). Needs numpy (Debian: python3-numpy).

The model: score = sum over the table's terms of weight x term, lower better.
Each term is scaled to unit spread within a case (pooled over the forty); the
energy's weight is 1, and each other term's is searched on a grid, one term at
a time, for the most cases with an acceptable-or-better pose in the top 1, 5
and 10 (summed), the very counts the README reports. (A conditional logit,
tried first, fits the likelihood of every acceptable pose and puts the weight
on desolvation, which separates the many acceptable poses of the easy cases
but not the few first ones: its counts fell below the energy's alone.) The
weights are written in the raw terms' units, the energy's still 1, so that
score reads in the energy's unit.
Cross-validation fits on 39 cases and ranks the 40th, for each case in turn:
its counts are what a case the fit has not seen would get.

Usage: python3 bench/fit_score_weights.py OUT [--terms energy,T,...] [--write] [--table FILE]
--terms: fit only these (the others' weights 0); default every term of the table.
"""
import glob
import os
import re
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bm4_table  # noqa: E402  (the cases' clusterings)

RANKS = bm4_table.RANKS
CLASSES = bm4_table.CLASSES
WEIGHTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "score", "score_weights.cpp")
ROW = re.compile(r'(\{"(?P<term>[a-z_0-9]+)",\s*)(?P<weight>[-+0-9.eE]+)(,)')


def table_terms(text):
    """The terms of the withEnergy table, in its order."""
    body = text[text.index("withEnergyTable"):]
    body = body[:body.index("};")]
    return [m.group("term") for m in ROW.finditer(body)]


def one_file(folder, suffix):
    found = glob.glob(os.path.join(folder, "*" + suffix))
    if not found:
        sys.exit(f"{folder}: no *{suffix} (run bench/bm4_runs.sh BINARY OUT -score first)")
    return found[0]


def load(out, terms):
    """Per case: X (poses x terms), y (acceptable or better), conf."""
    cases = []
    for folder in sorted(glob.glob(os.path.join(out, "*-fcc"))):
        shead, srows = bm4_table.read_table(one_file(folder, "_scores.tsv"))
        qhead, qrows = bm4_table.read_table(one_file(folder, "_quality.tsv"))
        col = {h: i for i, h in enumerate(shead)}
        qcol = {h: i for i, h in enumerate(qhead)}
        capri = {r[0]: CLASSES[r[qcol["capri"]]] for r in qrows}
        X = np.array([[float(r[col[t]]) for t in terms] for r in srows])
        y = np.array([capri[r[0]] >= 1 for r in srows])
        conf = np.array([int(r[0]) for r in srows])
        cases.append({"name": os.path.basename(folder)[:-4], "X": X, "y": y, "conf": conf})
    return cases


def spreads(cases):
    """Each term's spread within a case (pooled standard deviation)."""
    centred = np.vstack([c["X"] - c["X"].mean(axis=0) for c in cases])
    s = centred.std(axis=0)
    s[s == 0] = 1
    return s


GRID = (-4.0, -2.0, -1.0, -0.5, -0.25, -0.1, 0.0, 0.1, 0.25, 0.5, 1.0, 2.0, 4.0)


def fit(cases, scale, energy):
    """The weights on the scaled terms, the energy's held at 1: coordinate
    search over GRID for the most cases with an acceptable pose in the top 1,
    5 and 10 together; a tie keeps the weights nearer the energy alone."""
    used = [c for c in cases if c["y"].any()]
    w = np.zeros(len(scale))
    w[energy] = 1.0

    def value(w):
        return sum(count(used, lambda i: w / scale)), -np.abs(np.delete(w, energy)).sum()

    best = value(w)
    for _ in range(3):  # sweeps; the search settles in two on these cases
        moved = False
        for t in range(len(scale)):
            if t == energy:
                continue
            for x in GRID:
                trial = w.copy()
                trial[t] = x
                v = value(trial)
                if v > best:
                    best, w, moved = v, trial, True
        if not moved:
            break
    return w


def hits(case, w_raw):
    score = case["X"] @ w_raw
    order = np.lexsort((case["conf"], score))
    y = case["y"][order]
    return [bool(y[:k].any()) for k in RANKS]


def count(cases, weights_of):
    totals = [0] * len(RANKS)
    for i, case in enumerate(cases):
        for r, h in enumerate(hits(case, weights_of(i))):
            totals[r] += h
    return totals


def main():
    args = sys.argv[1:]
    out = args[0]
    table = args[args.index("--table") + 1] if "--table" in args else WEIGHTS
    text = open(table).read()
    terms = table_terms(text)
    energy = terms.index("energy")
    chosen = args[args.index("--terms") + 1].split(",") if "--terms" in args else terms
    if "energy" not in chosen or any(t not in terms for t in chosen):
        sys.exit("--terms: energy and terms of the table (" + ", ".join(terms) + ")")
    chosen = [t for t in terms if t in chosen]
    cases = load(out, terms)
    scale = spreads(cases)
    only_energy = np.zeros(len(terms))
    only_energy[energy] = 1
    print(f"{len(cases)} cases, {sum(c['y'].any() for c in cases)} with an acceptable pose; terms: {', '.join(terms)}")
    print()
    print("| ranking | top 1 | top 5 | top 10 |")
    print("|---|---|---|---|")
    print("| energy alone | %d | %d | %d |" % tuple(count(cases, lambda i: only_energy)))
    def fit_on(chosen, train):
        """Weights of every term of the table, those not chosen at 0."""
        keep = [terms.index(t) for t in chosen]
        w = fit([dict(c, X=c["X"][:, keep]) for c in train], scale[keep], 0)
        full = np.zeros(len(terms))
        full[keep] = w / scale[keep]
        return full

    for t in range(len(terms)):
        if t == energy:
            continue
        # energy plus one term, each pair cross-validated the same way
        pair = count(cases, lambda i, t=t: fit_on(["energy", terms[t]], [c for j, c in enumerate(cases) if j != i]))
        print(f"| energy and {terms[t]}, cross-validated | %d | %d | %d |" % tuple(pair))

    label = "every term" if chosen == terms else ", ".join(chosen)
    if chosen != terms:
        every = count(cases, lambda i: fit_on(terms, [c for j, c in enumerate(cases) if j != i]))
        print("| every term, cross-validated | %d | %d | %d |" % tuple(every))
    folds = [fit_on(chosen, [c for j, c in enumerate(cases) if j != i]) for i in range(len(cases))]
    print(f"| {label}, cross-validated (the table's fit) | %d | %d | %d |" % tuple(count(cases, lambda i: folds[i])))
    w = fit_on(chosen, cases)
    print(f"| {label}, fitted on all forty (not a judgement) | %d | %d | %d |" % tuple(count(cases, lambda i: w)))
    # The clusters ranked by their best member's score, that member offered
    # (-rankBy score -representative best): the clusterings do not depend on
    # the score, so each held-out case's clusters are ranked by its fold's weights.
    clustered = {c.name: c for c in bm4_table.cases(out)}
    for method in ("fcc", "rmsd"):
        for name, weights_of in (("energy alone", lambda i: only_energy), (f"{label}, cross-validated", lambda i: folds[i])):
            totals = [0] * len(RANKS)
            for i, case in enumerate(cases):
                c = clustered[case["name"]]
                c.terms["fitted"] = dict(zip(case["conf"].tolist(), (case["X"] @ weights_of(i)).tolist()))
                for r, h in enumerate(c.hits(c.ranked_models(method, "best", "best", by="fitted"))):
                    totals[r] += h
            print(f"| {method} clusters by best member, {name} | %d | %d | %d |" % tuple(totals))
    w = w / w[energy]
    print()
    print("weights (energy's set to 1):")
    for t, x in zip(terms, w):
        print(f"  {t}: {x:.6g}")
    if "--write" in args:
        def literal(x):  # a C++ double: 1.0, 27.6734, 0.0
            text = f"{x:.6g}"
            return text if any(ch in text for ch in ".e") else text + ".0"
        numbers = iter(literal(x) for x in w)
        start = text.index("withEnergyTable")
        end = text.index("};", start)
        body = ROW.sub(lambda m: m.group(1) + next(numbers) + m.group(4), text[start:end])
        with open(table, "w") as f:
            f.write(text[:start] + body + text[end:])
        print(f"written to {os.path.normpath(table)}")


if __name__ == "__main__":
    main()
