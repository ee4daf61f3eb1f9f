#pragma once
// Which (receptor residue, ligand residue) pairs have an atom pair under a
// query, once the receptor residues that can take part are known (the
// receptor side of an interface at a larger cutoff): a walk over residue
// spheres near those residues instead of the receptor's whole index.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <span>
#include <vector>

#include "core/simd.h"
#include "core/structure.h"
#include "geometry/pose_placement.h"
#include "search/contact_index.h"
#include "search/sphere_row.h"
#include "search/spheres.h"

namespace ostrel {

// Buffers reused from one query to the next.
struct ReceptorListScratch {
    SphereRow receptor, nearSegment, nearResidue;
    std::vector<BlockBits> blocks;
    // The AVX2 walk's: the spheres of the blocks of the receptor residues near
    // the ligand residue at hand, side by side, and each one's first entry.
    std::vector<float> blockX, blockY, blockZ, blockReach;
    std::vector<std::uint32_t> blockEntry;
};

// A structure's atoms of a mask, residue by residue, each residue's padded to
// a multiple of four with points far away: for four-wide distances without
// the mask. Residue r holds entries [start[r], start[r + 1]).
struct ResidueBlocks {
    std::vector<float> x, y, z;
    std::vector<std::int32_t> atom;  // -1 for padding
    std::vector<std::int32_t> start;
};

ResidueBlocks makeResidueBlocks(const Structure& mol, const AtomMask& mask);

// A query point's centre and squared reach in four lanes.
struct QueryPoint4 {
    simd::float4 x, y, z, reach2;
    explicit QueryPoint4(const QueryPoint& q)
        : x(simd::splat(q.x)), y(simd::splat(q.y)), z(simd::splat(q.z)), reach2(simd::splat(q.reach * q.reach)) {}
};

// Whether an atom of residue r of blocks lies within q's reach of its centre
// (the sphere test, each atom a sphere of radius 0); the blocks' padding lies
// beyond every finite reach.
inline bool residueAtomInReach(const ResidueBlocks& blocks, std::size_t r, const QueryPoint4& q) {
    const std::size_t end = static_cast<std::size_t>(blocks.start[r + 1]);
    for (std::size_t c = static_cast<std::size_t>(blocks.start[r]); c < end; c += 4) {
        const simd::float4 dx = simd::load4(blocks.x.data() + c) - q.x, dy = simd::load4(blocks.y.data() + c) - q.y,
                           dz = simd::load4(blocks.z.data() + c) - q.z;
        if (simd::anyLane((dx * dx + dy * dy) + dz * dz <= q.reach2)) return true;
    }
    return false;
}

// The same for any receptor residue of the row that near names.
inline bool anyBlockAtomInReach(const ResidueBlocks& blocks, const SphereRow& row, const std::vector<BlockBits>& near,
                                std::size_t nbNear, const QueryPoint& q) {
    const QueryPoint4 q4(q);
    for (std::size_t i = 0; i < nbNear; ++i) {
        for (unsigned bits = near[i].bits; bits != 0; bits &= bits - 1) {
            const std::int32_t r = row.index(near[i].block + static_cast<unsigned>(std::countr_zero(bits)));
            if (r >= 0 && residueAtomInReach(blocks, static_cast<std::size_t>(r), q4)) return true;
        }
    }
    return false;
}

// Every pair (r, l) with r in recList and an atom pair under the query, of
// the atoms that recMask (per receptor atom) and ligMask (per ligand atom)
// keep, sorted and without repeats. Every receptor residue with such a pair
// must be in recList. recSpheres and ligSpheres hold every atom of their
// residues (as computeResidueSpheres or the interface search's placed spheres
// give); they only let atoms be skipped, and any that cannot be trusted
// settle nothing. With a placement, lig is its placed copy and the atoms of a
// ligand residue are asked for before they are read; candidates, when given,
// are the only ligand residues (in record order) that may have an atom under
// the query of a receptor atom. recBlocks, when given, are rec's atoms that
// recMask keeps (makeResidueBlocks): a candidate whose sphere reaches none of
// them is then passed over before it is placed.
void residuePairsOfReceptorList(const Structure& rec, const SphereSet& recSpheres, const AtomMask& recMask,
                                std::span<const std::int32_t> recList, const Structure& lig,
                                const SphereSet& ligSpheres, const AtomMask& ligMask, ContactQuery query,
                                std::vector<ResiduePair>& pairs, ReceptorListScratch& scratch,
                                PosePlacement* placement = nullptr,
                                const std::vector<std::int32_t>* candidates = nullptr,
                                const ResidueBlocks* recBlocks = nullptr);

// One atom pair under a query: receptor atom, ligand atom, and their squared
// distance in double precision from the stored coordinates.
struct AtomPair {
    std::int32_t rec = 0;
    std::int32_t lig = 0;
    double squaredDistance = 0;
};

// nearEntries' very result, its tests all taken before the first entry is
// added when the row is short: one loop over those in reach.
inline bool nearEntriesAtOnce(const SphereRow& near, const QueryPoint& q, SphereRow& out) {
    if (near.size() > 64) return nearEntries(near, q, out);
    out.clear();
    const simd::float4 px = simd::splat(q.x), py = simd::splat(q.y), pz = simd::splat(q.z), r0 = simd::splat(q.reach);
    std::uint64_t inReach = 0;
    for (std::size_t k = 0; k < near.size(); k += 4) {
        inReach |= static_cast<std::uint64_t>(near.bitsInReach(k, px, py, pz, r0)) << k;
    }
    for (; inReach != 0; inReach &= inReach - 1) {
        const std::size_t k = static_cast<std::size_t>(std::countr_zero(inReach));
        if (near.index(k) >= 0) out.add(near, k);
    }
    if (out.size() == 0) return false;
    out.pad();
    return true;
}

// The walk's skeleton: for each ligand atom of ligMask that may come within
// the query of a listed receptor residue, in the walk's order (by ligand
// residue, then atom), atom(b, bx, by, bz) with scratch.nearResidue holding the
// receptor residues near its residue.
template <class Atom>
void walkLigandAtoms(const Structure& rec, const SphereSet& recSpheres, std::span<const std::int32_t> recList,
                     const Structure& lig, const SphereSet& ligSpheres, const AtomMask& ligMask, float base,
                     ReceptorListScratch& scratch, PosePlacement* placement,
                     const std::vector<std::int32_t>* candidates, Atom&& atom) {
    if (recList.empty()) return;
    const std::size_t nbLig = lig.residues.size();
    rowOfListed(rec, recSpheres, recList, scratch.receptor);
    const bool ligUsable = spheresUsable(lig, ligSpheres);
    auto measure = [&](std::size_t l, const SphereRow& near) {
        const Residue& res = lig.residues[l];
        if (res.nbAtom <= 0) return;
        const QueryPoint q = queryFrom(ligUsable ? &ligSpheres.spheres[l] : nullptr, base);
        if (!nearEntriesAtOnce(near, q, scratch.nearResidue)) return;
        if (placement != nullptr) placement->residue(static_cast<std::int32_t>(l));
        for (std::int32_t b = res.firstAtom; b < res.firstAtom + res.nbAtom; ++b) {
            const std::size_t bi = static_cast<std::size_t>(b);
            if (ligMask[bi] == 0) continue;
            atom(b, lig.x[bi], lig.y[bi], lig.z[bi]);
        }
    };
    if (candidates != nullptr) {
        for (const std::int32_t l : *candidates) measure(static_cast<std::size_t>(l), scratch.receptor);
    } else {
        for (std::size_t g = 0; g * segmentSize < nbLig; ++g) {
            const QueryPoint sq = queryFrom(ligUsable ? &ligSpheres.segments[g] : nullptr, base);
            if (!nearEntriesAtOnce(scratch.receptor, sq, scratch.nearSegment)) continue;
            const std::size_t end = std::min(nbLig, (g + 1) * segmentSize);
            for (std::size_t l = g * segmentSize; l < end; ++l) measure(l, scratch.nearSegment);
        }
    }
}

// Beyond the distance by far more than the single-precision roundings of a
// squared distance of bounded coordinates (the spheres are usable).
inline float looseSquaredReach(float distance) {
    const float loose = distance * 1.001f + 0.01f;
    return loose * loose;
}

// The same walk handing each pair, in that order, to visit(rec, lig, squared
// distance) instead of keeping it: for a caller that weighs pairs as they come.
// blocks, when given, are makeResidueBlocks(rec, recMask).
template <class Visit>
void visitAtomPairsOfReceptorList(const Structure& rec, const SphereSet& recSpheres, const AtomMask& recMask,
                                  std::span<const std::int32_t> recList, const Structure& lig,
                                  const SphereSet& ligSpheres, const AtomMask& ligMask, ContactQuery query,
                                  ReceptorListScratch& scratch, PosePlacement* placement,
                                  const std::vector<std::int32_t>* candidates, Visit&& visit,
                                  const ResidueBlocks* blocks = nullptr) {
    // The blocks serve the double rule only.
    if (query.rule != ContactRule::closerSquaredDouble) blocks = nullptr;
    const float base = sphereReach(query.distance);
    const float loose2 = looseSquaredReach(query.distance);
    const double squaredDistance = static_cast<double>(query.distance) * static_cast<double>(query.distance);
    walkLigandAtoms(
        rec, recSpheres, recList, lig, ligSpheres, ligMask, base, scratch, placement, candidates,
        [&](std::int32_t b, float bx, float by, float bz) {
            auto exact = [&](std::int32_t a) {
                const std::size_t ai = static_cast<std::size_t>(a);
                if (recMask[ai] == 0) return;
                const double dx = static_cast<double>(rec.x[ai]) - static_cast<double>(bx);
                const double dy = static_cast<double>(rec.y[ai]) - static_cast<double>(by);
                const double dz = static_cast<double>(rec.z[ai]) - static_cast<double>(bz);
                const double d2 = dx * dx + dy * dy + dz * dz;
                // The double rule is this very sum; the single one its own test.
                const bool under = query.rule == ContactRule::closerSquaredDouble
                                       ? d2 < squaredDistance
                                       : pairUnder(query, rec.x[ai], rec.y[ai], rec.z[ai], bx, by, bz);
                if (under) visit(a, b, d2);
            };
            const simd::float4 fx = simd::splat(bx), fy = simd::splat(by), fz = simd::splat(bz);
            if (blocks != nullptr) {
                const double dbx = static_cast<double>(bx), dby = static_cast<double>(by),
                             dbz = static_cast<double>(bz);
                scratch.nearResidue.inReach(0, scratch.nearResidue.size(), bx, by, bz, base, [&](std::size_t k) {
                    const std::size_t r = static_cast<std::size_t>(scratch.nearResidue.index(k));
                    const std::size_t end = static_cast<std::size_t>(blocks->start[r + 1]);
                    for (std::size_t c = static_cast<std::size_t>(blocks->start[r]); c < end; c += 4) {
                        const simd::float4 dx = simd::load4(blocks->x.data() + c) - fx;
                        const simd::float4 dy = simd::load4(blocks->y.data() + c) - fy;
                        const simd::float4 dz = simd::load4(blocks->z.data() + c) - fz;
                        for (unsigned bits = simd::laneBits((dx * dx + dy * dy) + dz * dz < simd::splat(loose2));
                             bits != 0; bits &= bits - 1) {
                            const std::size_t at = c + static_cast<std::size_t>(std::countr_zero(bits));
                            const double ex = static_cast<double>(blocks->x[at]) - dbx;
                            const double ey = static_cast<double>(blocks->y[at]) - dby;
                            const double ez = static_cast<double>(blocks->z[at]) - dbz;
                            const double d2 = ex * ex + ey * ey + ez * ez;
                            if (d2 < squaredDistance) visit(blocks->atom[at], b, d2);
                        }
                    }
                    return false;
                });
                return;
            }
            scratch.nearResidue.inReach(0, scratch.nearResidue.size(), bx, by, bz, base, [&](std::size_t k) {
                const Residue& r = rec.residues[static_cast<std::size_t>(scratch.nearResidue.index(k))];
                std::int32_t a = r.firstAtom;
                const std::int32_t end = r.firstAtom + r.nbAtom;
                // Four receptor atoms at a time in single precision, far enough out
                // that its roundings lose no pair: the exact rule decides the rest.
                for (; a + 4 <= end; a += 4) {
                    const std::size_t ai = static_cast<std::size_t>(a);
                    const simd::float4 dx = simd::load4(rec.x.data() + ai) - fx;
                    const simd::float4 dy = simd::load4(rec.y.data() + ai) - fy;
                    const simd::float4 dz = simd::load4(rec.z.data() + ai) - fz;
                    unsigned bits = simd::laneBits((dx * dx + dy * dy) + dz * dz < simd::splat(loose2));
                    while (bits != 0) {
                        exact(a + std::countr_zero(bits));
                        bits &= bits - 1;
                    }
                }
                for (; a < end; ++a) exact(a);
                return false;
            });
        });
}

// The blocks' entries that the walk of visitAtomPairsOfReceptorList (double
// rule, with blocks) tests exactly, in its order, without testing them: for each
// ligand atom b, those of the residues it visits whose single-precision squared
// distance is under looseSquaredReach, as b << 32 | entry, into the first
// entries of out (grown as needed); returns how many. Their exact test is the
// caller's, so that no branch follows each lane. Padding never passes.
std::size_t candidatePairsOfReceptorList(const Structure& rec, const SphereSet& recSpheres,
                                         std::span<const std::int32_t> recList, const Structure& lig,
                                         const SphereSet& ligSpheres, const AtomMask& ligMask, float distance,
                                         const ResidueBlocks& blocks, ReceptorListScratch& scratch,
                                         PosePlacement* placement, const std::vector<std::int32_t>* candidates,
                                         std::vector<std::uint64_t>& out);

// ResidueBlocks' entries widened to double once, for exact tests four at a
// time; the padding stays far away, its atom -1.
struct WideBlocks {
    std::vector<double> x, y, z;
    std::vector<std::int32_t> atom;
    std::vector<std::int32_t> start;
    // Per block of four: a sphere holding its atoms, with the residue spheres'
    // guarantee (reachOf; infinite when it settles nothing).
    std::vector<float> sphereX, sphereY, sphereZ, sphereReach;
};

WideBlocks widenBlocks(const ResidueBlocks& blocks);

// Whether this CPU (and its system) runs AVX2 code: asked once per run.
bool cpuHasAvx2();

// The atom pairs of visitAtomPairsOfReceptorList's walk (double rule, with
// blocks), in its order and with its squared distances: a ligand atom culls by
// the spheres of the blocks of its residue's near receptor residues (eight at
// a time) instead of their residue spheres, then each block in reach is
// tested exactly at once in AVX2 (the same IEEE operations, lane by lane): as
// ligand atom << 32 | receptor atom into keys and the squared distance into
// squared, both grown as needed; returns how many. Only where cpuHasAvx2().
std::size_t exactPairsOfReceptorListAvx2(const Structure& rec, const SphereSet& recSpheres,
                                         std::span<const std::int32_t> recList, const Structure& lig,
                                         const SphereSet& ligSpheres, const AtomMask& ligMask, float distance,
                                         const WideBlocks& blocks, ReceptorListScratch& scratch,
                                         PosePlacement* placement, const std::vector<std::int32_t>* candidates,
                                         std::vector<std::uint64_t>& keys, std::vector<double>& squared);

// The same walk, down to every atom pair under the query instead of the first
// of each residue pair: for what weighs each pair (energies, surfaces). The
// pairs come by ligand residue, ligand atom, then receptor residue and atom;
// the order depends on the inputs alone.
void atomPairsOfReceptorList(const Structure& rec, const SphereSet& recSpheres, const AtomMask& recMask,
                             std::span<const std::int32_t> recList, const Structure& lig, const SphereSet& ligSpheres,
                             const AtomMask& ligMask, ContactQuery query, std::vector<AtomPair>& pairs,
                             ReceptorListScratch& scratch, PosePlacement* placement = nullptr,
                             const std::vector<std::int32_t>* candidates = nullptr);

}  // namespace ostrel
