#include "search/contact_search.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "core/simd.h"

namespace ostrel {

namespace {

using simd::float4;
using simd::int4;
using simd::load4;
using simd::splat;

// The literal scan of one receptor residue over the ligand candidates listed in
// order (positions into candL); true at its first contact, which it marks.
template <typename Positions>
bool scanReceptorResidue(const MoleculeView& rec, const MoleculeView& lig, Residue& r, const CandidateList& candL,
                         const Positions& positions, float cutoff) {
    const float* lx = lig.pdb.x.data();
    const float* ly = lig.pdb.y.data();
    const float* lz = lig.pdb.z.data();
    const float base = sphereReach(cutoff);
    for (std::int32_t a = r.firstAtom; a < r.firstAtom + r.nbAtom; ++a) {
        const std::size_t ai = static_cast<std::size_t>(a);
        const float ax = rec.pdb.x[ai], ay = rec.pdb.y[ai], az = rec.pdb.z[ai];
        for (const std::int32_t p : positions) {
            Residue& l = *candL[static_cast<std::size_t>(p)];
            if (const ResidueSphere* s = lig.sphereOf(&l)) {
                const float dx = s->x - ax, dy = s->y - ay, dz = s->z - az;
                const float reach = base + s->radius * (1 + sphereMargin);
                if ((dx * dx + dy * dy) + dz * dz > reach * reach) continue;  // no atom of l within cutoff
            }
            for (std::int32_t b = l.firstAtom; b < l.firstAtom + l.nbAtom; ++b) {
                if (atomDistance(ax - lx[b], ay - ly[b], az - lz[b]) <= cutoff) {
                    r.isCandidate = 1;
                    l.isCandidate = 1;
                    return true;
                }
            }
        }
    }
    return false;
}

// A box holding every atom of the ligand candidates.
struct LigandBox {
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    bool usable = false;

    double squaredDistance(const ResidueSphere& s) const {
        const double p[3] = {static_cast<double>(s.x), static_cast<double>(s.y), static_cast<double>(s.z)};
        double d2 = 0;
        for (int k = 0; k < 3; ++k) {
            const double gap = std::max({lo[k] - p[k], 0.0, p[k] - hi[k]});
            d2 += gap * gap;
        }
        return d2;
    }
};

LigandBox ligandBox(const MoleculeView& lig, const CandidateList& candL, std::int32_t ligCandidateCount) {
    LigandBox box;
    box.usable = true;
    for (int k = 0; k < 3; ++k) {
        box.lo[k] = std::numeric_limits<double>::infinity();
        box.hi[k] = -std::numeric_limits<double>::infinity();
    }
    for (std::int32_t p = 0; p < ligCandidateCount; ++p) {
        const Residue* l = candL[static_cast<std::size_t>(p)];
        if (l->nbAtom <= 0) continue;
        const ResidueSphere* s = lig.sphereOf(l);
        if (s == nullptr) return LigandBox{};
        const double c[3] = {static_cast<double>(s->x), static_cast<double>(s->y), static_cast<double>(s->z)};
        for (int k = 0; k < 3; ++k) {
            // Widened beyond any rounding of the sums.
            const double reach = static_cast<double>(s->radius) * (1 + bounds::relativeMargin) +
                                 (std::fabs(c[k]) + static_cast<double>(s->radius)) * 1e-12;
            box.lo[k] = std::min(box.lo[k], c[k] - reach);
            box.hi[k] = std::max(box.hi[k], c[k] + reach);
        }
    }
    return box;
}

struct AllPositions {
    std::int32_t count;
    struct iterator {
        std::int32_t i;
        std::int32_t operator*() const { return i; }
        iterator& operator++() {
            ++i;
            return *this;
        }
        bool operator!=(const iterator& o) const { return i != o.i; }
    };
    iterator begin() const { return {0}; }
    iterator end() const { return {count}; }
};

}  // namespace

void searchContacts(const MoleculeView& rec, const MoleculeView& lig, const CandidateList& candR,
                    std::int32_t recCandidateCount, const CandidateList& candL, std::int32_t ligCandidateCount,
                    float cutoff, SearchScratch& scratch) {
    const AllPositions all{ligCandidateCount};
    const LigandBox box = ligandBox(lig, candL, ligCandidateCount);
    // The ligand candidates' spheres side by side, for a tight loop per receptor residue.
    scratch.x.clear(), scratch.y.clear(), scratch.z.clear(), scratch.reach.clear(), scratch.position.clear();
    for (std::int32_t p = 0; p < ligCandidateCount && box.usable; ++p) {
        const Residue* l = candL[static_cast<std::size_t>(p)];
        if (l->nbAtom <= 0) continue;
        const ResidueSphere& s = *lig.sphereOf(l);  // the box is usable only when every sphere is
        scratch.x.push_back(s.x), scratch.y.push_back(s.y), scratch.z.push_back(s.z);
        scratch.reach.push_back(s.radius);
        scratch.position.push_back(p);
    }
    // Padding out of every reach, so the four-wide loop reads only defined values.
    const std::size_t padded = (scratch.position.size() + 3) / 4 * 4;
    scratch.x.resize(padded, std::numeric_limits<float>::infinity());
    scratch.y.resize(padded, 0.0f), scratch.z.resize(padded, 0.0f), scratch.reach.resize(padded, 0.0f);
    const float base = sphereReach(cutoff);
    for (std::int32_t i = 0; i < recCandidateCount; ++i) {
        Residue& r = *candR[static_cast<std::size_t>(i)];
        const ResidueSphere* rs = rec.sphereOf(&r);
        if (rs == nullptr || !box.usable) {
            scanReceptorResidue(rec, lig, r, candL, all, cutoff);
            continue;
        }
        if (bounds::beyond(box.squaredDistance(*rs), static_cast<double>(rs->radius), static_cast<double>(cutoff))) {
            continue;  // out of reach of every ligand candidate
        }
        // Only the ligand candidates that may come within cutoff of this residue,
        // still in list order, so the first contact is the literal scan's.
        const std::size_t n = scratch.position.size();
        scratch.near.resize(n + 4);
        std::size_t near = 0;
        // Four ligand candidates at a time; the arrays are padded to a multiple of four.
        const float4 rx = splat(rs->x), ry = splat(rs->y), rz = splat(rs->z);
        const float4 rr = splat(base + rs->radius * (1 + sphereMargin));
        for (std::size_t k = 0; k < n; k += 4) {
            const float4 dx = load4(&scratch.x[k]) - rx, dy = load4(&scratch.y[k]) - ry, dz = load4(&scratch.z[k]) - rz;
            const float4 reach = rr + load4(&scratch.reach[k]) * (1 + sphereMargin);
            const int4 inReach = (dx * dx + dy * dy) + dz * dz <= reach * reach;
            for (std::size_t lane = 0; lane < 4 && k + lane < n; ++lane) {
                scratch.near[near] = scratch.position[k + lane];  // kept only when within reach: no branch
                near += inReach[lane] != 0 ? 1 : 0;
            }
        }
        if (near > 0) {
            scanReceptorResidue(rec, lig, r, candL, std::span<const std::int32_t>(scratch.near.data(), near), cutoff);
        }
    }
}

}  // namespace ostrel
