"""Interface propensity over many runs: chunk tables summed into what one direct
run writes, and the cross-docking summary of each protein over all its partners.

Counts are integers, so chunk tables add up exactly; fraction and NIP are then
recomputed in double precision in the same order as Ostrel, and printed with
the same formats, so the merged files equal a direct run's byte for byte.
"""

import os

HEADER = "side\tchain\tresName\tresSeq\tiCode\tcount\tfraction\tnip\n"
NIP_LEVEL = 0.2


class TableError(ValueError):
    pass


def read_table(path):
    """The head (comment key -> text) and the rows (lists of 8 fields) of a propensity table."""
    head, rows = {}, []
    with open(path, newline="") as handle:
        lines = handle.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    i = 0
    while i < len(lines) and lines[i].startswith("# "):
        key, sep, value = lines[i][2:].partition(": ")
        if not sep:
            raise TableError(f"{path}:{i + 1}: comment line without ': '")
        head[key] = value
        i += 1
    if i >= len(lines) or lines[i] + "\n" != HEADER:
        raise TableError(f"{path}:{i + 1}: expected the propensity header line")
    for n, line in enumerate(lines[i + 1:], start=i + 2):
        fields = line.split("\t")
        if len(fields) != 8 or not fields[5].isdigit():
            raise TableError(f"{path}:{n}: expected 8 tab-separated fields with a count")
        rows.append(fields)
    for key in ("conformations counted", "slots", "cutoff", "energy column", "top"):
        if key not in head:
            raise TableError(f"{path}: no '# {key}: ' line")
    if not head["conformations counted"].isdigit():
        raise TableError(f"{path}: the conformation count is not a whole number")
    return head, rows


def values(counts, n):
    """Fractions and NIPs of one molecule, as Ostrel computes them; None where empty."""
    if n <= 0 or not counts:
        return None, None
    fraction = [c / n for c in counts]
    mean = sum(counts) / (n * len(counts))
    most = max(counts) / n
    if not most > mean:
        return fraction, None
    return fraction, [(f - mean) / (most - mean) for f in fraction]


def merge_tables(paths):
    """The text of one table from the tables of runs over disjoint chunks of one docking file."""
    tables = [read_table(p) for p in paths]
    if not tables:
        raise TableError("no tables to merge")
    head0, rows0 = tables[0]
    n = 0
    first, last = None, None
    counts = [0] * len(rows0)
    for path, (head, rows) in zip(paths, tables):
        for key in ("cutoff", "energy column", "top"):
            if head[key] != head0[key]:
                raise TableError(f"{path}: '{key}' differs from {paths[0]}")
        if head0["top"] != "all":
            raise TableError(f"{path}: the best N of each chunk do not add up to the best N of the run")
        if any(k.startswith("ROC AUC") for k in head):
            raise TableError(f"{path}: ROC AUC values cannot be merged")
        if [r[:5] for r in rows] != [r[:5] for r in rows0]:
            raise TableError(f"{path}: other residues than {paths[0]}")
        chunk_n = int(head["conformations counted"])
        n += chunk_n
        if chunk_n > 0:
            lo, hi = (int(v) for v in head["slots"].split("-"))
            first = lo if first is None else min(first, lo)
            last = hi if last is None else max(last, hi)
        for i, row in enumerate(rows):
            counts[i] += int(row[5])
    out = [f"# conformations counted: {n}\n",
           f"# slots: {first}-{last}\n" if n > 0 else "# slots: none\n",
           f"# cutoff: {head0['cutoff']}\n",
           f"# energy column: {head0['energy column']}\n",
           f"# top: {head0['top']}\n",
           HEADER]
    for side in ("rec", "lig"):
        index = [i for i, row in enumerate(rows0) if row[0] == side]
        fraction, nip = values([counts[i] for i in index], n)
        for k, i in enumerate(index):
            f = "%.4f" % fraction[k] if fraction is not None else ""
            p = "%.4f" % nip[k] if nip is not None else ""
            out.append("\t".join(rows0[i][:5] + [str(counts[i]), f, p]) + "\n")
    return "".join(out)


