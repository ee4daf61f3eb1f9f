#include "search/two_distance_pairs.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "core/simd.h"

namespace ostrel {

namespace {

using simd::float4;

// Whether an atom of receptor residue r lies strictly closer than the square's
// root to the ligand atom (px, py, pz) in double precision: four atoms at a
// time in single precision first, far enough out (loose2) that its roundings
// lose no pair of bounded coordinates; the padding never passes.
bool touches(const ResidueBlocks& blocks, std::size_t r, float4 fx, float4 fy, float4 fz, float4 loose2, double px,
             double py, double pz, double square) {
    const std::size_t end = static_cast<std::size_t>(blocks.start[r + 1]);
    for (std::size_t c = static_cast<std::size_t>(blocks.start[r]); c < end; c += 4) {
        const float4 dx = simd::load4(blocks.x.data() + c) - fx;
        const float4 dy = simd::load4(blocks.y.data() + c) - fy;
        const float4 dz = simd::load4(blocks.z.data() + c) - fz;
        for (unsigned bits = simd::laneBits((dx * dx + dy * dy) + dz * dz < loose2); bits != 0; bits &= bits - 1) {
            const std::size_t at = c + static_cast<std::size_t>(std::countr_zero(bits));
            const double ex = static_cast<double>(blocks.x[at]) - px;
            const double ey = static_cast<double>(blocks.y[at]) - py;
            const double ez = static_cast<double>(blocks.z[at]) - pz;
            if (ex * ex + ey * ey + ez * ez < square) return true;
        }
    }
    return false;
}

// One query's side of the walk.
struct Side {
    const AtomMask& mask;
    float base;     // the sphere test's reach beyond the radii
    float4 loose2;  // the single-precision prefilter
    double square;  // the exact rule's
    std::vector<ResiduePair>& pairs;
    std::vector<std::uint8_t>& known;
};

Side sideOf(const AtomMask& mask, float distance, std::vector<ResiduePair>& pairs, std::vector<std::uint8_t>& known) {
    return {mask,
            sphereReach(distance),
            simd::splat(looseSquaredReach(distance)),
            static_cast<double>(distance) * static_cast<double>(distance),
            pairs,
            known};
}

// Ligand atom b of residue l against the receptor residues of near not yet paired with l.
void askAtom(const ResidueBlocks& blocks, const SphereRow& row, const BlockBits* near, std::size_t nbNear, Side& side,
             std::int32_t l, float bx, float by, float bz) {
    const float4 fx = simd::splat(bx), fy = simd::splat(by), fz = simd::splat(bz);
    const float4 base = simd::splat(side.base);
    const double px = static_cast<double>(bx), py = static_cast<double>(by), pz = static_cast<double>(bz);
    for (std::size_t i = 0; i < nbNear; ++i) {
        for (unsigned bits = near[i].bits & row.bitsInReach(near[i].block, fx, fy, fz, base); bits != 0;
             bits &= bits - 1) {
            const std::int32_t r = row.index(near[i].block + static_cast<unsigned>(std::countr_zero(bits)));
            if (r < 0) continue;  // padding
            const std::size_t ri = static_cast<std::size_t>(r);
            if (side.known[ri] != 0) continue;
            if (touches(blocks, ri, fx, fy, fz, side.loose2, px, py, pz, side.square)) {
                side.known[ri] = 1;
                side.pairs.push_back({r, l});
            }
        }
    }
}

}  // namespace

void residuePairsOfReceptorListTwice(const ResidueBlocks& recBlocks, const SphereSet& recSpheres,
                                     std::span<const std::int32_t> recList, const Structure& lig,
                                     const SphereSet& ligSpheres, const AtomMask& firstMask,
                                     const AtomMask& secondMask, float firstDistance, float secondDistance,
                                     std::vector<ResiduePair>& firstPairs, std::vector<ResiduePair>& secondPairs,
                                     TwoDistanceScratch& scratch, PosePlacement* placement,
                                     const std::vector<std::int32_t>* candidates) {
    firstPairs.clear();
    secondPairs.clear();
    if (recList.empty()) return;
    const std::size_t nbRec = recBlocks.start.size() - 1;
    const bool recUsable = recSpheres.usable && recSpheres.spheres.size() == nbRec;
    SphereRow& row = scratch.receptor;
    row.clear();
    for (const std::int32_t r : recList) {
        const ResidueSphere* s = recUsable ? &recSpheres.spheres[static_cast<std::size_t>(r)] : nullptr;
        if (s != nullptr && s->usable) {
            row.add(s->x, s->y, s->z, reachOf(*s), r);
        } else {
            row.add(0.0f, 0.0f, 0.0f, std::numeric_limits<float>::infinity(), r);
        }
    }
    row.pad();
    scratch.blocks.resize(row.size() / 4);
    scratch.firstKnown.resize(nbRec), scratch.secondKnown.resize(nbRec);
    Side first = sideOf(firstMask, firstDistance, firstPairs, scratch.firstKnown);
    Side second = sideOf(secondMask, secondDistance, secondPairs, scratch.secondKnown);
    // The ligand residue's sphere against the receptor's at the larger distance.
    const float base = std::max(first.base, second.base);
    const bool ligUsable = spheresUsable(lig, ligSpheres);

    auto measure = [&](std::int32_t l) {
        const Residue& res = lig.residues[static_cast<std::size_t>(l)];
        if (res.nbAtom <= 0) return;
        const QueryPoint q = queryFrom(ligUsable ? &ligSpheres.spheres[static_cast<std::size_t>(l)] : nullptr, base);
        const std::size_t nbNear = row.blocksInReach(q, scratch.blocks.data());
        if (nbNear == 0) return;
        if (placement != nullptr) placement->residue(l);
        const std::size_t firstFrom = firstPairs.size(), secondFrom = secondPairs.size();
        for (std::int32_t b = res.firstAtom; b < res.firstAtom + res.nbAtom; ++b) {
            const std::size_t bi = static_cast<std::size_t>(b);
            const float bx = lig.x[bi], by = lig.y[bi], bz = lig.z[bi];
            if (firstMask[bi] != 0) askAtom(recBlocks, row, scratch.blocks.data(), nbNear, first, l, bx, by, bz);
            if (secondMask[bi] != 0) askAtom(recBlocks, row, scratch.blocks.data(), nbNear, second, l, bx, by, bz);
        }
        for (std::size_t p = firstFrom; p < firstPairs.size(); ++p) {
            scratch.firstKnown[static_cast<std::size_t>(firstPairs[p].rec)] = 0;
        }
        for (std::size_t p = secondFrom; p < secondPairs.size(); ++p) {
            scratch.secondKnown[static_cast<std::size_t>(secondPairs[p].rec)] = 0;
        }
    };
    if (candidates != nullptr) {
        for (const std::int32_t l : *candidates) measure(l);
    } else {
        for (std::int32_t l = 0; l < static_cast<std::int32_t>(lig.residues.size()); ++l) measure(l);
    }
    std::sort(firstPairs.begin(), firstPairs.end());
    std::sort(secondPairs.begin(), secondPairs.end());
}

}  // namespace ostrel
