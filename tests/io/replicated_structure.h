#pragma once
// A structure the PDB archive would give only as mmCIF: copies of one structure
// side by side, each copy's chains renamed and its residues renumbered.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/allocate.h"
#include "core/structure.h"
#include "io/pdb_io.h"

namespace ostrel::test {

struct StructureCopy {
    std::string chain;             // the one chain of the copy, 1 to 6 characters
    float dx = 0, dy = 0, dz = 0;  // Å, the copy's shift
    int numberOffset = 0;          // added to every residue number
};

// x + shift as a reader gives it from three decimals, so that the copy reads back to its own bits.
inline float atThreeDecimals(float x, float shift) {
    return static_cast<float>(std::round((static_cast<double>(x) + static_cast<double>(shift)) * 1000) / 1000);
}

// One copy of one after another, in the order given; atoms numbered from 1.
inline Structure replicated(const Structure& one, const std::vector<StructureCopy>& copies) {
    Structure pdb = allocate_pdb(0);
    for (const StructureCopy& copy : copies) {
        for (const Residue& from : one.residues) {
            Residue res = from;
            res.chain = copy.chain[0];
            std::memset(res.longChain.data(), 0, res.longChain.size());
            if (copy.chain.size() > 1) std::memcpy(res.longChain.data(), copy.chain.data(), copy.chain.size());
            const std::string number(residueNumber(from));
            std::snprintf(res.idRes.data(), res.idRes.size(), "%4d%c", std::stoi(number) + copy.numberOffset,
                          insertionCode(from));
            res.firstAtom = pdb.nbAtom;
            pdb.residues.push_back(res);
            for (std::int32_t a = from.firstAtom; a < from.firstAtom + from.nbAtom; ++a) {
                const std::size_t i = static_cast<std::size_t>(a);
                pdb.x.push_back(atThreeDecimals(one.x[i], copy.dx));
                pdb.y.push_back(atThreeDecimals(one.y[i], copy.dy));
                pdb.z.push_back(atThreeDecimals(one.z[i], copy.dz));
                pdb.atomName.push_back(one.atomName[i]);
                pdb.idAtom.push_back(++pdb.nbAtom);
                pdb.altLoc.push_back(one.altLoc[i]);
                pdb.occupancy.push_back(one.occupancy[i]);
                pdb.bFactor.push_back(one.bFactor[i]);
                pdb.element.push_back(one.element[i]);
            }
        }
    }
    completeStructure(pdb);
    return pdb;
}

// n copies on a square grid spacing Å apart about the original, named by
// name(k) and renumbered by offset(k).
template <typename Name, typename Offset>
std::vector<StructureCopy> gridOfCopies(int n, float spacing, Name name, Offset offset) {
    std::vector<StructureCopy> copies;
    int side = 1;
    while (side * side < n) ++side;
    for (int k = 0; k < n; ++k) {
        const float i = static_cast<float>(k % side) - static_cast<float>(side - 1) / 2;
        const float j = static_cast<float>(k / side) - static_cast<float>(side - 1) / 2;
        copies.push_back({name(k), i * spacing, j * spacing, 0.0f, offset(k)});
    }
    return copies;
}

}  // namespace ostrel::test
