#pragma once
// Small molecules built in code: one residue per entry, atoms at given points.
#include <array>
#include <cstdio>
#include <vector>

#include "core/allocate.h"
#include "core/structure.h"

namespace ostrel::test {

using Atoms = std::vector<std::array<float, 3>>;

// One residue per entry of residues; the centre is given, not computed.
inline Structure molecule(const std::vector<Atoms>& residues, std::array<float, 3> centre = {0, 0, 0}) {
    Structure pdb = allocate_pdb(static_cast<std::int32_t>(residues.size()));
    for (std::size_t r = 0; r < residues.size(); ++r) {
        Residue& res = pdb.residues[r];
        std::snprintf(res.idRes.data(), res.idRes.size(), "%4d ", static_cast<int>(r % 1000));
        std::snprintf(res.resName.data(), res.resName.size(), "GLY");
        res.chain = 'A';
        res.firstAtom = pdb.nbAtom;
        for (const auto& a : residues[r]) {
            pdb.x.push_back(a[0]);
            pdb.y.push_back(a[1]);
            pdb.z.push_back(a[2]);
            pdb.atomName.push_back({' ', 'C', ' ', ' ', '\0'});
            pdb.idAtom.push_back(++pdb.nbAtom);
            ++res.nbAtom;
        }
    }
    pdb.centerX = centre[0], pdb.centerY = centre[1], pdb.centerZ = centre[2];
    return pdb;
}

}  // namespace ostrel::test
