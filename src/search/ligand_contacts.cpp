#include "search/ligand_contacts.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "search/distance.h"

namespace ostrel {

namespace {

// Whether an atom of a receptor residue that near names lies within q's reach
// (the sphere test, each atom a sphere of radius 0).
bool anyAtomInReach(const Structure& rec, const SphereRow& row, const std::vector<BlockBits>& near, std::size_t nbNear,
                    const QueryPoint& q) {
    const float reach2 = q.reach * q.reach;
    for (std::size_t i = 0; i < nbNear; ++i) {
        for (unsigned bits = near[i].bits; bits != 0; bits &= bits - 1) {
            const std::int32_t r = row.index(near[i].block + static_cast<unsigned>(std::countr_zero(bits)));
            if (r < 0) continue;
            const Residue& res = rec.residues[static_cast<std::size_t>(r)];
            for (std::int32_t a = res.firstAtom; a < res.firstAtom + res.nbAtom; ++a) {
                const std::size_t ai = static_cast<std::size_t>(a);
                if (squaredDistance(rec.x[ai] - q.x, rec.y[ai] - q.y, rec.z[ai] - q.z) <= reach2) return true;
            }
        }
    }
    return false;
}

// The same test four atoms at a time from blocks, rec's atoms by residue; their
// padding, 1e18 Å out, lies beyond every finite reach.
bool anyAtomInReach(const ResidueBlocks& blocks, const SphereRow& row, const std::vector<BlockBits>& near,
                    std::size_t nbNear, const QueryPoint& q) {
    using simd::float4;
    using simd::load4;
    using simd::splat;
    const float4 qx = splat(q.x), qy = splat(q.y), qz = splat(q.z), reach2 = splat(q.reach * q.reach);
    for (std::size_t i = 0; i < nbNear; ++i) {
        for (unsigned bits = near[i].bits; bits != 0; bits &= bits - 1) {
            const std::int32_t r = row.index(near[i].block + static_cast<unsigned>(std::countr_zero(bits)));
            if (r < 0) continue;
            const std::size_t end = static_cast<std::size_t>(blocks.start[static_cast<std::size_t>(r) + 1]);
            for (std::size_t c = static_cast<std::size_t>(blocks.start[static_cast<std::size_t>(r)]); c < end; c += 4) {
                const float4 dx = load4(blocks.x.data() + c) - qx, dy = load4(blocks.y.data() + c) - qy,
                             dz = load4(blocks.z.data() + c) - qz;
                if (simd::anyLane((dx * dx + dy * dy) + dz * dz <= reach2)) return true;
            }
        }
    }
    return false;
}

}  // namespace

ResidueBlocks everyAtomBlocks(const Structure& mol) {
    return makeResidueBlocks(mol, AtomMask(static_cast<std::size_t>(mol.nbAtom), 1));
}

void ligandResiduesInContact(const Structure& rec, const SphereSet& recSpheres,
                             const std::vector<std::int32_t>& recList, const Structure& lig,
                             const SphereSet& ligSpheres, float cutoff, std::vector<std::uint8_t>& mark,
                             LigandContactScratch& scratch, PosePlacement* placement,
                             const std::vector<std::int32_t>* candidates, const ResidueBlocks* recBlocks) {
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
        // As measure() against the whole receptor row, with the entries in reach
        // named by blocks of four instead of copied (the same tests).
        using simd::float4;
        using simd::splat;
        const SphereRow& row = scratch.receptor;
        std::vector<BlockBits>& near = scratch.blocks;
        near.resize(row.size() / 4);
        const bool atomsSettle = ligUsable && recSpheres.usable;
        const bool fourWide = recBlocks != nullptr && recBlocks->start.size() == rec.residues.size() + 1;
        for (const std::int32_t c : *candidates) {
            const std::size_t l = static_cast<std::size_t>(c);
            const Residue& res = lig.residues[l];
            if (mark[l] == 1 || res.nbAtom <= 0) continue;
            const QueryPoint q = queryFrom(ligUsable ? &ligSpheres.spheres[l] : nullptr, base);
            const std::size_t nbNear = row.blocksInReach(q, near.data());
            if (nbNear == 0) continue;
            // A receptor atom is a sphere of radius 0 about itself: before the
            // ligand residue is placed, its sphere against the near residues' atoms.
            if (atomsSettle && !(fourWide ? anyAtomInReach(*recBlocks, row, near, nbNear, q)
                                          : anyAtomInReach(rec, row, near, nbNear, q))) {
                continue;
            }
            if (placement != nullptr) placement->residue(c);
            const float4 pr = splat(base);
            bool hit = false;
            for (std::int32_t a = res.firstAtom; a < res.firstAtom + res.nbAtom && !hit; ++a) {
                const std::size_t ai = static_cast<std::size_t>(a);
                const float ax = lig.x[ai], ay = lig.y[ai], az = lig.z[ai];
                const float4 px = splat(ax), py = splat(ay), pz = splat(az);
                for (std::size_t i = 0; i < nbNear && !hit; ++i) {
                    for (unsigned bits = near[i].bits & row.bitsInReach(near[i].block, px, py, pz, pr); bits != 0;
                         bits &= bits - 1) {
                        const std::int32_t r = row.index(near[i].block + static_cast<unsigned>(std::countr_zero(bits)));
                        if (r >= 0 &&
                            residueTouches(rec, rec.residues[static_cast<std::size_t>(r)], ax, ay, az, limit)) {
                            hit = true;
                            break;
                        }
                    }
                }
            }
            if (hit) mark[l] = 1;
        }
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

void listLigandContacts(const Structure& rec, const SphereSet& recSpheres,
                        const std::vector<std::int32_t>& recInterface, const Structure& placed,
                        const SphereSet& ligSpheres, const std::vector<std::int32_t>& near, float cutoff,
                        PosePlacement* placement, LigandContactScratch& scratch, std::vector<std::int32_t>& list,
                        const ResidueBlocks* recBlocks) {
    // Only the near residues' marks are set and cleared: the others stay 0.
    std::vector<std::uint8_t>& mark = scratch.mark;
    mark.resize(placed.residues.size(), 0);
    for (const std::int32_t l : near) {
        mark[static_cast<std::size_t>(l)] = placed.residues[static_cast<std::size_t>(l)].isCandidate == 1;
    }
    ligandResiduesInContact(rec, recSpheres, recInterface, placed, ligSpheres, cutoff, mark, scratch, placement, &near,
                            recBlocks);
    list.clear();
    for (const std::int32_t l : near) {
        const std::size_t i = static_cast<std::size_t>(l);
        if (mark[i] != 0) list.push_back(l);
        mark[i] = 0;
    }
}

}  // namespace ostrel
