#include "search/spheres.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "core/simd.h"

namespace ostrel {

namespace {

// Beyond this, squares of single-precision differences could overflow.
constexpr float largestCoordinate = 1e15f;

// A structure as read beyond this distance from the origin gets no rigid
// spheres: a double-precision motion of it errs in proportion to its coordinates.
constexpr double largestReadCoordinate = 1e6;

// At least v: the nearest float to v enlarged by more than a rounding step.
float roundedUp(double v) { return static_cast<float>(v * (1 + 1e-7)); }

// The sphere about (cx, cy, cz) that holds the atoms of res; unusable when an
// atom is not finite.
ResidueSphere sphereAbout(const Structure& pdb, const Residue& res, float cx, float cy, float cz) {
    ResidueSphere s;
    if (res.nbAtom <= 0 || !finitePoint(cx, cy, cz)) return s;
    const float* x = pdb.x.data();
    const float* y = pdb.y.data();
    const float* z = pdb.z.data();
    float farthest = 0;  // squared, single precision
    bool finite = true;
    for (std::int32_t a = res.firstAtom; a < res.firstAtom + res.nbAtom; ++a) {
        const float dx = x[a] - cx, dy = y[a] - cy, dz = z[a] - cz;
        const float sq = (dx * dx + dy * dy) + dz * dz;
        finite = finite && std::isfinite(sq);
        farthest = std::max(farthest, sq);
    }
    if (!finite) return s;
    s.x = cx, s.y = cy, s.z = cz;
    // The rounded square lies within a few units of the last place of the exact one.
    s.radius =
        roundedUp(std::sqrt(static_cast<double>(farthest)) * (1 + bounds::relativeMargin) + bounds::absoluteMargin);
    s.usable = true;
    return s;
}

// Segment spheres about their first usable residue's centre (what a moved
// structure needs: that centre moves with it), or, centred, about the middle of
// their residues' spheres (tighter, for a structure that stays where it is).
enum class SegmentCentre { first, middle };

void finishSet(const Structure& pdb, SphereSet& set, SegmentCentre centre = SegmentCentre::first) {
    set.usable = true;
    set.onlyListed = false;
    for (const ResidueSphere& s : set.spheres) {
        if (s.usable && std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z), s.radius}) > largestCoordinate) {
            set.usable = false;
        }
    }
    const std::size_t count = (set.spheres.size() + segmentSize - 1) / segmentSize;
    set.segments.assign(count, ResidueSphere{});
    for (std::size_t g = 0; g < count; ++g) {
        const std::size_t begin = g * segmentSize;
        const std::size_t end = std::min(begin + segmentSize, set.spheres.size());
        ResidueSphere& seg = set.segments[g];
        const ResidueSphere* anchor = nullptr;
        bool usable = true;
        constexpr double unbounded = std::numeric_limits<double>::infinity();
        double lo[3] = {unbounded, unbounded, unbounded}, hi[3] = {-unbounded, -unbounded, -unbounded};
        for (std::size_t r = begin; r < end; ++r) {
            const ResidueSphere& s = set.spheres[r];
            if (s.usable) {
                if (anchor == nullptr) anchor = &s;
                const double c[3] = {static_cast<double>(s.x), static_cast<double>(s.y), static_cast<double>(s.z)};
                for (int k = 0; k < 3; ++k) {
                    lo[k] = std::min(lo[k], c[k] - static_cast<double>(s.radius));
                    hi[k] = std::max(hi[k], c[k] + static_cast<double>(s.radius));
                }
            } else if (pdb.residues[r].nbAtom > 0) {
                usable = false;  // an atom that is not finite: only the exact scan decides
            }
        }
        if (!usable || anchor == nullptr) continue;
        seg = *anchor;
        if (centre == SegmentCentre::middle) {
            seg.x = static_cast<float>((lo[0] + hi[0]) / 2);
            seg.y = static_cast<float>((lo[1] + hi[1]) / 2);
            seg.z = static_cast<float>((lo[2] + hi[2]) / 2);
        }
        double radius = 0;
        for (std::size_t r = begin; r < end; ++r) {
            const ResidueSphere& s = set.spheres[r];
            if (!s.usable) continue;
            radius = std::max(
                radius, std::sqrt(bounds::squaredDistance(s, seg.x, seg.y, seg.z)) + static_cast<double>(s.radius));
        }
        seg.radius = roundedUp(radius * (1 + bounds::relativeMargin));
    }
}

}  // namespace

