#!/usr/bin/env python3
"""Adds riding hydrogens to the ATOM records of a PDB file, for a benchmark pair
with residues of 15 to 25 atoms.

Each heavy atom of a standard residue gets the hydrogens a protonated residue
has there (table below; the N-terminal NH3 and charged side chains count as
neutral), 1.0 A from it, pointing away from its bonded heavy atoms (those within
1.9 A in the same chain): one along that direction, two spread 109.5 degrees
apart in the plane of the bonds' normal, three staggered at 109.5 degrees to the
bond. The geometry is plausible, not refined; what matters for the benchmark is
the number and spacing of the atoms. Output is deterministic.

Usage: add_hydrogens.py IN.pdb OUT.pdb
"""
import math
import sys

BACKBONE = {"N": 1, "CA": 1}
SIDE = {
    "ALA": {"CB": 3},
    "ARG": {"CB": 2, "CG": 2, "CD": 2, "NE": 1, "NH1": 2, "NH2": 2},
    "ASN": {"CB": 2, "ND2": 2},
    "ASP": {"CB": 2},
    "CYS": {"CB": 2, "SG": 1},
    "GLN": {"CB": 2, "CG": 2, "NE2": 2},
    "GLU": {"CB": 2, "CG": 2},
    "GLY": {"CA": 2},
    "HIS": {"CB": 2, "ND1": 1, "CD2": 1, "CE1": 1},
    "ILE": {"CB": 1, "CG1": 2, "CG2": 3, "CD1": 3},
    "LEU": {"CB": 2, "CG": 1, "CD1": 3, "CD2": 3},
    "LYS": {"CB": 2, "CG": 2, "CD": 2, "CE": 2, "NZ": 3},
    "MET": {"CB": 2, "CG": 2, "CE": 3},
    "PHE": {"CB": 2, "CD1": 1, "CD2": 1, "CE1": 1, "CE2": 1, "CZ": 1},
    "PRO": {"CB": 2, "CG": 2, "CD": 2},
    "SER": {"CB": 2, "OG": 1},
    "THR": {"CB": 1, "OG1": 1, "CG2": 3},
    "TRP": {"CB": 2, "CD1": 1, "NE1": 1, "CE3": 1, "CZ2": 1, "CZ3": 1, "CH2": 1},
    "TYR": {"CB": 2, "CD1": 1, "CD2": 1, "CE1": 1, "CE2": 1, "OH": 1},
    "VAL": {"CB": 1, "CG1": 3, "CG2": 3},
}


def hydrogens_of(res_name, atom_name):
    if res_name == "PRO" and atom_name == "N":
        return 0
    if res_name == "GLY" and atom_name == "CA":
        return 2
    return SIDE.get(res_name, {}).get(atom_name, BACKBONE.get(atom_name, 0))


def sub(a, b):
    return [a[0] - b[0], a[1] - b[1], a[2] - b[2]]


def add(a, b):
    return [a[0] + b[0], a[1] + b[1], a[2] + b[2]]


def scale(a, s):
    return [a[0] * s, a[1] * s, a[2] * s]


def norm(a):
    n = math.sqrt(a[0] ** 2 + a[1] ** 2 + a[2] ** 2)
    return scale(a, 1.0 / n) if n > 1e-9 else [1.0, 0.0, 0.0]


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def perpendicular(u):
    other = [0.0, 0.0, 1.0] if abs(u[2]) < 0.9 else [1.0, 0.0, 0.0]
    return norm(cross(u, other))


def directions(parent, bonded, count):
    away = [1.0, 0.0, 0.0]
    if bonded:
        mean = scale([sum(b[k] for b in bonded) for k in range(3)], 1.0 / len(bonded))
        away = norm(sub(parent, mean))
    if len(bonded) >= 2:
        side = norm(cross(sub(bonded[0], parent), sub(bonded[1], parent)))
    else:
        side = perpendicular(away)
    if count == 1:
        return [away]
    if count == 2:
        half = math.radians(109.5 / 2)
        return [add(scale(away, math.cos(half)), scale(side, s * math.sin(half))) for s in (1, -1)]
    tilt = math.radians(180 - 109.5)
    third = cross(away, side)
    out = []
    for i in range(count):
        turn = 2 * math.pi * i / count
        ring = add(scale(side, math.cos(turn)), scale(third, math.sin(turn)))
        out.append(add(scale(away, math.cos(tilt)), scale(ring, math.sin(tilt))))
    return out


def main(src, dst):
    atoms = []  # (line, name, resName, chain, key, xyz)
    with open(src) as f:
        for line in f:
            if not line.startswith("ATOM"):
                continue
            line = line.rstrip("\n").ljust(80)
            xyz = [float(line[30:38]), float(line[38:46]), float(line[46:54])]
            atoms.append((line, line[12:16].strip(), line[17:20], line[21], line[22:27], xyz))

    # Bonded heavy atoms: within 1.9 A in the same chain, found through a grid of 2 A cells.
    cells = {}
    for i, a in enumerate(atoms):
        cells.setdefault(tuple(int(math.floor(c / 2.0)) for c in a[5]), []).append(i)

    def bonded(i):
        a = atoms[i]
        c = [int(math.floor(v / 2.0)) for v in a[5]]
        out = []
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                for dz in (-1, 0, 1):
                    for j in cells.get((c[0] + dx, c[1] + dy, c[2] + dz), []):
                        b = atoms[j]
                        if j != i and b[3] == a[3] and sum((p - q) ** 2 for p, q in zip(a[5], b[5])) < 1.9 ** 2:
                            out.append(b[5])
        return out

    serial = 0
    with open(dst, "w") as out:
        for i, (line, name, res_name, chain, key, xyz) in enumerate(atoms):
            serial += 1
            out.write(line[:6] + "%5d" % serial + line[11:80].rstrip() + "\n")
            count = hydrogens_of(res_name, name)
            if count == 0:
                continue
            for k, d in enumerate(directions(xyz, bonded(i), count)):
                serial += 1
                h = add(xyz, norm(d))
                suffix = name[1:] if name != "N" else ""
                hname = ("H" + suffix + (str(k + 1) if count > 1 else ""))[:4]
                field = (" " + hname).ljust(4) if len(hname) < 4 else hname
                out.write("ATOM  %5d %s %s %s%s   %8.3f%8.3f%8.3f  1.00  0.00           H\n"
                          % (serial, field, res_name, chain, key, h[0], h[1], h[2]))
        out.write("END\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
