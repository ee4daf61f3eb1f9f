#include "search/ligand_contacts.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "search/distance.h"

namespace ostrel {

namespace {

// Whether an atom of a receptor residue that near names lies within q's reach
// (the sphere test, each atom a sphere of radius 0).
bool anyAtomInReach(const Structure& rec, const SphereRow& row, const std::vector<BlockBits>& near, std::size_t nbNear,
                    const QueryPoint& q) {
    const float reach2 = q.reach * q.reach;
    for (std::size_t i = 0; i < nbNear; ++i) {
        for (unsigned bits = near[i].bits; bits != 0; bits &= bits - 1) {
            const std::int32_t r = row.index(near[i].block + static_cast<unsigned>(std::countr_zero(bits)));
            if (r < 0) continue;
            const Residue& res = rec.residues[static_cast<std::size_t>(r)];
            for (std::int32_t a = res.firstAtom; a < res.firstAtom + res.nbAtom; ++a) {
                const std::size_t ai = static_cast<std::size_t>(a);
                if (squaredDistance(rec.x[ai] - q.x, rec.y[ai] - q.y, rec.z[ai] - q.z) <= reach2) return true;
            }
        }
    }
    return false;
}

// Deciding a residue from its atoms moved by the placement's frame, without
// placing them: each such point p' lies within w of its placed atom p
// (frameWidening). For a receptor atom a, the single-precision squared distance s
// of a and p lies within a factor 1 ± 6u (u = 2^-24) of |a - p|² (and s' likewise
// of |a - p'|²), and |a - p| within w of |a - p'|. So s' <= in, with
// sqrt(in) <= (c(1 - 1e-5) - w)(1 - 1e-6), makes |a - p| < c(1 - 1e-5) and s below
// squaredLimit(c): a contact. A contact has |a - p| <= c(1 + 1e-6), so a's
// residue is among the near ones (their spheres hold every contact of the placed
// atoms), |a - p'| <= c(1 + 1e-6) + w, s' below out = ((c(1 + 1e-5) + w)(1 + 1e-5))²,
// and a's residue sphere within reach of p' at sqrt(out); with no s' at most out
// among those, the residue has no contact. In between, the atoms are placed and
// tested.
struct FrameTest {
    PlacedFrame frame;
    const Structure* read = nullptr;
    float in = -1, out = 0;            // squared distances
    simd::float4 base = {0, 0, 0, 0};  // sphereReach about p'
};

enum class FrameVerdict { none, contact, unsure };

FrameVerdict frameVerdict(const FrameTest& t, const Structure& rec, const Residue& res, const SphereRow& row,
                          const std::vector<BlockBits>& near, std::size_t nbNear) {
    using simd::float4;
    using simd::load4;
    using simd::splat;
    const PlacedFrame& f = t.frame;
    const Structure& read = *t.read;
    const float4 in = splat(t.in), out = splat(t.out);
    bool unsure = false;
    for (std::int32_t a = res.firstAtom; a < res.firstAtom + res.nbAtom; ++a) {
        const std::size_t ai = static_cast<std::size_t>(a);
        // frameCentres' very steps.
        const float dx = read.x[ai] - f.origin[0], dy = read.y[ai] - f.origin[1], dz = read.z[ai] - f.origin[2];
        const float ax = f.centre[0] + ((f.m[0] * dx + f.m[1] * dy) + f.m[2] * dz);
        const float ay = f.centre[1] + ((f.m[3] * dx + f.m[4] * dy) + f.m[5] * dz);
        const float az = f.centre[2] + ((f.m[6] * dx + f.m[7] * dy) + f.m[8] * dz);
        const float4 px = splat(ax), py = splat(ay), pz = splat(az);
        for (std::size_t i = 0; i < nbNear; ++i) {
            for (unsigned bits = near[i].bits & row.bitsInReach(near[i].block, px, py, pz, t.base); bits != 0;
                 bits &= bits - 1) {
                const std::int32_t r = row.index(near[i].block + static_cast<unsigned>(std::countr_zero(bits)));
                if (r < 0) continue;
                const Residue& rr = rec.residues[static_cast<std::size_t>(r)];
                std::int32_t b = rr.firstAtom;
                const std::int32_t end = rr.firstAtom + rr.nbAtom;
                for (; b + 4 <= end; b += 4) {
                    const float4 ex = px - load4(rec.x.data() + b), ey = py - load4(rec.y.data() + b),
                                 ez = pz - load4(rec.z.data() + b);
                    const float4 d2 = (ex * ex + ey * ey) + ez * ez;
                    if (simd::anyLane(d2 <= in)) return FrameVerdict::contact;
                    unsure = unsure || simd::anyLane(d2 <= out);
                }
                for (; b < end; ++b) {
                    const std::size_t bi = static_cast<std::size_t>(b);
                    const float d2 = squaredDistance(ax - rec.x[bi], ay - rec.y[bi], az - rec.z[bi]);
                    if (d2 <= t.in) return FrameVerdict::contact;
                    unsure = unsure || d2 <= t.out;
                }
            }
        }
    }
    return unsure ? FrameVerdict::unsure : FrameVerdict::none;
}

// The frame test for cutoff, or none (in < 0 and out infinite: every residue unsure).
bool makeFrameTest(const PosePlacement& placement, const RigidSpheres& rigid, float cutoff, FrameTest& t) {
    const Structure& placed = placement.placed();
    const double w = frameWidening(rigid, placed.centerX, placed.centerY, placed.centerZ);
    const double c = static_cast<double>(cutoff);
    if (!(w < 1) || !(c > 0) || !(c < 1e6) || rigid.central.size() != placed.residues.size()) return false;
    t.frame = placement.frame();
    t.read = &placement.ligand();
    const double in = (c * (1 - 1e-5) - w) * (1 - 1e-6);
    t.in = in > 0 ? std::nextafter(static_cast<float>(in * in), 0.0f) : -1.0f;
    const double out = (c * (1 + 1e-5) + w) * (1 + 1e-5);
    t.out = std::nextafter(static_cast<float>(out * out), std::numeric_limits<float>::infinity());
    t.base = simd::splat(sphereReach(std::nextafter(static_cast<float>(out), std::numeric_limits<float>::infinity())));
    return true;
}

}  // namespace

ResidueBlocks everyAtomBlocks(const Structure& mol) {
    return makeResidueBlocks(mol, AtomMask(static_cast<std::size_t>(mol.nbAtom), 1));
}

void ligandResiduesInContact(const Structure& rec, const SphereSet& recSpheres,
                             const std::vector<std::int32_t>& recList, const Structure& lig,
                             const SphereSet& ligSpheres, float cutoff, std::vector<std::uint8_t>& mark,
                             LigandContactScratch& scratch, PosePlacement* placement,
                             const std::vector<std::int32_t>* candidates, const ResidueBlocks* recBlocks,
                             const RigidSpheres* ligRigid) {
    if (recList.empty()) return;
    const float limit = squaredLimit(cutoff);
    const float base = sphereReach(cutoff);
    const std::size_t nbLig = lig.residues.size();

    rowOfListed(rec, recSpheres, recList, scratch.receptor);

    const bool ligUsable = spheresUsable(lig, ligSpheres);
    // Residue l, against the receptor residues of near, and then atom by atom.
    auto measure = [&](std::size_t l, const SphereRow& near) {
        const Residue& res = lig.residues[l];
        if (mark[l] == 1 || res.nbAtom <= 0) return;
        const QueryPoint q = queryFrom(ligUsable ? &ligSpheres.spheres[l] : nullptr, base);
        if (!nearEntries(near, q, scratch.nearResidue)) return;
        if (placement != nullptr) placement->residue(static_cast<std::int32_t>(l));
        for (std::int32_t a = res.firstAtom; a < res.firstAtom + res.nbAtom; ++a) {
            const std::size_t ai = static_cast<std::size_t>(a);
            const float ax = lig.x[ai], ay = lig.y[ai], az = lig.z[ai];
            const bool hit =
                scratch.nearResidue.inReach(0, scratch.nearResidue.size(), ax, ay, az, base, [&](std::size_t k) {
                    const Residue& r = rec.residues[static_cast<std::size_t>(scratch.nearResidue.index(k))];
                    return residueTouches(rec, r, ax, ay, az, limit);
                });
            if (hit) {
                mark[l] = 1;
                return;
            }
        }
    };
    if (candidates != nullptr) {
        // As measure() against the whole receptor row, with the entries in reach
        // named by blocks of four instead of copied (the same tests).
        using simd::float4;
        using simd::splat;
        const SphereRow& row = scratch.receptor;
        std::vector<BlockBits>& near = scratch.blocks;
        near.resize(row.size() / 4);
        const bool atomsSettle = ligUsable && recSpheres.usable;
        const bool fourWide = recBlocks != nullptr && recBlocks->start.size() == rec.residues.size() + 1;
        FrameTest frame;
        const bool frameUsable = atomsSettle && placement != nullptr && ligRigid != nullptr &&
                                 makeFrameTest(*placement, *ligRigid, cutoff, frame);
        for (const std::int32_t c : *candidates) {
            const std::size_t l = static_cast<std::size_t>(c);
            const Residue& res = lig.residues[l];
            if (mark[l] == 1 || res.nbAtom <= 0) continue;
            const QueryPoint q = queryFrom(ligUsable ? &ligSpheres.spheres[l] : nullptr, base);
            const std::size_t nbNear = row.blocksInReach(q, near.data());
            if (nbNear == 0) continue;
            // A receptor atom is a sphere of radius 0 about itself: before the
            // ligand residue is placed, its sphere against the near residues' atoms.
            if (atomsSettle && !(fourWide ? anyBlockAtomInReach(*recBlocks, row, near, nbNear, q)
                                          : anyAtomInReach(rec, row, near, nbNear, q))) {
                continue;
            }
            if (frameUsable && !placement->residuePlaced(c)) {
                const FrameVerdict v = frameVerdict(frame, rec, res, row, near, nbNear);
                if (v == FrameVerdict::contact) mark[l] = 1;
                if (v != FrameVerdict::unsure) continue;
            }
            if (placement != nullptr) placement->residue(c);
            const float4 pr = splat(base);
            bool hit = false;
            for (std::int32_t a = res.firstAtom; a < res.firstAtom + res.nbAtom && !hit; ++a) {
                const std::size_t ai = static_cast<std::size_t>(a);
                const float ax = lig.x[ai], ay = lig.y[ai], az = lig.z[ai];
                const float4 px = splat(ax), py = splat(ay), pz = splat(az);
                for (std::size_t i = 0; i < nbNear && !hit; ++i) {
                    for (unsigned bits = near[i].bits & row.bitsInReach(near[i].block, px, py, pz, pr); bits != 0;
                         bits &= bits - 1) {
                        const std::int32_t r = row.index(near[i].block + static_cast<unsigned>(std::countr_zero(bits)));
                        if (r >= 0 &&
                            residueTouches(rec, rec.residues[static_cast<std::size_t>(r)], ax, ay, az, limit)) {
                            hit = true;
                            break;
                        }
                    }
                }
            }
            if (hit) mark[l] = 1;
        }
        return;
    }
    for (std::size_t g = 0; g * segmentSize < nbLig; ++g) {
        const std::size_t begin = g * segmentSize, end = std::min(nbLig, begin + segmentSize);
        bool open = false;
        for (std::size_t l = begin; l < end; ++l) open = open || (mark[l] != 1 && lig.residues[l].nbAtom > 0);
        if (!open) continue;
        // The receptor residues in reach of this run of ligand residues ...
        const QueryPoint sq = queryFrom(ligUsable ? &ligSpheres.segments[g] : nullptr, base);
        if (!nearEntries(scratch.receptor, sq, scratch.nearSegment)) continue;
        for (std::size_t l = begin; l < end; ++l) measure(l, scratch.nearSegment);
    }
}

void listLigandContacts(const Structure& rec, const SphereSet& recSpheres,
                        const std::vector<std::int32_t>& recInterface, const Structure& placed,
                        const SphereSet& ligSpheres, const std::vector<std::int32_t>& near, float cutoff,
                        PosePlacement* placement, LigandContactScratch& scratch, std::vector<std::int32_t>& list,
                        const ResidueBlocks* recBlocks, const RigidSpheres* ligRigid) {
    // Only the near residues' marks are set and cleared: the others stay 0.
    std::vector<std::uint8_t>& mark = scratch.mark;
    mark.resize(placed.residues.size(), 0);
    for (const std::int32_t l : near) {
        mark[static_cast<std::size_t>(l)] = placed.residues[static_cast<std::size_t>(l)].isCandidate == 1;
    }
    ligandResiduesInContact(rec, recSpheres, recInterface, placed, ligSpheres, cutoff, mark, scratch, placement, &near,
                            recBlocks, ligRigid);
    list.clear();
    for (const std::int32_t l : near) {
        const std::size_t i = static_cast<std::size_t>(l);
        if (mark[i] != 0) list.push_back(l);
        mark[i] = 0;
    }
}

}  // namespace ostrel