def atom_lines(pdb_path):
    """The ATOM lines as Ostrel reads them (line ends removed) and the residue of each."""
    lines, residue = [], []
    key = None
    with open(pdb_path, "rb") as handle:
        for raw in handle.read().split(b"\n"):
            line = raw[:-1] if raw.endswith(b"\r") else raw
            if not line.startswith(b"ATOM"):
                continue
            if key is None or line[22:27] != key:
                key = line[22:27]
                residue.append(len(lines))
            lines.append(line)
    # residue[k] is the first line of residue k; give every line its residue index.
    owner = []
    for k, start in enumerate(residue):
        end = residue[k + 1] if k + 1 < len(residue) else len(lines)
        owner.extend([k] * (end - start))
    return lines, owner


def bfactor_pdb(pdb_path, fraction):
    """Ostrel's B-factor copy: occupancy 1.00, 100 x fraction in columns 61-66."""
    lines, owner = atom_lines(pdb_path)
    out = []
    for line, k in zip(lines, owner):
        value = 100 * fraction[k] if fraction is not None else 0.0
        out.append(line[:54] + b"  1.00" + (b"%6.2f" % value) + line[66:] + b"\n")
    return b"".join(out)


def write_merged(paths, results, receptor, ligand, pdb_dir):
    """RESULTS/REC-LIG_propensity.tsv and the two B-factor PDB copies from the chunk tables."""
    stem = os.path.join(results, f"{receptor}-{ligand}")
    text = merge_tables(paths)
    with open(stem + "_propensity.tsv", "w", newline="") as handle:
        handle.write(text)
    head, rows = read_table(stem + "_propensity.tsv")
    n = int(head["conformations counted"])
    for side, name in (("rec", receptor), ("lig", ligand)):
        counts = [int(r[5]) for r in rows if r[0] == side]
        fraction, _ = values(counts, n)
        with open(f"{stem}_{side}_propensity.pdb", "wb") as handle:
            handle.write(bfactor_pdb(os.path.join(pdb_dir, name + ".pdb"), fraction))


def crossdock(protein, tables):
    """The text of PROTEIN_crossdock.tsv. tables: (partner, side, path) for every pair
    with the protein, side "rec" or "lig" as it takes part. Each partner weighs once:
    its pairs are averaged first, then the partners."""
    residues = None
    by_partner = {}
    for partner, side, path in tables:
        head, rows = read_table(path)
        mine = [r for r in rows if r[0] == side]
        keys = [(r[1], r[3], r[4]) for r in mine]
        if residues is None:
            residues = [(r[1], r[2], r[3], r[4]) for r in mine]
            order = keys
        elif keys != order:
            raise TableError(f"{path}: the residues of {protein} differ from its other pairs")
        if mine and mine[0][6] == "":
            continue  # nothing counted: no information on this pair
        by_partner.setdefault(partner, []).append([int(r[5]) / int(head["conformations counted"]) for r in mine])
    residues = residues or []
    per_partner = []
    for partner in sorted(by_partner):
        pairs = by_partner[partner]
        per_partner.append([sum(p[i] for p in pairs) / len(pairs) for i in range(len(residues))])
    out = [f"# protein: {protein}\n",
           f"# partners: {len(per_partner)} ({', '.join(sorted(by_partner)) or 'none'})\n",
           "chain\tresName\tresSeq\tiCode\tpartners\tfraction\n"]
    for i, (chain, name, seq, icode) in enumerate(residues):
        mean = "%.4f" % (sum(p[i] for p in per_partner) / len(per_partner)) if per_partner else ""
        out.append(f"{chain}\t{name}\t{seq}\t{icode}\t{len(per_partner)}\t{mean}\n")
    return "".join(out)
