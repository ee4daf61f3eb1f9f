#pragma once
// Structures for the quality tests: parsed from PDB text with the atoms the
// measures use (one location per atom, no hydrogens), and a small complex
// built as PDB text.
#include <array>
#include <cstdio>
#include <string>

#include "analysis/atom_locations.h"
#include "quality/quality_reference.h"
#include "io/pdb_io.h"
#include "test_util.h"

namespace ostrel::test {

struct MaskedStructure {
    Structure pdb;
    AtomMask one;
};

inline MaskedStructure fromText(const std::string& text, const std::string& name) {
    LineReader pdbLines = LineReader::fromText(text, name);
    MaskedStructure s{parsePDB(pdbLines), {}};
    s.one = heavyAtomsOneLocation(s.pdb);
    return s;
}

inline MaskedStructure fromFile(const std::string& path) { return fromText(readFile(path), path); }

inline QualityReference referenceOf(const MaskedStructure& rec, const MaskedStructure& lig,
                                    const MaskedStructure& native, std::int32_t allowedMismatches = 0) {
    return makeQualityReference({rec.pdb, rec.one, "rec.pdb"}, {lig.pdb, lig.one, "lig.pdb"},
                                {native.pdb, native.one, "native.pdb"}, allowedMismatches);
}

// The ligand with every atom moved by f(x, y, z) -> {x, y, z}, rounded to single precision.
template <typename F>
inline Structure movedCopy(const Structure& from, F f) {
    Structure to = from;
    for (std::size_t a = 0; a < to.x.size(); ++a) {
        const std::array<double, 3> p = f(double(from.x[a]), double(from.y[a]), double(from.z[a]));
        to.x[a] = float(p[0]), to.y[a] = float(p[1]), to.z[a] = float(p[2]);
    }
    return to;
}

struct Pos {
    double x, y, z;
};
inline Pos at(const Structure& p, std::size_t a) { return {double(p.x[a]), double(p.y[a]), double(p.z[a])}; }

// A small complex in PDB text: residues of N, CA, C, O, CB along x, the
// receptor (chain A) at y = 0, the ligand (chain B) at y = 6.
inline const double residueAtoms[5][3] = {{0, 0, 0}, {1.46, 0, 0}, {2.0, 1.4, 0}, {1.3, 2.4, 0}, {1.9, -0.8, 1.2}};
inline const char* const residueNames[5] = {" N  ", " CA ", " C  ", " O  ", " CB "};

inline std::string chainText(char chain, int residues, double y, double shiftX) {
    std::string text;
    int serial = 1;
    for (int r = 0; r < residues; ++r) {
        char key[16];
        std::snprintf(key, sizeof key, "%4d ", r + 1);
        for (int a = 0; a < 5; ++a) {
            text += atomLine(serial++, residueNames[a], "ALA", chain, key, shiftX + 3.8 * r + residueAtoms[a][0],
                             y + residueAtoms[a][1] + 0.3 * (r % 2), residueAtoms[a][2] + 0.5 * (r % 3));
        }
    }
    return text;
}

inline double dist2(Pos a, Pos b) {
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z);
}

}  // namespace ostrel::test
