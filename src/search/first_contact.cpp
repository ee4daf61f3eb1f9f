#include "search/contact_index.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>

#include "core/simd.h"
#include "search/distance.h"
#include "search/sphere_row.h"

namespace ostrel {

namespace {

using simd::float4;
using simd::int4;
using simd::load4;
using simd::splat;

static_assert(segmentSize == 8, "the four-wide tests below take a segment in two steps");

constexpr float infinity = std::numeric_limits<float>::infinity();

// A box holding every sphere of a row (each within its reach of its centre),
// in single precision, rounded outwards; it settles nothing when a reach is
// infinite.
struct FloatBox {
    float4 lo[3], hi[3];
    explicit FloatBox(const SphereRow& row) {
        float l[3] = {infinity, infinity, infinity}, h[3] = {-infinity, -infinity, -infinity};
        float largest = 0;
        bool usable = true;
        for (std::size_t k = 0; k < row.size(); ++k) {
            if (row.index(k) < 0) continue;
            const float c[3] = {row.x(k), row.y(k), row.z(k)}, r = row.reach(k);
            usable = usable && r < infinity;
            largest = std::max(largest, r);
            for (int a = 0; a < 3; ++a) l[a] = std::min(l[a], c[a] - r), h[a] = std::max(h[a], c[a] + r);
        }
        for (int a = 0; a < 3; ++a) {
            // Each bound was rounded once from a centre and a reach of at most |bound| + 2 largest.
            const float slack = (std::fabs(l[a]) + std::fabs(h[a]) + 2 * largest) * 0x1p-20f;
            usable = usable && std::isfinite(slack);
            lo[a] = splat(usable ? l[a] - slack : -infinity), hi[a] = splat(usable ? h[a] + slack : infinity);
        }
        if (!usable) {
            for (int a = 0; a < 3; ++a) lo[a] = splat(-infinity), hi[a] = splat(infinity);
        }
    }

    // Bit i set when sphere k + i of the columns may hold a point within the
    // cutoff (base = sphereReach(cutoff)) of a point in the box.
    unsigned near(const SphereColumns& c, std::size_t k, float base) const {
        const float4 p[3] = {load4(&c.x[k]), load4(&c.y[k]), load4(&c.z[k])};
        float4 g[3];
        for (int a = 0; a < 3; ++a) g[a] = positivePart(lo[a] - p[a]) + positivePart(p[a] - hi[a]);
        const float4 r = splat(base) + load4(&c.radius[k]) * (1 + sphereMargin);
        return simd::laneBits((g[0] * g[0] + g[1] * g[1]) + g[2] * g[2] <= r * r);
    }

