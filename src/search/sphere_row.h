#pragma once
// Four-wide sphere culling shared by the contact queries that walk residue
// spheres: a row of spheres side by side, and the exact atom test they lead to.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/simd.h"
#include "core/structure.h"
#include "search/distance.h"
#include "search/spheres.h"

namespace ostrel {

// A sphere that settles nothing has an infinite reach: every test lets it pass.
inline float reachOf(const ResidueSphere& s) {
    return s.usable ? s.radius * (1 + sphereMargin) : std::numeric_limits<float>::infinity();
}

// Where a query tests from: a sphere's centre with base plus its reach, or, for
// no sphere (or one that settles nothing), the origin with an infinite reach.
struct QueryPoint {
    float x = 0, y = 0, z = 0;
    float reach = std::numeric_limits<float>::infinity();
};
inline QueryPoint queryFrom(const ResidueSphere* s, float base) {
    if (s == nullptr || !s->usable) return {};
    return {s->x, s->y, s->z, base + reachOf(*s)};
}

// Four entries of a row, from entry block on, and which of them are in reach.
struct BlockBits {
    std::uint32_t block;
    unsigned bits;
};

// Spheres side by side, four-wide, with the index of each; the padding lies out
// of every reach.
class SphereRow {
public:
    void clear() { count_ = 0; }
    void add(float x, float y, float z, float reach, std::int32_t index) {
        if (count_ == x_.size()) [[unlikely]]
            grow();
        x_[count_] = x, y_[count_] = y, z_[count_] = z, reach_[count_] = reach, index_[count_] = index;
        ++count_;
    }
    void add(const SphereRow& from, std::size_t k) {
        add(from.x_[k], from.y_[k], from.z_[k], from.reach_[k], from.index_[k]);
    }
    void pad() {
        while (count_ % 4 != 0) add(std::numeric_limits<float>::infinity(), 0.0f, 0.0f, 0.0f, -1);
    }
    std::size_t size() const { return count_; }  // padded
    std::int32_t index(std::size_t k) const { return index_[k]; }
    float x(std::size_t k) const { return x_[k]; }
    float y(std::size_t k) const { return y_[k]; }
    float z(std::size_t k) const { return z_[k]; }
    float reach(std::size_t k) const { return reach_[k]; }

    // Calls visit(k) in order for the entries k in [begin, end) (multiples of four)
    // whose spheres may come within r0 + their reach of (cx, cy, cz), until a
    // visit returns true; then true.
    template <typename Visit>
    bool inReach(std::size_t begin, std::size_t end, float cx, float cy, float cz, float r0, Visit visit) const {
        using simd::float4;
        using simd::load4;
        using simd::splat;
        const float4 px = splat(cx), py = splat(cy), pz = splat(cz), pr = splat(r0);
        for (std::size_t k = begin; k < end; k += 4) {
            const float4 dx = load4(&x_[k]) - px, dy = load4(&y_[k]) - py, dz = load4(&z_[k]) - pz;
            const float4 r = pr + load4(&reach_[k]);
            for (unsigned bits = simd::laneBits((dx * dx + dy * dy) + dz * dz <= r * r); bits != 0; bits &= bits - 1) {
                const std::size_t lane = k + static_cast<std::size_t>(std::countr_zero(bits));
                if (index_[lane] >= 0 && visit(lane)) return true;
            }
        }
        return false;
    }

    // Bit i set when entry k + i (k a multiple of four) may come within r0 + its
    // reach of p, by inReach's very test; padding passes an infinite r0.
    unsigned bitsInReach(std::size_t k, simd::float4 px, simd::float4 py, simd::float4 pz, simd::float4 r0) const {
        using simd::float4;
        using simd::load4;
        const float4 dx = load4(&x_[k]) - px, dy = load4(&y_[k]) - py, dz = load4(&z_[k]) - pz;
        const float4 r = r0 + load4(&reach_[k]);
        return simd::laneBits((dx * dx + dy * dy) + dz * dz <= r * r);
    }

