#include "search/interface_pairs.h"

#include <algorithm>
#include <limits>

#include "core/simd.h"

namespace ostrel {

namespace {

bool touches(const Structure& rec, const Residue& r, const AtomMask& recMask, ContactQuery query, float lx, float ly,
             float lz) {
    for (std::int32_t a = r.firstAtom; a < r.firstAtom + r.nbAtom; ++a) {
        const std::size_t ai = static_cast<std::size_t>(a);
        if (recMask[ai] != 0 && pairUnder(query, rec.x[ai], rec.y[ai], rec.z[ai], lx, ly, lz)) return true;
    }
    return false;
}

}  // namespace

void residuePairsOfReceptorList(const Structure& rec, const SphereSet& recSpheres, const AtomMask& recMask,
                                std::span<const std::int32_t> recList, const Structure& lig,
                                const SphereSet& ligSpheres, const AtomMask& ligMask, ContactQuery query,
                                std::vector<ResiduePair>& pairs, ReceptorListScratch& scratch,
                                PosePlacement* placement, const std::vector<std::int32_t>* candidates) {
    pairs.clear();
    if (recList.empty()) return;
    const float base = sphereReach(query.distance);
    const std::size_t nbLig = lig.residues.size();

    rowOfListed(rec, recSpheres, recList, scratch.receptor);

    const bool ligUsable = spheresUsable(lig, ligSpheres);
    // Residue l, against the receptor residues of near, and then atom by
    // atom; a receptor residue found once is not asked again.
    auto measure = [&](std::size_t l, const SphereRow& near) {
        const Residue& res = lig.residues[l];
        if (res.nbAtom <= 0) return;
        const QueryPoint q = queryFrom(ligUsable ? &ligSpheres.spheres[l] : nullptr, base);
        if (!nearEntries(near, q, scratch.nearResidue)) return;
        const std::int32_t lr = static_cast<std::int32_t>(l);
        if (placement != nullptr) placement->residue(lr);
        const std::size_t first = pairs.size();
        for (std::int32_t b = res.firstAtom; b < res.firstAtom + res.nbAtom; ++b) {
            const std::size_t bi = static_cast<std::size_t>(b);
            if (ligMask[bi] == 0) continue;
            const float bx = lig.x[bi], by = lig.y[bi], bz = lig.z[bi];
            scratch.nearResidue.inReach(0, scratch.nearResidue.size(), bx, by, bz, base, [&](std::size_t k) {
                const std::int32_t r = scratch.nearResidue.index(k);
                for (std::size_t p = first; p < pairs.size(); ++p) {
                    if (pairs[p].rec == r) return false;
                }
                if (touches(rec, rec.residues[static_cast<std::size_t>(r)], recMask, query, bx, by, bz)) {
                    pairs.push_back({r, lr});
                }
                return false;
            });
        }
    };
    if (candidates != nullptr) {
        for (const std::int32_t l : *candidates) measure(static_cast<std::size_t>(l), scratch.receptor);
    } else {
        for (std::size_t g = 0; g * segmentSize < nbLig; ++g) {
            // The receptor residues in reach of this run of ligand residues ...
            const QueryPoint sq = queryFrom(ligUsable ? &ligSpheres.segments[g] : nullptr, base);
            if (!nearEntries(scratch.receptor, sq, scratch.nearSegment)) continue;
            // ... and of each of its residues.
            const std::size_t end = std::min(nbLig, (g + 1) * segmentSize);
            for (std::size_t l = g * segmentSize; l < end; ++l) measure(l, scratch.nearSegment);
        }
    }
    std::sort(pairs.begin(), pairs.end());
}

void atomPairsOfReceptorList(const Structure& rec, const SphereSet& recSpheres, const AtomMask& recMask,
                             std::span<const std::int32_t> recList, const Structure& lig, const SphereSet& ligSpheres,
                             const AtomMask& ligMask, ContactQuery query, std::vector<AtomPair>& pairs,
                             ReceptorListScratch& scratch, PosePlacement* placement,
                             const std::vector<std::int32_t>* candidates) {
    pairs.clear();
    if (recList.empty()) return;
    const float base = sphereReach(query.distance);
    const std::size_t nbLig = lig.residues.size();
    rowOfListed(rec, recSpheres, recList, scratch.receptor);
    const bool ligUsable = spheresUsable(lig, ligSpheres);
    // Beyond the distance by far more than the single-precision roundings of a
    // squared distance of bounded coordinates (the spheres are usable).
    const float loose = query.distance * 1.001f + 0.01f;
    const float loose2 = loose * loose;
    const double squaredDistance = static_cast<double>(query.distance) * static_cast<double>(query.distance);
    auto measure = [&](std::size_t l, const SphereRow& near) {
        const Residue& res = lig.residues[l];
        if (res.nbAtom <= 0) return;
        const QueryPoint q = queryFrom(ligUsable ? &ligSpheres.spheres[l] : nullptr, base);
        if (!nearEntries(near, q, scratch.nearResidue)) return;
        if (placement != nullptr) placement->residue(static_cast<std::int32_t>(l));
        for (std::int32_t b = res.firstAtom; b < res.firstAtom + res.nbAtom; ++b) {
            const std::size_t bi = static_cast<std::size_t>(b);
            if (ligMask[bi] == 0) continue;
            const float bx = lig.x[bi], by = lig.y[bi], bz = lig.z[bi];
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
                if (under) pairs.push_back({a, b, d2});
            };
            const simd::float4 fx = simd::splat(bx), fy = simd::splat(by), fz = simd::splat(bz);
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
                        exact(a + __builtin_ctz(bits));
                        bits &= bits - 1;
                    }
                }
                for (; a < end; ++a) exact(a);
                return false;
            });
        }
    };
    if (candidates != nullptr) {
        for (const std::int32_t l : *candidates) measure(static_cast<std::size_t>(l), scratch.receptor);
    } else {
        for (std::size_t g = 0; g * segmentSize < nbLig; ++g) {
            const QueryPoint sq = queryFrom(ligUsable ? &ligSpheres.segments[g] : nullptr, base);
            if (!nearEntries(scratch.receptor, sq, scratch.nearSegment)) continue;
            const std::size_t end = std::min(nbLig, (g + 1) * segmentSize);
            for (std::size_t l = g * segmentSize; l < end; ++l) measure(l, scratch.nearSegment);
        }
    }
}

}  // namespace ostrel
