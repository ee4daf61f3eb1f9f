"""The cross-docking summary of each protein over all its partners, from the
propensity tables of its pairs (chunk tables are summed by Ostrel-merge-propensity).
"""

HEADER = "side\tchain\tresName\tresSeq\tiCode\tcount\tfraction\tnip\n"
# The files of a pair's propensity, after "REC-LIG", the contact map's last.
SUFFIXES = ["_propensity.tsv", "_rec_propensity.pdb", "_lig_propensity.pdb", "_propensity.pml",
            "_propensity.cxc", "_propensity.svg", "_contacts.tsv", "_contacts.svg"]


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
