/*
 * Finds the pairs of receptor and ligand residues that have atoms strictly closer than two
 * distances, answering both queries in one walk over the ligand residues. Each ligand residue goes
 * either through the cube index, atom by atom, or through sphere tests that narrow the receptor
 * list before atoms are compared. Both routes end in the same block scans, where single precision
 * discards the far atoms and double precision decides; the cube route can also accept a pair on a
 * flag alone. The scratch object carries the working rows and the answered marks, which must be
 * back to zero before the next ligand residue. Sorting at the end removes the order of the walk
 * from the results.
 */
#include "search/two_distance_pairs.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "core/error.h"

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

// A distance of 5 gives a base of about 5.00006 and a square of 25. The square of a float needs at
// most 48 bits, so the double holds it exactly and the strict comparison is made against the true
// square.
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
    // The step of four relies on each residue's atoms filling whole blocks: a run that ended
    // inside a block would let the load take in atoms of the next residue.
    for (std::size_t c = static_cast<std::size_t>(blocks.start[r]); c < end; c += 4) {
        const float4 dx = simd::load4(blocks.x.data() + c) - fx;
        const float4 dy = simd::load4(blocks.y.data() + c) - fy;
        const float4 dz = simd::load4(blocks.z.data() + c) - fz;
        // The lowest set bit names the lane and bits &= bits - 1 then drops it. With c = 8 and
        // bits 1010, the atoms at 9 and 11 get the exact test and the other two are skipped.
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

// Which of the queries asked (bit 1 the first, 2 the second) receptor residue r
// answers for the ligand atom (px, py, pz): an atom strictly closer than the
// query's distance in double precision. Four atoms at a time in single
// precision first (bounded coordinates); the padding never passes.
unsigned touchesEither(const ResidueBlocks& blocks, std::size_t r, unsigned asked, const Rule& first,
                       const Rule& second, float4 fx, float4 fy, float4 fz, double px, double py, double pz) {
    // Bits move from asked to found as queries are answered, so the scan goes on only for what is
    // still open and ends early once nothing is. The result is always a subset of the bits asked.
    unsigned found = 0;
    const std::size_t end = static_cast<std::size_t>(blocks.start[r + 1]);
    for (std::size_t c = static_cast<std::size_t>(blocks.start[r]); c < end; c += 4) {
        const float4 dx = simd::load4(blocks.x.data() + c) - fx;
        const float4 dy = simd::load4(blocks.y.data() + c) - fy;
        const float4 dz = simd::load4(blocks.z.data() + c) - fz;
        // The second query's distance is the shorter: the first's prefilter serves both.
        const float loose = (asked & 1u) != 0 ? first.loose2 : second.loose2;
        // The prefilter is chosen anew for each block, so once the first query is answered the
        // later blocks are held to the second's narrower reach. A lane let through by the wider
        // one does no harm, because the squares below decide.
        for (unsigned bits = simd::laneBits((dx * dx + dy * dy) + dz * dz < simd::splat(loose)); bits != 0;
             bits &= bits - 1) {
            const std::size_t at = c + static_cast<std::size_t>(std::countr_zero(bits));
            const double ex = static_cast<double>(blocks.x[at]) - px;
            const double ey = static_cast<double>(blocks.y[at]) - py;
            const double ez = static_cast<double>(blocks.z[at]) - pz;
            const double d2 = ex * ex + ey * ey + ez * ez;
            unsigned now = 0;
            // With distances 5 and 4 and asked = 3, an atom at d2 = 20 answers only the first
            // query (20 < 25 but not < 16). asked drops to 2, and the scan continues for an atom
            // below 16.
            if ((asked & 1u) != 0 && d2 < first.square) now |= 1u;
            if ((asked & 2u) != 0 && d2 < second.square) now |= 2u;
            found |= now;
            asked &= ~now;
            if (asked == 0) return found;
        }
    }
    return found;
}

// Lane bits of a block of four near residues in a row of open bits.
unsigned openBits(const std::vector<std::uint64_t>& open, std::size_t k) {
    // k must be a multiple of four, so the four bits never straddle two words: k = 68 reads bits 4
    // to 7 of word 1. They come out as bits 0 to 3, in line with the lane bits of a comparison.
    return static_cast<unsigned>(open[k / 64] >> (k % 64)) & 15u;
}

void close(std::vector<std::uint64_t>& open, std::size_t k) { open[k / 64] &= ~(std::uint64_t{1} << (k % 64)); }

}  // namespace

