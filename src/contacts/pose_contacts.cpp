#include "contacts/pose_contacts.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/atom_locations.h"
#include "search/interface.h"

namespace ostrel {

namespace {

// Below this the placement's roundings stay far inside the slack of the diameter.
constexpr double boundedCoordinate = 1e5;  // Å

// The diagonal of a box around every atom; false when one is not finite or not bounded.
bool boxDiagonal(const Structure& pdb, double& diagonal) {
    double lo[3] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                    std::numeric_limits<double>::infinity()};
    double hi[3] = {-lo[0], -lo[1], -lo[2]};
    for (std::size_t a = 0; a < pdb.x.size(); ++a) {
        const double p[3] = {static_cast<double>(pdb.x[a]), static_cast<double>(pdb.y[a]),
                             static_cast<double>(pdb.z[a])};
        for (int k = 0; k < 3; ++k) {
            if (!(std::fabs(p[k]) <= boundedCoordinate)) return false;
            lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
        }
    }
    double d2 = 0;
    for (int k = 0; k < 3; ++k) d2 += hi[k] > lo[k] ? (hi[k] - lo[k]) * (hi[k] - lo[k]) : 0.0;
    diagonal = std::sqrt(d2);
    return true;
}

}  // namespace

// A contact is a pair of float points with D < d (1 + 1e-15), D their exact
// distance and d the contact distance (5 Å, or up to 10 Å); its
// single-precision distance is then at most d (1 + 4u) + 1e-20 (u = 2^-24;
// the bound beside pruningBand). The interface search marks every
// receptor residue with a pair whose single-precision distance is at most
// cutoff - pruningBand(cutoff, diameter), the diameter bounding the atom
// distances across the complex (the argument beside pruningBand). With a
// contact every atom of the placed ligand lies within its extent plus d of a
// receptor atom, so twice the two box diagonals plus 20 Å bounds them, the
// placement's roundings of bounded coordinates included many times over.
bool interfaceHoldsContacts(const Structure& rec, const Structure& lig, float cutoff, float distance) {
    double recDiagonal = 0, ligDiagonal = 0;
    if (!boxDiagonal(rec, recDiagonal) || !boxDiagonal(lig, ligDiagonal) || !(cutoff > 0)) return false;
    const double diameter = 2 * (recDiagonal + ligDiagonal) + 20;
    const double contact = static_cast<double>(distance) * (1 + 4 * 0x1p-24) + 1e-12;
    return contact <= static_cast<double>(cutoff) - pruningBand(cutoff, diameter);
}

PoseContactsReference makePoseContactsReference(const Structure& rec, const Structure& lig, float interfaceCutoff) {
    PoseContactsReference ref;
    ref.recMask = heavyAtomsOneLocation(rec);
    ref.ligMask = heavyAtomsOneLocation(lig);
    ref.index = makeContactIndex(rec, poseContactDistance, &ref.recMask);
    ref.recBlocks = makeResidueBlocks(rec, ref.recMask);
    ref.interfaceHolds = interfaceCutoff > 0 && interfaceHoldsContacts(rec, lig, interfaceCutoff);
    // Poses that come with their interface never ask the maps.
    if (!ref.interfaceHolds) {
        ref.near = makeNearResidues(rec, ref.recMask, lig, ref.ligMask, static_cast<double>(poseContactDistance));
    }
    return ref;
}

void poseContacts(const PoseContactsReference& ref, const Structure& placed, PoseContactsWork& work,
                  std::vector<ResiduePair>& pairs, PosePlacement* placement) {
    const ContactQuery query{poseContactDistance, ContactRule::closerSquaredDouble};
    if (ref.near.representative.size() != placed.residues.size()) {  // no maps made: every atom asked
        if (placement != nullptr) placement->all();
        residuePairsInContact(ref.index, placed, query, pairs, work.scratch, &ref.ligMask);
        return;
    }
    nearLigandAtoms(ref.near, placed, ref.ligMask, work.asked, placement, &work.representatives);
    residuePairsOfAtoms(ref.index, placed, query, work.asked, pairs, work.scratch);
}

void poseContacts(const PoseContactsReference& ref, const Structure& rec, const Structure& placed,
                  std::span<const std::int32_t> recInterface, const SphereSet* ligSpheres, PoseContactsWork& work,
                  std::vector<ResiduePair>& pairs, PosePlacement* placement, const std::vector<std::int32_t>* ligNear) {
    if (!ref.interfaceHolds || ligSpheres == nullptr) {
        poseContacts(ref, placed, work, pairs, placement);
        return;
    }
    residuePairsOfReceptorList(rec, ref.index.spheres, ref.recMask, recInterface, placed, *ligSpheres, ref.ligMask,
                               {poseContactDistance, ContactRule::closerSquaredDouble}, pairs, work.near, placement,
                               ligNear, &ref.recBlocks);
}

}  // namespace ostrel
