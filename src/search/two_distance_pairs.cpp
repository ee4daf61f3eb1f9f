#include "search/two_distance_pairs.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "core/simd.h"

namespace ostrel {

namespace {

using simd::float4;

// One query's constants.
struct Rule {
    float base;     // the sphere test's reach beyond the radii
    float loose2;   // the single-precision prefilter, far enough out that its roundings lose no pair
    double square;  // the exact rule's
};

Rule ruleOf(float distance) {
    return {sphereReach(distance), looseSquaredReach(distance),
            static_cast<double>(distance) * static_cast<double>(distance)};
}

// Whether an atom of receptor residue r lies strictly closer than the rule's
// distance to the ligand atom (px, py, pz) in double precision: four atoms at
// a time in single precision first (bounded coordinates); the padding never passes.
bool touches(const ResidueBlocks& blocks, std::size_t r, const Rule& rule, float bx, float by, float bz) {
    const float4 fx = simd::splat(bx), fy = simd::splat(by), fz = simd::splat(bz), loose2 = simd::splat(rule.loose2);
    const double px = static_cast<double>(bx), py = static_cast<double>(by), pz = static_cast<double>(bz);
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
            if (ex * ex + ey * ey + ez * ez < rule.square) return true;
        }
    }
    return false;
}

}  // namespace

void residuePairsOfReceptorListTwice(const ContactIndex& index, ReachCubes& cubes, const ResidueBlocks& recBlocks,
                                     const SphereSet& recSpheres, std::span<const std::int32_t> recList,
                                     const Structure& lig, const SphereSet& ligSpheres, const AtomMask& firstMask,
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
    const Rule first = ruleOf(firstDistance), second = ruleOf(secondDistance);
    const bool ligUsable = spheresUsable(lig, ligSpheres);
    using namespace reach_kind;

    auto measure = [&](std::int32_t l) {
        const Residue& res = lig.residues[static_cast<std::size_t>(l)];
        if (res.nbAtom <= 0) return;
        // Only a residue whose sphere comes near the interface's is placed.
        const QueryPoint q =
            queryFrom(ligUsable ? &ligSpheres.spheres[static_cast<std::size_t>(l)] : nullptr, first.base);
        if (row.blocksInReach(q, scratch.blocks.data()) == 0) return;
        if (placement != nullptr) placement->residue(l);
        const std::size_t firstFrom = firstPairs.size(), secondFrom = secondPairs.size();
        for (std::int32_t b = res.firstAtom; b < res.firstAtom + res.nbAtom; ++b) {
            const std::size_t bi = static_cast<std::size_t>(b);
            const bool askFirst = firstMask[bi] != 0, askSecond = secondMask[bi] != 0;
            if (!askFirst && !askSecond) continue;
            const float bx = lig.x[bi], by = lig.y[bi], bz = lig.z[bi];
            for (const std::uint32_t e : reachEntries(cubes, index, bx, by, bz)) {
                const std::int32_t r = static_cast<std::int32_t>(e >> 4);
                const std::size_t ri = static_cast<std::size_t>(r);
                if (askFirst && scratch.firstKnown[ri] == 0 &&
                    ((e & firstSure) != 0 || touches(recBlocks, ri, first, bx, by, bz))) {
                    scratch.firstKnown[ri] = 1;
                    firstPairs.push_back({r, l});
                }
                if (askSecond && (e & secondMaybe) != 0 && scratch.secondKnown[ri] == 0 &&
                    ((e & secondSure) != 0 || touches(recBlocks, ri, second, bx, by, bz))) {
                    scratch.secondKnown[ri] = 1;
                    secondPairs.push_back({r, l});
                }
            }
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
