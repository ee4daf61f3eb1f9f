#!/usr/bin/env python3
"""The forty-case table: in how many of the Benchmark 4 cases of bench/bm4/ an
acceptable-or-better model is among the top 1, 5 and 10 of each ranking.

Reads the outputs of bench/bm4_runs.sh (OUT_DIR/CASE-fcc/ and CASE-rmsd/: the
quality table, the cluster table and, after a -score run, the scores table) and
ranks the same 2,000 poses every way the options offer, from what the tables
hold: by energy, by each score term alone and by score (lower first), and each
clustering's clusters by size, by the mean energy of their 4 best members and
by their best member's energy, each offered by its centre or by its best member.

Usage: bench/bm4_table.py OUT_DIR [--printed]
--printed checks the summary lines Ostrel printed against the same figures
computed here (the run's own -cluster/-rankBy/-representative).
"""
import glob
import os
import sys

RANKS = (1, 5, 10)
# The scores table's terms ranked alone, each the way it favours a pose: an
# energy lower, a count or an area higher.
LOWER = ("clashes", "prodigy_dg", "elec", "vdw", "desolv", "mj")
HIGHER = ("contacts", "rec_interface", "lig_interface", "hbonds", "salt_bridges", "bsa")
CLASSES = {"incorrect": 0, "acceptable": 1, "medium": 2, "high": 3}


def read_table(path):
    """Comment lines dropped; the header row and the rows, split by tabs."""
    head, rows = None, []
    with open(path) as f:
        for line in f:
            if line.startswith("#"):
                continue
            fields = line.rstrip("\n").split("\t")
            if head is None:
                head = fields
            else:
                rows.append(fields)
    return head, rows


def one_file(folder, suffix):
    found = glob.glob(os.path.join(folder, "*" + suffix))
    return found[0] if found else None


class Case:
    """One case's 2,000 poses: energy, class, score terms; its clusterings."""

    def __init__(self, name, out):
        self.name = name
        head, rows = read_table(one_file(os.path.join(out, name + "-fcc"), "_quality.tsv"))
        col = {h: i for i, h in enumerate(head)}
        self.confs = [int(r[col["conf"]]) for r in rows]
        self.energy = {int(r[col["conf"]]): float(r[col["energy"]]) for r in rows}
        self.capri = {int(r[col["conf"]]): CLASSES[r[col["capri"]]] for r in rows}
        self.terms = {}
        scores = one_file(os.path.join(out, name + "-fcc"), "_scores.tsv")
        if scores:
            shead, srows = read_table(scores)
            for i, h in enumerate(shead[1:], start=1):
                try:
                    self.terms[h] = {int(r[0]): float(r[i]) for r in srows}
                except ValueError:
                    pass  # a column of words
        self.clusters = {}
        for method in ("fcc", "rmsd"):
            chead, crows = read_table(one_file(os.path.join(out, name + "-" + method), "_clusters.tsv"))
            ccol = {h: i for i, h in enumerate(chead)}
            found = []
            for r in crows:
                if r[0] == "-":
                    continue  # the unclustered
                members = [int(m) for m in r[ccol["members"]].split(",")]
                found.append({"number": int(r[ccol["cluster"]]), "centre": int(r[ccol["centre"]]), "members": members})
            self.clusters[method] = found

    def key(self, by):
        """Better first (lower, or higher for HIGHER), ties to the lower conformation."""
        values = self.energy if by == "energy" else self.terms[by]
        sign = -1 if by in HIGHER else 1
        return lambda c: (sign * values[c], c)

    def ranked_poses(self, by):
        return sorted(self.confs, key=self.key(by))

    def ranked_models(self, method, ranking, representative, by="energy"):
        """The models of a clustering, best cluster first."""
        key = self.key(by)
        energy = self.energy
        rows = []
        for cl in self.clusters[method]:
            members = cl["members"]
            best = min(members, key=key)
            if ranking == "size":
                order = (-len(members), energy[cl["centre"]], cl["number"])
            elif ranking == "energy":
                four = sorted((energy[m] for m in members))[:4]
                order = (sum(four) / len(four), cl["number"])
            else:  # best: the best member by `by`
                order = (key(best), cl["number"])
            rows.append((order, best if representative == "best" else cl["centre"]))
        return [conf for _, conf in sorted(rows)]

    def hits(self, ranked):
        """Per rank of RANKS: whether an acceptable-or-better pose is there."""
        return [any(self.capri[c] >= 1 for c in ranked[:k]) for k in RANKS]