    // Each block of four with an entry in reach of q (bitsInReach's test), with
    // those entries' bits, into near, which has room for size() / 4; how many.
    std::size_t blocksInReach(const QueryPoint& q, BlockBits* near) const {
        const simd::float4 px = simd::splat(q.x), py = simd::splat(q.y), pz = simd::splat(q.z);
        const simd::float4 pr = simd::splat(q.reach);
        std::size_t nbNear = 0;
        for (std::size_t k = 0; k < count_; k += 4) {
            const unsigned bits = bitsInReach(k, px, py, pz, pr);
            if (bits != 0) near[nbNear++] = {static_cast<std::uint32_t>(k), bits};
        }
        return nbNear;
    }

private:
    [[gnu::noinline]] void grow() {
        const std::size_t n = std::max<std::size_t>(64, 2 * x_.size());
        x_.resize(n), y_.resize(n), z_.resize(n), reach_.resize(n), index_.resize(n);
    }
    std::size_t count_ = 0;
    std::vector<float> x_, y_, z_, reach_;
    std::vector<std::int32_t> index_;
};

// Whether an atom of residue res of mol lies within the cutoff of (ax, ay, az):
// limit is squaredLimit(cutoff), so no root is taken and nothing changes.
inline bool residueTouches(const Structure& mol, const Residue& res, float ax, float ay, float az, float limit) {
    using simd::float4;
    using simd::load4;
    using simd::splat;
    const float* x = mol.x.data();
    const float* y = mol.y.data();
    const float* z = mol.z.data();
    std::int32_t b = res.firstAtom;
    const std::int32_t end = res.firstAtom + res.nbAtom;
    const float4 px = splat(ax), py = splat(ay), pz = splat(az), lim = splat(limit);
    for (; b + 4 <= end; b += 4) {
        const float4 dx = px - load4(x + b), dy = py - load4(y + b), dz = pz - load4(z + b);
        if (simd::anyLane((dx * dx + dy * dy) + dz * dz <= lim)) return true;
    }
    for (; b < end; ++b) {
        if (squaredDistance(ax - x[b], ay - y[b], az - z[b]) <= limit) return true;
    }
    return false;
}

// The spheres of the listed residues side by side, each row entry naming its
// residue; a sphere that cannot be trusted reaches everywhere.
template <typename List>
inline void rowOfListed(const Structure& mol, const SphereSet& spheres, const List& list, SphereRow& row) {
    const bool usable = spheres.usable && spheres.spheres.size() == mol.residues.size();
    row.clear();
    for (const std::int32_t r : list) {
        const ResidueSphere* s = usable ? &spheres.spheres[static_cast<std::size_t>(r)] : nullptr;
        if (s != nullptr && s->usable) {
            row.add(s->x, s->y, s->z, reachOf(*s), r);
        } else {
            row.add(0.0f, 0.0f, 0.0f, std::numeric_limits<float>::infinity(), r);
        }
    }
    row.pad();
}

// Whether a molecule's residue spheres (and their segments) may be used.
inline bool spheresUsable(const Structure& mol, const SphereSet& spheres) {
    const std::size_t nb = mol.residues.size();
    return spheres.usable && spheres.spheres.size() == nb &&
           spheres.segments.size() == (nb + segmentSize - 1) / segmentSize;
}

// The entries of near within reach of q, into out (padded): the only residues
// an exact test then needs to look at. False when there are none.
inline bool nearEntries(const SphereRow& near, const QueryPoint& q, SphereRow& out) {
    out.clear();
    near.inReach(0, near.size(), q.x, q.y, q.z, q.reach, [&](std::size_t k) {
        out.add(near, k);
        return false;
    });
    if (out.size() == 0) return false;
    out.pad();
    return true;
}

}  // namespace ostrel
