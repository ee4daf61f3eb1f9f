#include "search/ligand_contacts.h"

#include <algorithm>
#include <limits>

#include "search/distance.h"

namespace ostrel {

void ligandResiduesInContact(const pdb_values& rec, const SphereSet& recSpheres,
                             const std::vector<std::int32_t>& recList, const pdb_values& lig,
                             const SphereSet& ligSpheres, float cutoff, std::vector<std::uint8_t>& mark,
                             LigandContactScratch& scratch, PosePlacement* placement,
                             const std::vector<std::int32_t>* candidates) {
    constexpr float infinity = std::numeric_limits<float>::infinity();
    if (recList.empty()) return;
    const float limit = squaredLimit(cutoff);
    const float base = sphereReach(cutoff);
    const std::size_t nbLig = lig.residues.size();

    // The receptor interface side by side; a sphere that cannot be trusted reaches everywhere.
    const bool recUsable = recSpheres.usable && recSpheres.spheres.size() == rec.residues.size();
    scratch.receptor.clear();
    for (const std::int32_t r : recList) {
        const ResidueSphere* s = recUsable ? &recSpheres.spheres[static_cast<std::size_t>(r)] : nullptr;
        if (s != nullptr && s->usable) {
            scratch.receptor.add(s->x, s->y, s->z, reachOf(*s), r);
        } else {
            scratch.receptor.add(0.0f, 0.0f, 0.0f, infinity, r);
        }
    }
    scratch.receptor.pad();

    const bool ligUsable = ligSpheres.usable && ligSpheres.spheres.size() == nbLig &&
                           ligSpheres.segments.size() == (nbLig + segmentSize - 1) / segmentSize;
    // Residue l, against the receptor residues of near, and then atom by atom.
    auto measure = [&](std::size_t l, const SphereRow& near) {
        const residue& res = lig.residues[l];
        if (mark[l] == 1 || res.nbAtom <= 0) return;
        const QueryPoint q = queryFrom(ligUsable ? &ligSpheres.spheres[l] : nullptr, base);
        scratch.nearResidue.clear();
        near.inReach(0, near.size(), q.x, q.y, q.z, q.reach, [&](std::size_t k) {
            scratch.nearResidue.add(near, k);
            return false;
        });
        if (scratch.nearResidue.size() == 0) return;
        scratch.nearResidue.pad();
        if (placement != nullptr) placement->residue(static_cast<std::int32_t>(l));
        for (std::int32_t a = res.firstAtom; a < res.firstAtom + res.nbAtom; ++a) {
            const std::size_t ai = static_cast<std::size_t>(a);
            const float ax = lig.x[ai], ay = lig.y[ai], az = lig.z[ai];
            const bool hit =
                scratch.nearResidue.inReach(0, scratch.nearResidue.size(), ax, ay, az, base, [&](std::size_t k) {
                    const residue& r = rec.residues[static_cast<std::size_t>(scratch.nearResidue.index(k))];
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
        scratch.nearSegment.clear();
        scratch.receptor.inReach(0, scratch.receptor.size(), sq.x, sq.y, sq.z, sq.reach, [&](std::size_t k) {
            scratch.nearSegment.add(scratch.receptor, k);
            return false;
        });
        if (scratch.nearSegment.size() == 0) continue;
        scratch.nearSegment.pad();
        for (std::size_t l = begin; l < end; ++l) measure(l, scratch.nearSegment);
    }
}

}  // namespace ostrel