// A null cubes selects the sphere route, a null placement means the ligand coordinates are read as
// they stand, and null candidates means every ligand residue is measured. The masks are indexed by
// ligand atom and choose which atoms take part in each query; a pair is reported once per query
// however many atoms touch.
void residuePairsOfReceptorListTwice(const ContactIndex& index, ReachCubes* cubes, const ResidueBlocks& recBlocks,
                                     const SphereSet& recSpheres, std::span<const std::int32_t> recList,
                                     const Structure& lig, const SphereSet& ligSpheres, const AtomMask& firstMask,
                                     const AtomMask& secondMask, float firstDistance, float secondDistance,
                                     std::vector<ResiduePair>& firstPairs, std::vector<ResiduePair>& secondPairs,
                                     TwoDistanceScratch& scratch, PosePlacement* placement,
                                     const std::vector<std::int32_t>* candidates) {
    // Cleared before the early return, so an empty receptor list yields two empty results and not
    // those of the previous call.
    firstPairs.clear();
    secondPairs.clear();
    if (recList.empty()) return;
    const std::size_t nbRec = recBlocks.start.size() - 1;
    // The spheres are looked up by residue index, so a set of another size cannot be used; the
    // residues then all take the infinite reach below.
    const bool recUsable = recSpheres.usable && recSpheres.spheres.size() == nbRec;
    SphereRow& row = scratch.receptor;
    row.clear();
    for (const std::int32_t r : recList) {
        const ResidueSphere* s = recUsable ? &recSpheres.spheres[static_cast<std::size_t>(r)] : nullptr;
        if (s != nullptr && s->usable) {
            row.add(s->x, s->y, s->z, reachOf(*s), r);
        } else {
            // An infinite reach has an infinite square, so the centre at the origin does not
            // matter and the residue is left to the atom tests. Leaving it out of the row would
            // lose its pairs.
            row.add(0.0f, 0.0f, 0.0f, std::numeric_limits<float>::infinity(), r);
        }
    }
    row.pad();
    // One slot for each block of four in the row, which is why the row is padded first. Padding
    // has a negative index, and the loops over the row test for that before using it as a residue.
    scratch.blocks.resize(row.size() / 4);
    // Resizing zeroes only the entries it adds. Older marks stay as the last call left them, so
    // the cube route has to undo each mark it sets.
    scratch.firstKnown.resize(nbRec), scratch.secondKnown.resize(nbRec);
    const Rule first = ruleOf(firstDistance), second = ruleOf(secondDistance);
    // Near residues are gathered with the first query's reach alone, and its prefilter serves
    // both, so a longer second distance would lose pairs. Equal distances pass; the negated form
    // also rejects a NaN.
    if (!(second.base <= first.base)) {
        fail("internal error: the second distance of residuePairsOfReceptorListTwice above the first\n");
    }
    const bool ligUsable = spheresUsable(lig, ligSpheres);
    using namespace reach_kind;

    // Takes the receptor residues from the cube entries around each ligand atom. The receptor list
    // is consulted only for the placement test, so the index and cubes must cover the same
    // residues as the list.
    auto byCubes = [&](std::int32_t l) {
        const Residue& res = lig.residues[static_cast<std::size_t>(l)];
        if (res.nbAtom <= 0) return;
        // A residue not placed yet is placed only when its sphere comes near
        // the interface's; a placed one is asked of the cubes at once.
        if (placement != nullptr && !placement->residuePlaced(l)) {
            const QueryPoint q =
                queryFrom(ligUsable ? &ligSpheres.spheres[static_cast<std::size_t>(l)] : nullptr, first.base);
            // Queried at the first distance, the longer one, so a residue dismissed here can have
            // no pair for the second either.
            const std::size_t nbBlocks = row.blocksInReach(q, scratch.blocks.data());
            const QueryPoint4 q4(q);
            bool near = false;
            for (std::size_t i = 0; i < nbBlocks && !near; ++i) {
                for (unsigned bits = scratch.blocks[i].bits; bits != 0 && !near; bits &= bits - 1) {
                    const std::size_t k = scratch.blocks[i].block + static_cast<std::size_t>(std::countr_zero(bits));
                    near =
                        row.index(k) >= 0 && residueAtomInReach(recBlocks, static_cast<std::size_t>(row.index(k)), q4);
                }
            }
            if (!near) return;  // no receptor atom in reach of its sphere
            // Must come before the atom loop, which reads this residue's coordinates.
            placement->residue(l);
        }
        // Pairs from here on belong to this ligand residue; their receptor indices tell which
        // marks to reset afterwards.
        const std::size_t firstFrom = firstPairs.size(), secondFrom = secondPairs.size();
        for (std::int32_t b = res.firstAtom; b < res.firstAtom + res.nbAtom; ++b) {
            const std::size_t bi = static_cast<std::size_t>(b);
            const bool askFirst = firstMask[bi] != 0, askSecond = secondMask[bi] != 0;
            if (!askFirst && !askSecond) continue;
            const float bx = lig.x[bi], by = lig.y[bi], bz = lig.z[bi];
            for (const std::uint32_t e : reachEntries(*cubes, index, bx, by, bz)) {
                // An entry packs the residue index above four flag bits: 293 = 18 * 16 + 5 is
                // residue 18 with flag bits 5.
                const std::int32_t r = static_cast<std::int32_t>(e >> 4);
                const std::size_t ri = static_cast<std::size_t>(r);
                // The mark is tested first, so a residue already paired costs no scan and cannot
                // be listed twice. A sure flag then settles the pair without touching atoms, and
                // only the remaining entries are measured.
                if (askFirst && scratch.firstKnown[ri] == 0 &&
                    ((e & firstSure) != 0 || touches(recBlocks, ri, first, bx, by, bz))) {
                    scratch.firstKnown[ri] = 1;
                    firstPairs.push_back({r, l});
                }
                // Entries are gathered for the first distance, so many may be out of reach of the
                // second; without the maybe flag the second query is not tried at all.
                if (askSecond && (e & secondMaybe) != 0 && scratch.secondKnown[ri] == 0 &&
                    ((e & secondSure) != 0 || touches(recBlocks, ri, second, bx, by, bz))) {
                    scratch.secondKnown[ri] = 1;
                    secondPairs.push_back({r, l});
                }
            }
        }
        // Undoes only the marks set for this residue: if the list grew from 40 to 43 pairs, three
        // entries are cleared and not the whole array.
        for (std::size_t p = firstFrom; p < firstPairs.size(); ++p) {
            scratch.firstKnown[static_cast<std::size_t>(firstPairs[p].rec)] = 0;
        }
        for (std::size_t p = secondFrom; p < secondPairs.size(); ++p) {
            scratch.secondKnown[static_cast<std::size_t>(secondPairs[p].rec)] = 0;
        }
    };
    // Narrows in steps: the ligand residue's sphere against the receptor row, then against
    // receptor atoms, then each ligand atom against the remaining spheres, and last atom against
    // atom. The residue is placed only if something survives the first two.
    auto byNear = [&](std::int32_t l) {
        const Residue& res = lig.residues[static_cast<std::size_t>(l)];
        if (res.nbAtom <= 0) return;
        const QueryPoint q =
            queryFrom(ligUsable ? &ligSpheres.spheres[static_cast<std::size_t>(l)] : nullptr, first.base);
        const std::size_t nbBlocks = row.blocksInReach(q, scratch.blocks.data());
        if (nbBlocks == 0) return;
        const QueryPoint4 q4(q);
        // The receptor residues in reach, side by side, with each query's
        // reach squared as the sphere test takes it.
        scratch.x.clear(), scratch.y.clear(), scratch.z.clear();
        scratch.firstReach2.clear(), scratch.secondReach2.clear(), scratch.residue.clear();
        for (std::size_t i = 0; i < nbBlocks; ++i) {
            for (unsigned bits = scratch.blocks[i].bits; bits != 0; bits &= bits - 1) {
                const std::size_t k = scratch.blocks[i].block + static_cast<std::size_t>(std::countr_zero(bits));
                if (row.index(k) < 0) continue;  // padding
                // Only a residue with an atom in reach of the ligand residue's sphere.
                if (!residueAtomInReach(recBlocks, static_cast<std::size_t>(row.index(k)), q4)) continue;
                // The reaches are for a single ligand atom against a receptor sphere. With bases
                // near 5 and 4 and a sphere reach of 3, the squares are about 64 and 49, so an
                // atom 7.5 from the centre (56.25) is asked about the first query only.
                const float r1 = first.base + row.reach(k), r2 = second.base + row.reach(k);
                scratch.x.push_back(row.x(k)), scratch.y.push_back(row.y(k)), scratch.z.push_back(row.z(k));
                scratch.firstReach2.push_back(r1 * r1), scratch.secondReach2.push_back(r2 * r2);
                scratch.residue.push_back(row.index(k));
            }
        }
        // Taken before the padding, so the counts of open residues below cover real ones only.
        const std::size_t n = scratch.residue.size();
        if (n == 0) return;
        while (scratch.residue.size() % 4 != 0) {
            // Out of every reach: no comparison with a NaN holds.
            scratch.x.push_back(std::numeric_limits<float>::quiet_NaN());
            scratch.y.push_back(0.0f), scratch.z.push_back(0.0f);
            scratch.firstReach2.push_back(0.0f), scratch.secondReach2.push_back(0.0f);
            scratch.residue.push_back(-1);
        }
        // One bit per near residue: n = 70 takes two words. Bits past n start open too, but the
        // NaN centres keep their lanes from passing, so they are never closed or counted.
        const std::size_t words = (n + 63) / 64;
        scratch.firstOpen.assign(words, ~std::uint64_t{0});
        scratch.secondOpen.assign(words, ~std::uint64_t{0});
        std::size_t firstLeft = n, secondLeft = n;
        if (placement != nullptr) placement->residue(l);
        for (std::int32_t b = res.firstAtom; b < res.firstAtom + res.nbAtom; ++b) {
            const std::size_t bi = static_cast<std::size_t>(b);
            // Once every near residue has answered a query, the remaining atoms no longer ask it,
            // and an atom with nothing left to ask is skipped.
            const bool askFirst = firstMask[bi] != 0 && firstLeft > 0,
                       askSecond = secondMask[bi] != 0 && secondLeft > 0;
            if (!askFirst && !askSecond) continue;
            const float bx = lig.x[bi], by = lig.y[bi], bz = lig.z[bi];
            const float4 fx = simd::splat(bx), fy = simd::splat(by), fz = simd::splat(bz);
            const double px = static_cast<double>(bx), py = static_cast<double>(by), pz = static_cast<double>(bz);
            for (std::size_t k = 0; k < n; k += 4) {
                const unsigned open1 = askFirst ? openBits(scratch.firstOpen, k) : 0u;
                const unsigned open2 = askSecond ? openBits(scratch.secondOpen, k) : 0u;
                if ((open1 | open2) == 0) continue;
                const float4 dx = simd::load4(&scratch.x[k]) - fx, dy = simd::load4(&scratch.y[k]) - fy,
                             dz = simd::load4(&scratch.z[k]) - fz;
                const float4 d2 = (dx * dx + dy * dy) + dz * dz;
                const unsigned in1 = open1 & simd::laneBits(d2 <= simd::load4(&scratch.firstReach2[k]));
                const unsigned in2 = open2 & simd::laneBits(d2 <= simd::load4(&scratch.secondReach2[k]));
                for (unsigned bits = in1 | in2; bits != 0; bits &= bits - 1) {
                    const unsigned lane = static_cast<unsigned>(std::countr_zero(bits));
                    // Gathers the lane's two answers into the bit form touchesEither expects: in
                    // reach of both gives 3, of the second alone 2.
                    const unsigned asked = ((in1 >> lane) & 1u) | (((in2 >> lane) & 1u) << 1);
                    const std::size_t at = k + lane;
                    const std::int32_t r = scratch.residue[at];
                    const unsigned found = touchesEither(recBlocks, static_cast<std::size_t>(r), asked, first, second,
                                                         fx, fy, fz, px, py, pz);
                    // Only open bits are ever asked, so each residue is closed at most once per
                    // query. That keeps the countdown from passing zero and the pair from being
                    // listed twice.
                    if ((found & 1u) != 0) close(scratch.firstOpen, at), --firstLeft, firstPairs.push_back({r, l});
                    if ((found & 2u) != 0) close(scratch.secondOpen, at), --secondLeft, secondPairs.push_back({r, l});
                }
            }
        }
    };
    auto measure = [&](std::int32_t l) {
        if (cubes != nullptr) {
            byCubes(l);
        } else {
            byNear(l);
        }
    };
    // The state that prevents duplicates lasts for one ligand residue only, so a candidate named
    // twice would give its pairs twice. The order of candidates is free, since the results are
    // sorted.
    if (candidates != nullptr) {
        for (const std::int32_t l : *candidates) measure(l);
    } else {
        for (std::int32_t l = 0; l < static_cast<std::int32_t>(lig.residues.size()); ++l) measure(l);
    }
    std::sort(firstPairs.begin(), firstPairs.end());
    std::sort(secondPairs.begin(), secondPairs.end());
}

}  // namespace ostrel
