/*
 * Picks one atom per name within each residue by sorting the residue's atom indices by name and
 * walking each run of equal names once. The heavy-atom mask is that result with hydrogens cleared,
 * so both masks have one entry per atom of the structure.
 */
#include "analysis/atom_locations.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace ostrel {

AtomMask oneLocationPerAtom(const Structure& pdb) {
    // When false, the test below stops before it indexes either column.
    const bool located = pdb.altLoc.size() == pdb.x.size() && pdb.occupancy.size() == pdb.x.size();
    AtomMask keep(static_cast<std::size_t>(pdb.nbAtom), 0);
    std::vector<std::int32_t> order;
    for (const Residue& res : pdb.residues) {
        order.resize(static_cast<std::size_t>(res.nbAtom));
        for (std::int32_t i = 0; i < res.nbAtom; ++i) order[static_cast<std::size_t>(i)] = res.firstAtom + i;
        // Atoms of one name together, each name's atoms still in file order.
        std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
            return std::strcmp(pdb.atomName[static_cast<std::size_t>(a)].data(),
                               pdb.atomName[static_cast<std::size_t>(b)].data()) < 0;
        });
        for (std::size_t i = 0; i < order.size();) {
            const std::size_t first = static_cast<std::size_t>(order[i]);
            std::size_t kept = first;
            std::size_t j = i + 1;
            for (; j < order.size(); ++j) {
                const std::size_t a = static_cast<std::size_t>(order[j]);
                if (std::strcmp(pdb.atomName[a].data(), pdb.atomName[first].data()) != 0) break;
                // Compared with the atom kept so far, so a tie stays with the earlier one: A 0.50
                // and B 0.50 keep A, A 0.40 and B 0.60 keep B.
                if (located && pdb.altLoc[a] != ' ' && pdb.occupancy[a] > pdb.occupancy[kept]) kept = a;
            }
            keep[kept] = 1;
            i = j;
        }
    }
    return keep;
}

AtomMask heavyAtomsOneLocation(const Structure& pdb) {
    AtomMask keep = oneLocationPerAtom(pdb);
    for (std::size_t a = 0; a < keep.size(); ++a) {
        if (isHydrogen(pdb, a)) keep[a] = 0;
    }
    return keep;
}

}  // namespace ostrel