void computeResidueSpheres(const Structure& pdb, SphereSet& set) {
    set.spheres.resize(pdb.residues.size());
    for (std::size_t r = 0; r < pdb.residues.size(); ++r) {
        const Residue& res = pdb.residues[r];
        ResidueSphere& s = set.spheres[r];
        s = ResidueSphere{};
        if (res.nbAtom <= 0) continue;
        float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
        for (std::int32_t a = res.firstAtom; a < res.firstAtom + res.nbAtom; ++a) {
            const std::size_t i = static_cast<std::size_t>(a);
            const float p[3] = {pdb.x[i], pdb.y[i], pdb.z[i]};
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], p[k]);
                hi[k] = std::max(hi[k], p[k]);
            }
        }
        auto middle = [&](int k) {
            return static_cast<float>((static_cast<double>(lo[k]) + static_cast<double>(hi[k])) / 2);
        };
        s = sphereAbout(pdb, res, middle(0), middle(1), middle(2));
    }
    finishSet(pdb, set, SegmentCentre::middle);
}

std::vector<std::int32_t> centralAtoms(const Structure& pdb) {
    SphereSet tight;
    computeResidueSpheres(pdb, tight);
    std::vector<std::int32_t> central(pdb.residues.size(), -1);
    for (std::size_t r = 0; r < pdb.residues.size(); ++r) {
        const Residue& res = pdb.residues[r];
        const ResidueSphere& s = tight.spheres[r];
        if (res.nbAtom <= 0) continue;
        central[r] = res.firstAtom;
        if (!s.usable) continue;
        double best = std::numeric_limits<double>::infinity();
        for (std::int32_t a = res.firstAtom; a < res.firstAtom + res.nbAtom; ++a) {
            const std::size_t i = static_cast<std::size_t>(a);
            const double d2 = bounds::squaredDistance(s, pdb.x[i], pdb.y[i], pdb.z[i]);
            if (d2 < best) {
                best = d2;
                central[r] = a;
            }
        }
    }
    return central;
}

void computePlacedSpheres(const Structure& placed, const std::vector<std::int32_t>& central, SphereSet& set) {
    set.spheres.resize(placed.residues.size());
    for (std::size_t r = 0; r < placed.residues.size(); ++r) {
        const std::int32_t c = central[r];
        set.spheres[r] =
            c < 0 ? ResidueSphere{}
                  : sphereAbout(placed, placed.residues[r], placed.x[static_cast<std::size_t>(c)],
                                placed.y[static_cast<std::size_t>(c)], placed.z[static_cast<std::size_t>(c)]);
    }
    finishSet(placed, set);
}

SphereColumns columnsOf(const std::vector<ResidueSphere>& spheres) {
    SphereColumns c;
    const std::size_t padded = (spheres.size() + 7) / 8 * 8;
    c.x.assign(padded, std::numeric_limits<float>::quiet_NaN());
    c.y.assign(padded, 0.0f), c.z.assign(padded, 0.0f), c.radius.assign(padded, 0.0f);
    for (std::size_t i = 0; i < spheres.size(); ++i) {
        const ResidueSphere& s = spheres[i];
        c.x[i] = s.usable ? s.x : 0.0f, c.y[i] = s.usable ? s.y : 0.0f, c.z[i] = s.usable ? s.z : 0.0f;
        c.radius[i] = s.usable ? s.radius : std::numeric_limits<float>::infinity();
    }
    return c;
}

RigidSpheres rigidSpheres(const Structure& pdb) {
    RigidSpheres rigid;
    rigid.central = centralAtoms(pdb);
    for (const std::int32_t a : rigid.central) {
        const std::size_t i = static_cast<std::size_t>(std::max(a, 0));
        rigid.centres.x.push_back(a < 0 ? 0.0f : pdb.x[i]);
        rigid.centres.y.push_back(a < 0 ? 0.0f : pdb.y[i]);
        rigid.centres.z.push_back(a < 0 ? 0.0f : pdb.z[i]);
    }
    while (rigid.centres.x.size() % 4 != 0) {
        rigid.centres.x.push_back(0.0f), rigid.centres.y.push_back(0.0f), rigid.centres.z.push_back(0.0f);
    }
    computePlacedSpheres(pdb, rigid.central, rigid.read);
    rigid.anchor.assign(rigid.read.segments.size(), -1);
    for (std::size_t g = 0; g < rigid.anchor.size(); ++g) {
        for (std::size_t r = g * segmentSize; r < std::min(pdb.residues.size(), (g + 1) * segmentSize); ++r) {
            if (rigid.read.spheres[r].usable) {
                rigid.anchor[g] = static_cast<std::int32_t>(r);
                break;
            }
        }
    }
    rigid.usable = rigid.read.usable && finitePoint(pdb.centerX, pdb.centerY, pdb.centerZ);
    for (std::size_t i = 0; i < pdb.x.size() && rigid.usable; ++i) {
        const double dx = static_cast<double>(pdb.x[i]) - static_cast<double>(pdb.centerX);
        const double dy = static_cast<double>(pdb.y[i]) - static_cast<double>(pdb.centerY);
        const double dz = static_cast<double>(pdb.z[i]) - static_cast<double>(pdb.centerZ);
        const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (!std::isfinite(d)) rigid.usable = false;
        const double far = std::max({std::fabs(static_cast<double>(pdb.x[i])), std::fabs(static_cast<double>(pdb.y[i])),
                                     std::fabs(static_cast<double>(pdb.z[i]))});
        if (!(far <= largestReadCoordinate)) rigid.usable = false;
        rigid.extent = std::max(rigid.extent, d * (1 + 1e-6));
    }
    return rigid;
}