def cases(out):
    names = sorted({os.path.basename(d).rsplit("-", 1)[0] for d in glob.glob(os.path.join(out, "*-fcc"))})
    return [Case(n, out) for n in names]


def count(all_cases, ranked_of):
    totals = [0] * len(RANKS)
    for case in all_cases:
        for i, hit in enumerate(case.hits(ranked_of(case))):
            totals[i] += hit
    return totals


def rankings(all_cases):
    """(label, function of a case giving its ranked models)."""
    rows = [("by energy (ZDOCK's order)", lambda c: c.ranked_poses("energy"))]
    terms = all_cases[0].terms.keys() if all_cases and all(c.terms for c in all_cases) else []
    for t in LOWER + HIGHER:
        if t in terms:
            way = "highest" if t in HIGHER else "lowest"
            rows.append((f"by {t} alone ({way} first)", lambda c, t=t: c.ranked_poses(t)))
    if "score" in terms:
        rows.append(("by score", lambda c: c.ranked_poses("score")))
    defaults = {"fcc": ("best", "best"), "rmsd": ("size", "centre")}
    for method in ("fcc", "rmsd"):
        for ranking in ("size", "energy", "best"):
            for rep in ("centre", "best"):
                label = f"-cluster {method} -rankBy {ranking} -representative {rep}"
                if (ranking, rep) == defaults[method]:
                    label += " (the default)"
                rows.append((label, lambda c, m=method, r=ranking, p=rep: c.ranked_models(m, r, p)))
        if "score" in terms:
            rows.append((f"-cluster {method} -rankBy score (best member by score offered)",
                         lambda c, m=method: c.ranked_models(m, "best", "best", by="score")))
    return rows


def printed_check(all_cases, out):
    """The run's own summary lines against the same counts made here."""
    for method in ("fcc", "rmsd"):
        folder = os.path.join(out, all_cases[0].name + "-" + method)
        with open(one_file(folder, "_clusters.tsv")) as f:
            head = f.read()
        ranking = ("best" if "# ranked by: the best member's energy" in head else
                   "energy" if "# ranked by: energy" in head else "size")
        rep = "best" if "# model: the best member" in head else "centre"
        printed = [0] * len(RANKS)
        for case in all_cases:
            with open(one_file(os.path.join(out, case.name + "-" + method), "_quality.tsv")) as f:
                for line in f:
                    for i, k in enumerate(RANKS):
                        if line.startswith(f"# top {k} cluster") and ": 0 of" not in line:
                            printed[i] += 1
        if "# ranked by: the best member's score" in head:
            ranking, rep = "score", "best" if rep == "best" else "centre"
        if ranking == "score":
            here = count(all_cases, lambda c: c.ranked_models(method, "best", rep, by="score"))
        else:
            here = count(all_cases, lambda c: c.ranked_models(method, ranking, rep))
        print(f"{method}, ranked by {ranking}, {rep} offered: printed {printed}, counted here {here}",
              "" if printed == here else "DIFFER")
        if printed != here:
            sys.exit(1)
    if all(c.terms for c in all_cases):
        printed = [0] * len(RANKS)
        for case in all_cases:
            with open(one_file(os.path.join(out, case.name + "-fcc"), "_quality.tsv")) as f:
                for line in f:
                    for i, k in enumerate(RANKS):
                        if line.startswith(f"# top {k} by score") and ": 0 of" not in line:
                            printed[i] += 1
        here = count(all_cases, lambda c: c.ranked_poses("score"))
        print(f"by score: printed {printed}, counted here {here}", "" if printed == here else "DIFFER")
        if printed != here:
            sys.exit(1)


def main():
    out = sys.argv[1]
    all_cases = cases(out)
    if "--printed" in sys.argv[2:]:
        printed_check(all_cases, out)
        return
    ceiling = sum(any(v >= 1 for v in c.capri.values()) for c in all_cases)
    print(f"{len(all_cases)} cases; an acceptable-or-better pose among the 2,000 in {ceiling}")
    print()
    print("| ranking | top 1 | top 5 | top 10 |")
    print("|---|---|---|---|")
    for label, ranked_of in rankings(all_cases):
        t = count(all_cases, ranked_of)
        print(f"| {label} | {t[0]} | {t[1]} | {t[2]} |")


if __name__ == "__main__":
    main()
