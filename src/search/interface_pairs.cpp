/*
 * Finds the receptor and ligand residues, or atoms, that come within a query distance, culling
 * with bounding spheres before it measures atoms. The listed receptor residues go into one row of
 * spheres; each ligand residue is held against that row, and only the receptor residues left in
 * reach are tested atom by atom. The residue search needs one hit per pair and sorts its result,
 * while the atom searches share the header's walk and keep its order. Calls work in the caller's
 * ReceptorListScratch, so calls running at once need one each. ResidueBlocks are built beforehand,
 * from the same receptor and mask.
 */
#include "search/interface_pairs.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "core/simd.h"

namespace ostrel {

namespace {

// The plain test of one ligand point against a residue's atoms, stopping at the first hit. It has
// no single-precision filter in front, so it also serves when the spheres, and with them the bound
// on coordinates, cannot be relied on.
bool touches(const Structure& rec, const Residue& r, const AtomMask& recMask, ContactQuery query, float lx, float ly,
             float lz) {
    for (std::int32_t a = r.firstAtom; a < r.firstAtom + r.nbAtom; ++a) {
        const std::size_t ai = static_cast<std::size_t>(a);
        if (recMask[ai] != 0 && pairUnder(query, rec.x[ai], rec.y[ai], rec.z[ai], lx, ly, lz)) return true;
    }
    return false;
}

// touches() with four receptor atoms at a time in single precision first, far
// enough out that its roundings lose no pair (coordinates bounded: the spheres
// are usable); the query's own rule decides each atom that passes.
bool touchesFour(const Structure& rec, const Residue& r, const AtomMask& recMask, ContactQuery query, float loose2,
                 float lx, float ly, float lz) {
    using simd::float4;
    using simd::load4;
    using simd::splat;
    const float4 px = splat(lx), py = splat(ly), pz = splat(lz), reach2 = splat(loose2);
    std::size_t a = static_cast<std::size_t>(r.firstAtom);
    const std::size_t end = a + static_cast<std::size_t>(r.nbAtom);
    // Only whole groups of four are loaded, so no read runs past the residue. With 10 atoms, the
    // groups start at offsets 0 and 4, and the last two atoms go through the scalar loop below.
    for (; a + 4 <= end; a += 4) {
        const float4 dx = load4(&rec.x[a]) - px, dy = load4(&rec.y[a]) - py, dz = load4(&rec.z[a]) - pz;
        for (unsigned bits = simd::laneBits((dx * dx + dy * dy) + dz * dz < reach2); bits != 0; bits &= bits - 1) {
            const std::size_t ai = a + static_cast<std::size_t>(std::countr_zero(bits));
            // The four lanes are loaded without regard to the mask, so a masked-out atom can pass
            // the loose test and must be dropped here.
            if (recMask[ai] != 0 && pairUnder(query, rec.x[ai], rec.y[ai], rec.z[ai], lx, ly, lz)) return true;
        }
    }
    for (; a < end; ++a) {
        if (recMask[a] != 0 && pairUnder(query, rec.x[a], rec.y[a], rec.z[a], lx, ly, lz)) return true;
    }
    return false;
}

}  // namespace

void residuePairsOfReceptorList(const Structure& rec, const SphereSet& recSpheres, const AtomMask& recMask,
                                std::span<const std::int32_t> recList, const Structure& lig,
                                const SphereSet& ligSpheres, const AtomMask& ligMask, ContactQuery query,
                                std::vector<ResiduePair>& pairs, ReceptorListScratch& scratch, PosePlacement* placement,
                                const std::vector<std::int32_t>* candidates, const ResidueBlocks* recBlocks) {
    // Cleared before the early return, so that an empty list gives no pairs instead of those of
    // the previous call.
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
        // Placement comes after the cull, so residues with nothing near are not placed, and before
        // the loop below, which reads the placed coordinates.
        if (placement != nullptr) placement->residue(lr);
        // Pairs from this index on belong to this ligand residue, so the search for a repeat can
        // start here. That holds only if candidates names a residue once: a second mention would
        // start a new range and add its pairs again, and the final sort removes nothing.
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
    // The loose filter needs bounded coordinates, hence usable spheres on both sides. Every other
    // case, a NaN distance included, goes to measure().
    if (candidates != nullptr && ligUsable && recSpheres.usable && query.distance < 1e6f) {
        // As measure() against the whole receptor row, with the receptor residues
        // in reach named by blocks of four instead of copied (the same tests).
        using simd::float4;
        using simd::splat;
        const SphereRow& row = scratch.receptor;
        std::vector<BlockBits>& near = scratch.blocks;
        // One slot per block of four, the most blocksInReach can need, since it writes through a
        // bare pointer and cannot grow the vector. Old contents may remain, so only the first
        // nbNear slots count below.
        near.resize(row.size() / 4);
        // For a distance of 5 the loose reach is about 5.015, or 25.15 squared. An atom at 5.01
        // passes this filter and is then refused by the exact rule.
        const float loose2 = looseSquaredReach(query.distance);
        // start holds one more entry than there are residues. Blocks of another size are ignored,
        // which costs an extra cull but changes no result; a matching size does not prove that the
        // mask matches.
        const bool blocksUsable = recBlocks != nullptr && recBlocks->start.size() == rec.residues.size() + 1;
        for (const std::int32_t lr : *candidates) {
            const std::size_t l = static_cast<std::size_t>(lr);
            const Residue& res = lig.residues[l];
            if (res.nbAtom <= 0) continue;
            const QueryPoint q = queryFrom(&ligSpheres.spheres[l], base);
            const std::size_t nbNear = row.blocksInReach(q, near.data());
            if (nbNear == 0) continue;
            // A tighter cull than the residue spheres: the ligand sphere against the kept receptor
            // atoms themselves. It reads no ligand atom, so it can run before placement.
            if (blocksUsable && !anyBlockAtomInReach(*recBlocks, row, near, nbNear, q)) continue;
            if (placement != nullptr) placement->residue(lr);
            const std::size_t first = pairs.size();
            const float4 pr = splat(base);
            for (std::int32_t b = res.firstAtom; b < res.firstAtom + res.nbAtom; ++b) {
                const std::size_t bi = static_cast<std::size_t>(b);
                if (ligMask[bi] == 0) continue;
                const float bx = lig.x[bi], by = lig.y[bi], bz = lig.z[bi];
                const float4 px = splat(bx), py = splat(by), pz = splat(bz);
                for (std::size_t i = 0; i < nbNear; ++i) {
                    // The first mask comes from the ligand residue's sphere, the second from this
                    // one atom. With 0111 and 1101, lanes 0 and 2 remain; in the block starting at
                    // entry 8 these are entries 8 and 10.
                    for (unsigned bits = near[i].bits & row.bitsInReach(near[i].block, px, py, pz, pr); bits != 0;
                         bits &= bits - 1) {
                        const std::int32_t r = row.index(near[i].block + static_cast<unsigned>(std::countr_zero(bits)));
                        if (r < 0) continue;  // padding
                        bool known = false;
                        for (std::size_t p = first; p < pairs.size() && !known; ++p) known = pairs[p].rec == r;
                        if (known) continue;
                        if (touchesFour(rec, rec.residues[static_cast<std::size_t>(r)], recMask, query, loose2, bx, by,
                                        bz)) {
                            pairs.push_back({r, lr});
                        }
                    }
                }
            }
        }
    } else if (candidates != nullptr) {
        // The candidates are already few, so each is held against the whole receptor row without
        // the cull by segments.
        for (const std::int32_t l : *candidates) measure(static_cast<std::size_t>(l), scratch.receptor);
    } else {
        for (std::size_t g = 0; g * segmentSize < nbLig; ++g) {
            // The receptor residues in reach of this run of ligand residues ...
            const QueryPoint sq = queryFrom(ligUsable ? &ligSpheres.segments[g] : nullptr, base);
            if (!nearEntries(scratch.receptor, sq, scratch.nearSegment)) continue;
            // ... and of each of its residues.
            const std::size_t end = std::min(nbLig, (g + 1) * segmentSize);
            // measure() refills scratch.nearResidue while it reads the row passed in, so that row
            // must be a different one. The segment's row stays intact for all residues of the run.
            for (std::size_t l = g * segmentSize; l < end; ++l) measure(l, scratch.nearSegment);
        }
    }
    // Pairs arrive by ligand residue and, within one, in the order its atoms found them, so the
    // promised order has to be made here.
    std::sort(pairs.begin(), pairs.end());
}

// Copies the kept atoms, so the blocks must be rebuilt when the coordinates or the mask change.
// Residues keeping 5, 0 and 3 atoms take 8, 0 and 4 entries, giving starts 0, 8, 8, 12; a residue
// with equal starts is simply an empty range.
ResidueBlocks makeResidueBlocks(const Structure& mol, const AtomMask& mask) {
    ResidueBlocks out;
    // Far enough that no query reaches it, near enough that its square stays finite.
    constexpr float far = 1e18f;
    out.start.push_back(0);
    for (const Residue& r : mol.residues) {
        for (std::int32_t a = r.firstAtom; a < r.firstAtom + r.nbAtom; ++a) {
            const std::size_t ai = static_cast<std::size_t>(a);
            if (mask[ai] == 0) continue;
            out.x.push_back(mol.x[ai]), out.y.push_back(mol.y[ai]), out.z.push_back(mol.z[ai]);
            out.atom.push_back(a);
        }
        // Padding each residue separately keeps every start a multiple of four, so a four-wide
        // load neither mixes residues nor runs off the arrays. Even three squares of 1e18 sum to
        // 3e36, below the float limit of about 3.4e38.
        while (out.atom.size() % 4 != 0) {
            out.x.push_back(far), out.y.push_back(far), out.z.push_back(far);
            out.atom.push_back(-1);
        }
        out.start.push_back(static_cast<std::int32_t>(out.atom.size()));
    }
    return out;
}

// There is no receptor mask here because the blocks already hold only kept atoms. The low half of
// each result is an entry of the blocks, to be turned into a receptor atom through blocks.atom.
std::size_t candidatePairsOfReceptorList(const Structure& rec, const SphereSet& recSpheres,
                                         std::span<const std::int32_t> recList, const Structure& lig,
                                         const SphereSet& ligSpheres, const AtomMask& ligMask, float distance,
                                         const ResidueBlocks& blocks, ReceptorListScratch& scratch,
                                         PosePlacement* placement, const std::vector<std::int32_t>* candidates,
                                         std::vector<std::uint64_t>& out) {
    const float base = sphereReach(distance);
    const simd::float4 loose2 = simd::splat(looseSquaredReach(distance));
    std::size_t n = 0;
    walkLigandAtoms(rec, recSpheres, recList, lig, ligSpheres, ligMask, base, scratch, placement, candidates,
                    [&](std::int32_t b, float bx, float by, float bz) {
                        const simd::float4 fx = simd::splat(bx), fy = simd::splat(by), fz = simd::splat(bz);
                        // Ligand atom 3 with entry 9 becomes 3 * 2^32 + 9. The entry fits in the
                        // low half, so the two parts never overlap.
                        const std::uint64_t key = static_cast<std::uint64_t>(static_cast<std::uint32_t>(b)) << 32;
                        auto residue = [&](std::size_t k) __attribute__((always_inline)) {
                            const std::size_t r = static_cast<std::size_t>(scratch.nearResidue.index(k));
                            const std::size_t begin = static_cast<std::size_t>(blocks.start[r]);
                            const std::size_t end = static_cast<std::size_t>(blocks.start[r + 1]);
                            // Room is made for every lane of the residue, passing or not, because
                            // the loop below stores them all. This must precede taking the
                            // pointer, since growing moves the data. With n at 10, 8 entries and a
                            // size of 16, the new size is 2 * 18 + 1024 = 1060.
                            if (n + (end - begin) > out.size()) [[unlikely]]
                                out.resize(2 * (n + (end - begin)) + 1024);
                            // A local count and pointer, that the stores cannot alias.
                            std::uint64_t* const to = out.data();
                            std::size_t m = n;
                            for (std::size_t c = begin; c < end; c += 4) {
                                const simd::float4 dx = simd::load4(blocks.x.data() + c) - fx;
                                const simd::float4 dy = simd::load4(blocks.y.data() + c) - fy;
                                const simd::float4 dz = simd::load4(blocks.z.data() + c) - fz;
                                const unsigned bits = simd::laneBits((dx * dx + dy * dy) + dz * dz < loose2);
                                // Every lane written, the next kept by its bit: no branch per lane.
                                const std::uint64_t at = key | static_cast<std::uint64_t>(c);
                                // With lanes 1 and 3 passing and m at 5, slot 5 gets at, then at +
                                // 1, which is kept; slot 6 gets at + 2, then at + 3, which is
                                // kept; m ends at 7.
                                to[m] = at;
                                m += bits & 1u;
                                to[m] = at + 1;
                                m += (bits >> 1) & 1u;
                                to[m] = at + 2;
                                m += (bits >> 2) & 1u;
                                to[m] = at + 3;
                                // The last lane needs no mask, as long as laneBits sets nothing
                                // above its four low bits.
                                m += bits >> 3;
                            }
                            n = m;
                            return false;
                        };
                        const SphereRow& near = scratch.nearResidue;
                        // The word below has one bit per row entry, so it can serve 64 at most; a
                        // larger row would shift by 64 or more, which is undefined.
                        if (near.size() > 64) {
                            near.inReach(0, near.size(), bx, by, bz, base, residue);
                            return;
                        }
                        // inReach's very tests, all taken before the first visit: one loop over
                        // the residues in reach instead of one per four spheres.
                        std::uint64_t inReach = 0;
                        for (std::size_t k = 0; k < near.size(); k += 4) {
                            inReach |= static_cast<std::uint64_t>(near.bitsInReach(k, fx, fy, fz, simd::splat(base)))
                                       << k;
                        }
                        // Taking the lowest bit first visits the residues in ascending row order,
                        // which keeps the output in the walk's order.
                        for (; inReach != 0; inReach &= inReach - 1) {
                            const std::size_t k = static_cast<std::size_t>(std::countr_zero(inReach));
                            // Padding has a negative index, which would read outside blocks.start.
                            if (near.index(k) >= 0) residue(k);
                        }
                    });
    // out is not trimmed: entries from n on are leftovers, and the caller must stop at the
    // returned count.
    return n;
}

void atomPairsOfReceptorList(const Structure& rec, const SphereSet& recSpheres, const AtomMask& recMask,
                             std::span<const std::int32_t> recList, const Structure& lig, const SphereSet& ligSpheres,
                             const AtomMask& ligMask, ContactQuery query, std::vector<AtomPair>& pairs,
                             ReceptorListScratch& scratch, PosePlacement* placement,
                             const std::vector<std::int32_t>* candidates) {
    // The walk returns at once for an empty recList, so the clearing cannot be left to it.
    pairs.clear();
    visitAtomPairsOfReceptorList(rec, recSpheres, recMask, recList, lig, ligSpheres, ligMask, query, scratch, placement,
                                 candidates, [&](std::int32_t a, std::int32_t b, double d2) {
                                     // Under a rule other than closerSquaredDouble, pairUnder
                                     // decides and d2 is only reported, so it need not agree with
                                     // the cutoff to the last bit.
                                     pairs.push_back({a, b, d2});
                                 });
}

}  // namespace ostrel