// How far the placement's roundings can stretch a distance within the structure.
// The placed atom is M'(x - c) + t with every step rounded: the three turns, formed
// from single-precision sines and cosines, have a norm within 1e-5 of 1, and the
// roundings of the offsets (at most extent E) and of the final sum (at most P in
// magnitude) move a coordinate by at most about 30u·E + u·P, u = 2^-24. Two
// placed atoms at distance at most ρ as read are therefore at most
// ρ(1 + 1e-5) + 2·sqrt(3)·(32u·E + u·P) ≈ ρ(1 + 1e-5) + 6.6e-6·E + 2.1e-7·P apart;
// the widening below takes ten times that.
//
// A rigid motion in double precision rounded once to single per coordinate (a
// ZDOCK pose: x' = fl(R x + t)) stretches less. R is orthogonal to about 1e-15;
// the double-precision sum errs by at most about 4·2^-53·(|r||x| + |t|), below
// 1e-8 Å with the structure as read within largestReadCoordinate of the origin
// (|t| is then at most P + 2e6); the one rounding moves a coordinate by at most
// u·P. Two placed atoms are therefore at most ρ(1 + 1e-14) + 2·sqrt(3)·u·P + 2e-8
// apart, well inside the same widening, with P <= reach as before (the placed
// centre is the moved centre of the structure as read, rounded likewise).
namespace {

// The widening for the placement's roundings; reach bounds the placed coordinates.
//
// A centre may also come from the frame (frameCentres) instead of the placed
// central atom p. The frame's matrix is the product of the placement's matrices
// (for a ZDOCK pose, its rotation) rounded to single, each entry within u of the
// exact one; the offset from the centre as read (at most E) is rounded once, the
// three products and two sums in single precision, then the placed centre added
// (at most P): the frame's point lies within about 16u·E + 2u·P of the exact
// motion of the central atom, and p within 56u·E + 2u·P of it (as above), so the
// two within 72u·E + 4u·P, about 4.3e-6·E + 2.4e-7·P; the second widening below
// takes over ten times that.
double placementWidening(const RigidSpheres& rigid, double reach) {
    return 1e-4 * rigid.extent + 1e-5 * reach + 1e-6 + (5e-5 * rigid.extent + 5e-6 * reach + 1e-7);
}

}  // namespace

double largestRigidRadius(const RigidSpheres& rigid) {
    if (!rigid.usable) return std::numeric_limits<double>::infinity();
    double largest = 0;
    for (const ResidueSphere& s : rigid.read.spheres) {
        if (s.usable) largest = std::max(largest, static_cast<double>(s.radius));
    }
    // reach is at most 10^4 + 2 extent + 1 for such a placement; roundedUp adds under 2e-7.
    const double widening = placementWidening(rigid, 1e4 + 2 * rigid.extent + 1);
    return (largest * (1 + 1e-4) + widening) * (1 + 1e-6);
}

// The frame's argument above holds for any atom as read (each within E of the
// centre), not only the central ones.
double frameWidening(const RigidSpheres& rigid, float cx, float cy, float cz) {
    const double reach = std::max({std::fabs(static_cast<double>(cx)), std::fabs(static_cast<double>(cy)),
                                   std::fabs(static_cast<double>(cz))}) +
                         2 * rigid.extent + 1;
    if (!rigid.usable || !finitePoint(cx, cy, cz) || !(reach <= 1e6)) return std::numeric_limits<double>::infinity();
    return placementWidening(rigid, reach);
}

