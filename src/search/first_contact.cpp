#include "search/contact_index.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "core/simd.h"
#include "search/distance.h"

namespace ostrel {

namespace {

using simd::float4;
using simd::int4;
using simd::load4;
using simd::splat;

constexpr float infinity = std::numeric_limits<float>::infinity();

// A sphere that settles nothing has an infinite reach: every test lets it pass.
float reachOf(const ResidueSphere& s) { return s.usable ? s.radius * (1 + sphereMargin) : infinity; }

// The spheres side by side, padded to a multiple of four with spheres out of
// every reach; residues without atoms are out of reach too.
void fillSpheres(const std::vector<ResidueSphere>& spheres, const std::vector<residue>* residues, std::size_t size,
                 std::vector<float>& x, std::vector<float>& y, std::vector<float>& z, std::vector<float>& reach) {
    const std::size_t padded = (size + 7) / 8 * 8;
    x.assign(padded, infinity), y.assign(padded, 0.0f), z.assign(padded, 0.0f), reach.assign(padded, 0.0f);
    for (std::size_t i = 0; i < spheres.size() && i < size; ++i) {
        if (residues != nullptr && (*residues)[i].nbAtom <= 0) continue;
        const ResidueSphere& s = spheres[i];
        x[i] = s.usable ? s.x : 0.0f, y[i] = s.usable ? s.y : 0.0f, z[i] = s.usable ? s.z : 0.0f;
        reach[i] = reachOf(s);
    }
}

// Appends to out the indexes begin.. (end excluded) whose spheres may come within
// reach of the sphere (cx, cy, cz) with reach r0, in order.
void inReach(const std::vector<float>& x, const std::vector<float>& y, const std::vector<float>& z,
             const std::vector<float>& reach, std::size_t begin, std::size_t end, float cx, float cy, float cz,
             float r0, std::vector<std::int32_t>& out) {
    const float4 px = splat(cx), py = splat(cy), pz = splat(cz), pr = splat(r0);
    for (std::size_t k = begin; k < end; k += 4) {
        const float4 dx = load4(&x[k]) - px, dy = load4(&y[k]) - py, dz = load4(&z[k]) - pz;
        const float4 r = pr + load4(&reach[k]);
        const int4 near = (dx * dx + dy * dy) + dz * dz <= r * r;
        if (!simd::anyLane(near)) continue;
        for (std::size_t lane = 0; lane < 4 && k + lane < end; ++lane) {
            if (near[lane] != 0) out.push_back(static_cast<std::int32_t>(k + lane));
        }
    }
}

// Whether an atom of ligand residue l lies within the cutoff of (ax, ay, az):
// limit is squaredLimit(cutoff), so no root is taken and nothing changes.
bool touches(const pdb_values& lig, const residue& l, float ax, float ay, float az, float limit) {
    const float* x = lig.x.data();
    const float* y = lig.y.data();
    const float* z = lig.z.data();
    std::int32_t b = l.firstAtom;
    const std::int32_t end = l.firstAtom + l.nbAtom;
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

// The literal scan of receptor residue r over the ligand residues near, which
// hold every residue that can touch r, in order.
FirstContact scanResidue(const pdb_values& rec, const pdb_values& lig, const residue& r,
                         const std::vector<std::int32_t>& near, const std::vector<float>& sx,
                         const std::vector<float>& sy, const std::vector<float>& sz,
                         const std::vector<float>& sreach, float base, float limit) {
    for (std::int32_t a = r.firstAtom; a < r.firstAtom + r.nbAtom; ++a) {
        const std::size_t ai = static_cast<std::size_t>(a);
        const float ax = rec.x[ai], ay = rec.y[ai], az = rec.z[ai];
        for (const std::int32_t l : near) {
            const std::size_t li = static_cast<std::size_t>(l);
            const float dx = sx[li] - ax, dy = sy[li] - ay, dz = sz[li] - az;
            const float reach = base + sreach[li];
            if (!((dx * dx + dy * dy) + dz * dz <= reach * reach)) continue;  // no atom of l within the cutoff
            if (touches(lig, lig.residues[li], ax, ay, az, limit)) return {a, l};
        }
    }
    return {};
}

}  // namespace

void firstContacts(const ContactIndex& index, const pdb_values& rec, const pdb_values& lig,
                   const SphereSet& ligSpheres, float cutoff, std::vector<FirstContact>& first,
                   FirstContactScratch& scratch) {
    const std::size_t nbRec = rec.residues.size();
    const std::size_t nbLig = lig.residues.size();
    first.assign(nbRec, FirstContact{});
    if (nbLig == 0) return;
    const float limit = squaredLimit(cutoff);
    const float base = sphereReach(cutoff);

    // Spheres that cannot be trusted (an atom that is not finite, or coordinates
    // so large that squares could overflow) get an infinite reach.
    const std::vector<ResidueSphere> none;
    const bool ligUsable = ligSpheres.usable && ligSpheres.spheres.size() == nbLig;
    fillSpheres(ligUsable ? ligSpheres.spheres : none, &lig.residues, nbLig, scratch.x, scratch.y, scratch.z,
                scratch.reach);
    if (!ligUsable) std::fill(scratch.reach.begin(), scratch.reach.begin() + static_cast<std::ptrdiff_t>(nbLig), infinity);
    const std::size_t nbLigSeg = (nbLig + segmentSize - 1) / segmentSize;
    fillSpheres(ligUsable ? ligSpheres.segments : none, nullptr, nbLigSeg, scratch.gx, scratch.gy, scratch.gz,
                scratch.greach);
    if (!ligUsable) std::fill(scratch.greach.begin(), scratch.greach.begin() + static_cast<std::ptrdiff_t>(nbLigSeg), infinity);

    const SphereSet& recSpheres = index.spheres;
    const bool recUsable = recSpheres.usable && recSpheres.spheres.size() == nbRec;
    for (std::size_t g = 0; g * segmentSize < nbRec; ++g) {
        const ResidueSphere* seg = recUsable ? &recSpheres.segments[g] : nullptr;
        scratch.segments.clear();
        if (seg != nullptr && seg->usable) {
            inReach(scratch.gx, scratch.gy, scratch.gz, scratch.greach, 0, nbLigSeg, seg->x, seg->y, seg->z,
                    base + reachOf(*seg), scratch.segments);
        } else {
            for (std::size_t h = 0; h < nbLigSeg; ++h) scratch.segments.push_back(static_cast<std::int32_t>(h));
        }
        if (scratch.segments.empty()) continue;
        const std::size_t end = std::min(nbRec, (g + 1) * segmentSize);
        for (std::size_t r = g * segmentSize; r < end; ++r) {
            const residue& res = rec.residues[r];
            if (res.nbAtom <= 0) continue;
            const ResidueSphere* s = recUsable && recSpheres.spheres[r].usable ? &recSpheres.spheres[r] : nullptr;
            const float cx = s != nullptr ? s->x : 0.0f, cy = s != nullptr ? s->y : 0.0f,
                        cz = s != nullptr ? s->z : 0.0f;
            const float r0 = base + (s != nullptr ? reachOf(*s) : infinity);
            scratch.near.clear();
            for (const std::int32_t h : scratch.segments) {
                const std::size_t hi = static_cast<std::size_t>(h);
                const std::size_t lo = hi * segmentSize;
                inReach(scratch.x, scratch.y, scratch.z, scratch.reach, lo, std::min(nbLig, lo + segmentSize), cx, cy,
                        cz, r0, scratch.near);
            }
            if (!scratch.near.empty()) {
                first[r] = scanResidue(rec, lig, res, scratch.near, scratch.x, scratch.y, scratch.z, scratch.reach,
                                       base, limit);
            }
        }
    }
}

}  // namespace ostrel