    static float4 positivePart(float4 v) { return std::bit_cast<float4>(std::bit_cast<int4>(v) & (v > 0.0f)); }
};

// A ligand residue in reach of a receptor residue, and which of that residue's
// atoms (bit i: its atom from + i) lie within reach of the ligand residue's sphere.
struct AtomsInReach {
    std::int32_t residue;
    std::uint64_t atoms;
};

// Atoms of a residue the literal loop takes one by one before the rest are
// taken by masks: a first contact comes early when there is one, and the masks
// pay where there is none.
constexpr std::int32_t literalAtoms = 8;

// The literal order: res's atoms in turn, and for each the ligand residues in
// reach (blocks of near) in record order, each tested first by its sphere. After
// the first literalAtoms atoms, the rest (at most 64) are taken turned about:
// each ligand residue's sphere against four atoms at a time (the same test, bit
// for bit), then only the atoms some sphere reaches, in the same order.
FirstContact firstOfResidue(const Structure& rec, const Residue& res, const Structure& lig, const SphereRow& near,
                            const BlockBits* blocks, std::size_t nbBlocks, float base, float limit,
                            PosePlacement* placement, std::vector<AtomsInReach>& entries) {
    const float4 pr = splat(base);
    const std::int32_t end = res.firstAtom + res.nbAtom;
    const std::int32_t literalEnd =
        end - res.firstAtom - literalAtoms <= 64 ? std::min(end, res.firstAtom + literalAtoms) : end;
    for (std::int32_t a = res.firstAtom; a < literalEnd; ++a) {
        const std::size_t ai = static_cast<std::size_t>(a);
        const float ax = rec.x[ai], ay = rec.y[ai], az = rec.z[ai];
        const float4 px = splat(ax), py = splat(ay), pz = splat(az);
        for (std::size_t i = 0; i < nbBlocks; ++i) {
            const std::uint32_t block = blocks[i].block;
            for (unsigned bits = blocks[i].bits & near.bitsInReach(block, px, py, pz, pr); bits != 0;
                 bits &= bits - 1) {
                const std::int32_t l = near.index(block + static_cast<std::uint32_t>(std::countr_zero(bits)));
                if (l < 0) continue;
                if (placement != nullptr) placement->residue(l);
                if (residueTouches(lig, lig.residues[static_cast<std::size_t>(l)], ax, ay, az, limit)) return {a, l};
            }
        }
    }
    if (literalEnd == end) return {};
    const std::size_t from = static_cast<std::size_t>(literalEnd);
    const std::size_t count = static_cast<std::size_t>(end - literalEnd);
    // Four-wide loads that stay inside the arrays; the lanes past the residue are dropped.
    const std::size_t whole = from + (count + 3) / 4 * 4 <= rec.x.size() ? count : count / 4 * 4;
    const std::uint64_t ofResidue = count == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
    const float* x = rec.x.data() + from;
    const float* y = rec.y.data() + from;
    const float* z = rec.z.data() + from;
    entries.clear();
    std::uint64_t any = 0;
    for (std::size_t i = 0; i < nbBlocks; ++i) {
        const std::uint32_t block = blocks[i].block;
        for (unsigned bits = blocks[i].bits; bits != 0; bits &= bits - 1) {
            const std::size_t k = block + static_cast<std::uint32_t>(std::countr_zero(bits));
            const std::int32_t l = near.index(k);
            if (l < 0) continue;
            const float cx = near.x(k), cy = near.y(k), cz = near.z(k), reach = base + near.reach(k);
            const float4 vx = splat(cx), vy = splat(cy), vz = splat(cz), r = splat(base) + splat(near.reach(k));
            std::uint64_t atoms = 0;
            std::size_t b = 0;
            for (; b < whole; b += 4) {
                const float4 dx = vx - load4(x + b), dy = vy - load4(y + b), dz = vz - load4(z + b);
                atoms |= static_cast<std::uint64_t>(simd::laneBits((dx * dx + dy * dy) + dz * dz <= r * r)) << b;
            }
            for (; b < count; ++b) {
                const float dx = cx - x[b], dy = cy - y[b], dz = cz - z[b];
                if ((dx * dx + dy * dy) + dz * dz <= reach * reach) atoms |= std::uint64_t{1} << b;
            }
            atoms &= ofResidue;
            if (atoms != 0) entries.push_back({l, atoms}), any |= atoms;
        }
    }
    for (; any != 0; any &= any - 1) {
        const int i = std::countr_zero(any);
        const std::size_t ai = from + static_cast<std::size_t>(i);
        const float ax = rec.x[ai], ay = rec.y[ai], az = rec.z[ai];
        for (const AtomsInReach& e : entries) {
            if ((e.atoms >> i & 1u) == 0) continue;
            if (placement != nullptr) placement->residue(e.residue);
            if (residueTouches(lig, lig.residues[static_cast<std::size_t>(e.residue)], ax, ay, az, limit)) {
                return {static_cast<std::int32_t>(ai), e.residue};
            }
        }
    }
    return {};
}

}  // namespace

// The near ligand residues side by side; a receptor segment's and a receptor
// residue's entries among them are named by their blocks, never copied.
struct FirstContactScratch::Rows {
    SphereRow nearLigand;
    std::vector<BlockBits> nearSegment, nearResidue;
    std::vector<AtomsInReach> entries;
};

FirstContactScratch::FirstContactScratch() : rows(std::make_unique<Rows>()) {}
FirstContactScratch::~FirstContactScratch() = default;
FirstContactScratch::FirstContactScratch(FirstContactScratch&&) noexcept = default;
FirstContactScratch& FirstContactScratch::operator=(FirstContactScratch&&) noexcept = default;

void firstContacts(const ContactIndex& index, const Structure& rec, const Structure& lig, const SphereSet& ligSpheres,
                   float cutoff, std::vector<FirstContact>& first, FirstContactScratch& scratch,
                   PosePlacement* placement, const std::vector<std::int32_t>* ligCandidates) {
    const std::size_t nbRec = rec.residues.size();
    const std::size_t nbLig = lig.residues.size();
    // Only the entries the last call set need clearing, when first is the vector it filled.
    if (first.size() == nbRec && scratch.filled == first.data()) {
        for (const std::int32_t r : scratch.contacted) first[static_cast<std::size_t>(r)] = FirstContact{};
    } else {
        first.assign(nbRec, FirstContact{});
    }
    scratch.filled = first.data();
    scratch.contacted.clear();
    if (nbLig == 0) return;
    const float limit = squaredLimit(cutoff);
    const float base = sphereReach(cutoff);
    FirstContactScratch::Rows& rows = *scratch.rows;

    // The ligand residues that may come near the receptor, in record order, side
    // by side, and a box around them. Residues without atoms are never near;
    // spheres that cannot be trusted get an infinite reach, and then the box
    // settles nothing.
    const bool ligUsable = ligSpheres.usable && ligSpheres.spheres.size() == nbLig;
    rows.nearLigand.clear();
    auto consider = [&](std::size_t l) {
        if (lig.residues[l].nbAtom <= 0) return;
        const ResidueSphere* s = ligUsable ? &ligSpheres.spheres[l] : nullptr;
        if (s == nullptr || !s->usable) {
            rows.nearLigand.add(0.0f, 0.0f, 0.0f, infinity, static_cast<std::int32_t>(l));
        } else {
            rows.nearLigand.add(s->x, s->y, s->z, reachOf(*s), static_cast<std::int32_t>(l));
        }
    };
    if (ligCandidates != nullptr) {
        for (const std::int32_t l : *ligCandidates) consider(static_cast<std::size_t>(l));
    } else {
        for (std::size_t l = 0; l < nbLig; ++l) consider(l);
    }
    if (rows.nearLigand.size() == 0) return;
    rows.nearLigand.pad();
    const FloatBox fbox(rows.nearLigand);

    // The receptor segments near that box, their residues near it, in record
    // order; for each, the near ligand residues in reach of its segment, then of it.
    const std::size_t nbBlocks = rows.nearLigand.size() / 4;
    if (rows.nearSegment.size() < nbBlocks) rows.nearSegment.resize(nbBlocks), rows.nearResidue.resize(nbBlocks);
    BlockBits* const nearSegment = rows.nearSegment.data();
    BlockBits* const nearResidue = rows.nearResidue.data();
    const SphereRow& nearLigand = rows.nearLigand;
    const SphereSet& recSpheres = index.spheres;
    const bool recUsable = recSpheres.usable && recSpheres.spheres.size() == nbRec;
    const std::size_t nbRecSeg = (nbRec + segmentSize - 1) / segmentSize;
    for (std::size_t k = 0; k < nbRecSeg; k += 4) {
        const unsigned nearSegments = recUsable ? fbox.near(index.segmentColumns, k, base) : 15u;
        for (std::size_t g = k; g < std::min(k + 4, nbRecSeg); ++g) {
            if ((nearSegments >> (g - k) & 1u) == 0) continue;
            const ResidueSphere* seg = recUsable && recSpheres.segments[g].usable ? &recSpheres.segments[g] : nullptr;
            const QueryPoint sq = queryFrom(seg, base);
            const std::size_t nbSegment = nearLigand.blocksInReach(sq, nearSegment);
            if (nbSegment == 0) continue;
            const std::size_t end = std::min(nbRec, (g + 1) * segmentSize);
            const unsigned nearResidues = recUsable
                                              ? fbox.near(index.residueColumns, g * segmentSize, base) |
                                                    fbox.near(index.residueColumns, g * segmentSize + 4, base) << 4
                                              : 255u;
            for (std::size_t r = g * segmentSize; r < end; ++r) {
                const Residue& res = rec.residues[r];
                if (res.nbAtom <= 0 || (nearResidues >> (r - g * segmentSize) & 1u) == 0) continue;
                const ResidueSphere* s = recUsable && recSpheres.spheres[r].usable ? &recSpheres.spheres[r] : nullptr;
                const QueryPoint q = queryFrom(s, base);
                std::size_t nbResidue = 0;
                {
                    const float4 px = splat(q.x), py = splat(q.y), pz = splat(q.z), pr = splat(q.reach);
                    for (std::size_t i = 0; i < nbSegment; ++i) {
                        const unsigned bits =
                            nearSegment[i].bits & nearLigand.bitsInReach(nearSegment[i].block, px, py, pz, pr);
                        if (bits != 0) nearResidue[nbResidue++] = {nearSegment[i].block, bits};
                    }
                }
                if (nbResidue == 0) continue;
                const FirstContact f = firstOfResidue(rec, res, lig, nearLigand, nearResidue, nbResidue, base, limit,
                                                      placement, rows.entries);
                if (f.atom >= 0) {
                    first[r] = f;
                    scratch.contacted.push_back(static_cast<std::int32_t>(r));
                }
            }
        }
    }
}

}  // namespace ostrel