void placeRigidSpheres(const PointColumns& placedCentres, float centerX, float centerY, float centerZ,
                       const RigidSpheres& rigid, SphereSet& set, const std::vector<std::int32_t>* listed) {
    const std::size_t nbRes = rigid.central.size();
    const bool sparse = set.onlyListed && set.spheres.size() == nbRes;  // every sphere off the last list unusable
    set.spheres.resize(nbRes);
    set.segments.resize(rigid.read.segments.size());
    const double reach = std::max({std::fabs(static_cast<double>(centerX)), std::fabs(static_cast<double>(centerY)),
                                   std::fabs(static_cast<double>(centerZ))}) +
                         2 * rigid.extent + 1;
    set.usable =
        rigid.usable && placedCentres.x.size() >= nbRes && finitePoint(centerX, centerY, centerZ) && reach <= 1e6;
    if (!set.usable) return;
    const double absolute = placementWidening(rigid, reach);
    const ResidueSphere* read = rigid.read.spheres.data();
    const float* px = placedCentres.x.data();
    const float* py = placedCentres.y.data();
    const float* pz = placedCentres.z.data();
    auto about = [&](std::size_t r, const ResidueSphere& readSphere) {
        ResidueSphere s;
        if (readSphere.usable) {
            s.x = px[r], s.y = py[r], s.z = pz[r];
            s.radius = roundedUp(static_cast<double>(readSphere.radius) * (1 + 1e-4) + absolute);
            s.usable = finitePoint(s.x, s.y, s.z);
        }
        return s;
    };
    const std::int32_t* central = rigid.central.data();
    ResidueSphere* out = set.spheres.data();
    bool usable = true;
    if (listed != nullptr) {
        if (sparse) {
            for (const std::int32_t l : set.listed) out[static_cast<std::size_t>(l)] = ResidueSphere{};
        } else {
            std::fill(set.spheres.begin(), set.spheres.end(), ResidueSphere{});
        }
        set.listed.assign(listed->begin(), listed->end());
        set.onlyListed = true;
        for (const std::int32_t l : *listed) {
            const std::size_t r = static_cast<std::size_t>(l);
            out[r] = about(r, read[r]);
            usable = usable && (central[r] < 0 || out[r].usable);
        }
    } else {
        set.onlyListed = false;
        for (std::size_t r = 0; r < nbRes; ++r) {
            out[r] = about(r, read[r]);
            usable = usable && (central[r] < 0 || out[r].usable);
        }
    }
    for (std::size_t g = 0; g < set.segments.size(); ++g) {
        const std::int32_t anchor = rigid.anchor[g];
        set.segments[g] =
            anchor < 0 ? ResidueSphere{} : about(static_cast<std::size_t>(anchor), rigid.read.segments[g]);
        usable = usable && (anchor < 0 || set.segments[g].usable);
    }
    set.usable = usable;
}

void frameCentres(const PlacedFrame& frame, const RigidSpheres& rigid, PointColumns& centres) {
    using simd::float4;
    using simd::load4;
    using simd::splat;
    using simd::store4;
    const std::size_t n = rigid.centres.x.size();  // a multiple of four
    centres.x.resize(n), centres.y.resize(n), centres.z.resize(n);
    const float4 o[3] = {splat(frame.origin[0]), splat(frame.origin[1]), splat(frame.origin[2])};
    float4 m[9];
    for (int k = 0; k < 9; ++k) m[k] = splat(frame.m[k]);
    const float4 c[3] = {splat(frame.centre[0]), splat(frame.centre[1]), splat(frame.centre[2])};
    for (std::size_t i = 0; i < n; i += 4) {
        const float4 dx = load4(&rigid.centres.x[i]) - o[0];
        const float4 dy = load4(&rigid.centres.y[i]) - o[1];
        const float4 dz = load4(&rigid.centres.z[i]) - o[2];
        store4(&centres.x[i], c[0] + ((m[0] * dx + m[1] * dy) + m[2] * dz));
        store4(&centres.y[i], c[1] + ((m[3] * dx + m[4] * dy) + m[5] * dz));
        store4(&centres.z[i], c[2] + ((m[6] * dx + m[7] * dy) + m[8] * dz));
    }
}

void placeRigidSpheres(const Structure& placed, const RigidSpheres& rigid, SphereSet& set) {
    PointColumns centres;
    for (const std::int32_t a : rigid.central) {
        const std::size_t i = static_cast<std::size_t>(std::max(a, 0));
        const bool atom = a >= 0 && i < placed.x.size();
        centres.x.push_back(atom ? placed.x[i] : 0.0f);
        centres.y.push_back(atom ? placed.y[i] : 0.0f);
        centres.z.push_back(atom ? placed.z[i] : 0.0f);
    }
    if (rigid.central.size() != placed.residues.size()) centres.x.clear();  // another structure: not usable
    placeRigidSpheres(centres, placed.centerX, placed.centerY, placed.centerZ, rigid, set);
}

}  // namespace ostrel
