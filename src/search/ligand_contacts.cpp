#include "search/ligand_contacts.h"

#include <algorithm>
#include <limits>

#include "search/distance.h"

namespace ostrel {

void ligandResiduesInContact(const Structure& rec, const SphereSet& recSpheres,
                             const std::vector<std::int32_t>& recList, const Structure& lig,
                             const SphereSet& ligSpheres, float cutoff, std::vector<std::uint8_t>& mark,
                             LigandContactScratch& scratch, PosePlacement* placement,
                             const std::vector<std::int32_t>* candidates) {
    if (recList.empty()) return;
    const float limit = squaredLimit(cutoff);
    const float base = sphereReach(cutoff);
    const std::size_t nbLig = lig.residues.size();

    rowOfListed(rec, recSpheres, recList, scratch.receptor);

    const bool ligUsable = spheresUsable(lig, ligSpheres);
    // Residue l, against the receptor residues of near, and then atom by atom.
    auto measure = [&](std::size_t l, const SphereRow& near) {
        const Residue& res = lig.residues[l];
        if (mark[l] == 1 || res.nbAtom <= 0) return;
        const QueryPoint q = queryFrom(ligUsable ? &ligSpheres.spheres[l] : nullptr, base);
        if (!nearEntries(near, q, scratch.nearResidue)) return;
        if (placement != nullptr) placement->residue(static_cast<std::int32_t>(l));
        for (std::int32_t a = res.firstAtom; a < res.firstAtom + res.nbAtom; ++a) {
            const std::size_t ai = static_cast<std::size_t>(a);
            const float ax = lig.x[ai], ay = lig.y[ai], az = lig.z[ai];
            const bool hit =
                scratch.nearResidue.inReach(0, scratch.nearResidue.size(), ax, ay, az, base, [&](std::size_t k) {
                    const Residue& r = rec.residues[static_cast<std::size_t>(scratch.nearResidue.index(k))];
                    return residueTouches(rec, r, ax, ay, az, limit);
                });
            if (hit) {
                mark[l] = 1;
                return;
            }
        }
    };
    if (candidates != nullptr) {
        for (const std::int32_t l : *candidates) measure(static_cast<std::size_t>(l), scratch.receptor);
        return;
    }
    for (std::size_t g = 0; g * segmentSize < nbLig; ++g) {
        const std::size_t begin = g * segmentSize, end = std::min(nbLig, begin + segmentSize);
        bool open = false;
        for (std::size_t l = begin; l < end; ++l) open = open || (mark[l] != 1 && lig.residues[l].nbAtom > 0);
        if (!open) continue;
        // The receptor residues in reach of this run of ligand residues ...
        const QueryPoint sq = queryFrom(ligUsable ? &ligSpheres.segments[g] : nullptr, base);
        if (!nearEntries(scratch.receptor, sq, scratch.nearSegment)) continue;
        for (std::size_t l = begin; l < end; ++l) measure(l, scratch.nearSegment);
    }
}

}  // namespace ostrel
