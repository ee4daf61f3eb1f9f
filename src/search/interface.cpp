#include "search/interface.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <functional>
#include <limits>
#include <new>

#include "core/error.h"

namespace ostrel {

InterfaceWork makeInterfaceWork(const Structure& pdbR) {
    try {
        InterfaceWork work;
        work.recResidues = pdbR.residues;
        for (Residue& res : work.recResidues) res.isCandidate = 0;  // the search clears only what it marked
        work.recCandidates.reserve(pdbR.residues.size());
        return work;
    } catch (const std::bad_alloc&) {
        failSystem("malloc", ENOMEM);
    }
}

const SphereSet* placedLigandSpheres(const InterfaceWork& work) {
    switch (work.placed) {
        case InterfaceWork::Placed::rigid:
            return &work.ligRigidSpheres;
        case InterfaceWork::Placed::tight:
            return &work.ligSpheres;
        case InterfaceWork::Placed::none:
            break;
    }
    return nullptr;
}

const std::vector<std::int32_t>* nearLigandResidues(const InterfaceWork& work) {
    return work.ligNearKnown ? &work.ligNear : nullptr;
}

namespace {

// Coordinates beyond this are left to the pruning path: below it no square or sum
// of squares comes near overflow, and the band below stays narrow.
constexpr double boundedCoordinate = 1e6;

void fillCandidates(CandidateList& cand, std::vector<Residue>& residues) {
    cand.resize(residues.size());
    for (std::size_t i = 0; i < residues.size(); ++i) cand[i] = &residues[i];
}
}  // namespace

void addReachMap(InterfaceIndex& index, const Structure& pdbR, float cutoff, int threads) {
    index.reach = makeReceptorReach(pdbR, index.contacts.spheres, cutoff, largestRigidRadius(index.ligRigid), threads);
}

InterfaceIndex makeInterfaceIndex(const Structure& pdbR, const Structure& pdbL, float cutoff, int threads,
                                  bool reachMap) {
    InterfaceIndex index;
    index.contacts = makeContactIndex(pdbR, cutoff);
    index.ligCentral = centralAtoms(pdbL);
    index.ligRigid = rigidSpheres(pdbL);
    if (reachMap) addReachMap(index, pdbR, cutoff, threads);
    index.recBounded = true;
    for (int k = 0; k < 3; ++k) {
        index.recLo[k] = std::numeric_limits<double>::infinity();
        index.recHi[k] = -std::numeric_limits<double>::infinity();
    }
    for (std::size_t i = 0; i < pdbR.x.size(); ++i) {
        const double p[3] = {static_cast<double>(pdbR.x[i]), static_cast<double>(pdbR.y[i]),
                             static_cast<double>(pdbR.z[i])};
        for (int k = 0; k < 3; ++k) {
            if (!(std::fabs(p[k]) <= boundedCoordinate)) index.recBounded = false;
            index.recLo[k] = std::min(index.recLo[k], p[k]);
            index.recHi[k] = std::max(index.recHi[k], p[k]);
        }
    }
    return index;
}

namespace {

// The alternating passes over lists that start with every residue.
void prunePasses(const MoleculeView& rec, const MoleculeView& lig, Structure& pdbL, InterfaceWork& work, float cutoff) {
    fillCandidates(work.ligCandidates, pdbL.residues);
    fillCandidates(work.recCandidates, work.recResidues);
    std::int32_t& ligCandidateCount = work.ligCandidateCount;
    std::int32_t& recCandidateCount = work.recCandidateCount;
    ligCandidateCount = static_cast<std::int32_t>(pdbL.residues.size());
    recCandidateCount = static_cast<std::int32_t>(work.recResidues.size());

    // They stop as soon as one pass leaves either count unchanged.
    std::int32_t oldRecCount = -1, oldLigCount = -1;
    while (recCandidateCount != oldRecCount && ligCandidateCount != oldLigCount) {
        oldRecCount = recCandidateCount;
        oldLigCount = ligCandidateCount;
        getCandidatesForP1(lig, rec, work.ligCandidates, work.recCandidates, ligCandidateCount, recCandidateCount,
                           cutoff, &work.distances);
        getCandidatesForP1(rec, lig, work.recCandidates, work.ligCandidates, recCandidateCount, ligCandidateCount,
                           cutoff, &work.distances);
    }
    for (std::int32_t i = 0; i < recCandidateCount; ++i)
        work.recCandidates[static_cast<std::size_t>(i)]->isCandidate = 0;
    for (std::int32_t i = 0; i < ligCandidateCount; ++i)
        work.ligCandidates[static_cast<std::size_t>(i)]->isCandidate = 0;
}

// When the direct search gives the pruning path's result.
//
// Notation: D(p, q) is the exact distance between two float points, D^ the
// single-precision one, sqrt((dx² + dy²) + dz²) with every step rounded; u = 2^-24.
// Without overflow (coordinates bounded) |D^ - D| <= δ·D + η with δ = 4u (3.5u
// from the differences, squares, sums and root) and η = 1e-20 Å for underflow.
//
// What pruning may lose. A pass drops atom a of list 1 when D^(a, p) <= T =
// fl(m - c), p the reference atom, m = min over list 2 of D^(p, q), c the cutoff.
// For every atom q of list 2 then, since m <= D^(p, q) and T <= (m - c) + u·m:
//   D(a, q) >= D(p, q) - D(a, p) >= m(1 - δ) - η - (T + η)(1 + 2δ)
//           >= c - (3δ + 2u)·m - 3η,
//   D^(a, q) >= c - δ·c - (3δ + 2u)·m - 4η =: c - ε0.
// m is a distance between two atoms of the complex, so m <= (1 + δ)·diameter + η
// with the diameter of a box around both molecules. With ε = 2·ε0 every pair
// that pruning separates has D^ > c - ε. (When m < c, T < 0 and only residues
// without atoms are dropped.)
//
// Both sides. The pruning path marks within lists that only shrink, by the same
// rule D^ <= c, so every residue it marks has a contact in the direct search too:
// nothing can appear. Conversely let S hold, for every receptor residue r that
// the direct search marks, the pair (r, its first partner L). Suppose each pair
// of S has a witness, an atom pair with D^ <= c - ε. Then no residue of a pair of
// S is ever dropped: at the first such drop, of X in (X, Y), Y is still in the
// partner list, and the witness would be a pair that pruning separates with
// D^ <= c - ε, which cannot be. So every r and its L reach the contact search.
//
// The first-partner rule. The contact search visits r's atoms in order and, for
// each, the surviving ligand residues in order. r's atoms before its first
// contacting atom a touch no ligand atom at all; for a, the ligand residues
// before L (in record order, which the lists keep) touch it neither, and L
// survives. So the search stops at (a, L): the same mark on r and on L, and
// residues that the direct search leaves unmarked stay unmarked. The files list
// the marked residues in record order, so they are byte for byte the same.
//
// Only a pose in which some pair (r, L) of S has no witness, that is whose
// contact lies in the band (c - ε, c], needs the pruning path.
//
// Nothing above depends on how the ligand was placed: it holds for any
// single-precision points, a docking-file pose's or a ZDOCK pose's alike. The
// one placement-dependent step, the rigid spheres the direct search culls with,
// carries its own argument (placeRigidSpheres).
}  // namespace

double pruningBand(float cutoff, double diameter) {
    constexpr double u = 0x1p-24;
    constexpr double delta = 4 * u;
    constexpr double eta = 1e-20;
    const double m = diameter * (1 + delta) + eta;
    const double eps0 = delta * static_cast<double>(cutoff) + (3 * delta + 2 * u) * m + 4 * eta;
    return 2 * eps0;
}

namespace {

// The largest float at most t.
float floatAtMost(double t) {
    float f = static_cast<float>(t);
    if (static_cast<double>(f) > t) f = std::nextafter(f, -std::numeric_limits<float>::infinity());
    return f;
}

// A box around the placed ligand's atoms, from the spheres of its segments
// (each holds every atom of its residues); false when an atom is not finite or
// lies beyond boundedCoordinate.
bool ligandBounds(const Structure& lig, const RigidSpheres& rigid, const SphereSet& spheres, double lo[3],
                  double hi[3]) {
    if (!spheres.usable || spheres.spheres.size() != lig.residues.size() ||
        spheres.segments.size() != rigid.anchor.size()) {
        return false;
    }
    for (std::size_t g = 0; g < spheres.segments.size(); ++g) {
        if (rigid.anchor[g] < 0) continue;  // no atoms
        const ResidueSphere& s = spheres.segments[g];
        if (!s.usable) return false;
        const double c[3] = {static_cast<double>(s.x), static_cast<double>(s.y), static_cast<double>(s.z)};
        const double radius = static_cast<double>(s.radius);
        for (int k = 0; k < 3; ++k) {
            if (!(std::fabs(c[k]) + radius <= boundedCoordinate)) return false;
            lo[k] = std::min(lo[k], c[k] - radius);
            hi[k] = std::max(hi[k], c[k] + radius);
        }
    }
    return true;
}

// Whether some atom pair of receptor residue r and ligand residue l has a
// squared distance at most limit, trying r's atom `atom` first.
bool witness(const Structure& rec, const Residue& r, std::int32_t atom, const Structure& lig, const Residue& l,
             float limit) {
    auto touches = [&](std::int32_t a) {
        const std::size_t ai = static_cast<std::size_t>(a);
        for (std::int32_t b = l.firstAtom; b < l.firstAtom + l.nbAtom; ++b) {
            const std::size_t bi = static_cast<std::size_t>(b);
            if (squaredDistance(rec.x[ai] - lig.x[bi], rec.y[ai] - lig.y[bi], rec.z[ai] - lig.z[bi]) <= limit) {
                return true;
            }
        }
        return false;
    };
    if (touches(atom)) return true;
    for (std::int32_t a = r.firstAtom; a < r.firstAtom + r.nbAtom; ++a) {
        if (a != atom && touches(a)) return true;
    }
    return false;
}

// Whether the first count entries of list all point into residues.
bool listedIn(const CandidateList& list, std::int32_t count, std::vector<Residue>& residues) {
    const std::less<> before;
    for (std::int32_t i = 0; i < count; ++i) {
        const Residue* r = list[static_cast<std::size_t>(i)];
        if (before(r, residues.data()) || !before(r, residues.data() + residues.size())) return false;
    }
    return true;
}

// The direct search; false, with nothing marked, when the pose needs the pruning
// path. With a placement, pdbL is its copy, placed as far as the search asks.
bool directSearch(const Structure& pdbR, const InterfaceIndex& index, Structure& pdbL, InterfaceWork& work,
                  float cutoff, PosePlacement* placement) {
    if (!index.recBounded) return false;
    double lo[3], hi[3];
    for (int k = 0; k < 3; ++k) lo[k] = index.recLo[k], hi[k] = index.recHi[k];
    PointColumns& centres = work.ligCentres;
    if (placement != nullptr) {
        frameCentres(placement->frame(), index.ligRigid, centres);
    } else {
        centres.x.clear(), centres.y.clear(), centres.z.clear();
        for (const std::int32_t a : index.ligRigid.central) {
            const std::size_t i = static_cast<std::size_t>(std::max(a, 0));
            centres.x.push_back(a < 0 ? 0.0f : pdbL.x[i]);
            centres.y.push_back(a < 0 ? 0.0f : pdbL.y[i]);
            centres.z.push_back(a < 0 ? 0.0f : pdbL.z[i]);
        }
        while (centres.x.size() % 4 != 0)
            centres.x.push_back(0.0f), centres.y.push_back(0.0f), centres.z.push_back(0.0f);
    }
    // The map judges spheres up to largestRigidRadius: those of a placement
    // whose centre lies within 10^4 Å of the origin. The centres are padded to
    // a multiple of four. Only the spheres of the residues it lets near are made.
    const std::vector<std::int32_t>* candidates = nullptr;
    if (std::max({std::fabs(pdbL.centerX), std::fabs(pdbL.centerY), std::fabs(pdbL.centerZ)}) <= 1e4f) {
        work.ligNear.clear();
        const std::size_t nbLig = pdbL.residues.size();
        for (std::size_t l = 0; l < nbLig; l += 4) {
            for (unsigned bits = index.reach.mayBeNear4(&centres.x[l], &centres.y[l], &centres.z[l]); bits != 0;
                 bits &= bits - 1) {
                const std::size_t r = l + static_cast<std::size_t>(std::countr_zero(bits));
                if (r < nbLig) work.ligNear.push_back(static_cast<std::int32_t>(r));
            }
        }
        candidates = &work.ligNear;
        work.ligNearKnown = true;
    }
    placeRigidSpheres(centres, pdbL.centerX, pdbL.centerY, pdbL.centerZ, index.ligRigid, work.ligRigidSpheres,
                      candidates);
    work.placed = InterfaceWork::Placed::rigid;
    if (!ligandBounds(pdbL, index.ligRigid, work.ligRigidSpheres, lo, hi)) return false;
    double diameter2 = 0;
    for (int k = 0; k < 3; ++k) diameter2 += hi[k] > lo[k] ? (hi[k] - lo[k]) * (hi[k] - lo[k]) : 0.0;
    const double diameter = std::sqrt(diameter2) * (1 + 1e-12);
    const float safe = squaredLimit(floatAtMost(static_cast<double>(cutoff) - pruningBand(cutoff, diameter)));
    firstContacts(index.contacts, pdbR, pdbL, work.ligRigidSpheres, cutoff, work.first, work.firstScratch, placement,
                  candidates);
    for (const std::int32_t rc : work.firstScratch.contacted) {
        const std::size_t r = static_cast<std::size_t>(rc);
        const FirstContact& f = work.first[r];
        if (placement != nullptr)
            placement->residue(f.partner);  // placed when firstContacts met it; witness need not rely on that
        if (!witness(pdbR, pdbR.residues[r], f.atom, pdbL, pdbL.residues[static_cast<std::size_t>(f.partner)], safe)) {
            return false;
        }
    }

    // Every receptor residue the last search marked is in its list (either path
    // leaves it so), and no other is marked.
    for (std::int32_t i = 0; i < work.recCandidateCount; ++i)
        work.recCandidates[static_cast<std::size_t>(i)]->isCandidate = 0;
    // A placement's copy is marked by its searches alone: only its last list needs clearing.
    if (placement != nullptr && listedIn(work.ligCandidates, work.ligCandidateCount, pdbL.residues)) {
        for (std::int32_t i = 0; i < work.ligCandidateCount; ++i)
            work.ligCandidates[static_cast<std::size_t>(i)]->isCandidate = 0;
    } else {
        for (Residue& res : pdbL.residues) res.isCandidate = 0;
    }
    work.recCandidates.clear();
    work.ligCandidates.reserve(pdbL.residues.size());  // room for all once: nothing grows later
    work.ligCandidates.clear();
    for (const std::int32_t rc : work.firstScratch.contacted) {
        const std::size_t r = static_cast<std::size_t>(rc);
        Residue& partner = pdbL.residues[static_cast<std::size_t>(work.first[r].partner)];
        work.recResidues[r].isCandidate = 1;
        work.recCandidates.push_back(&work.recResidues[r]);
        if (partner.isCandidate == 0) work.ligCandidates.push_back(&partner);
        partner.isCandidate = 1;
    }
    std::sort(work.ligCandidates.begin(), work.ligCandidates.end(), std::less<>());  // record order
    work.recCandidateCount = static_cast<std::int32_t>(work.recCandidates.size());
    work.ligCandidateCount = static_cast<std::int32_t>(work.ligCandidates.size());
    return true;
}

}  // namespace

namespace {

MoleculeView receptorView(const Structure& pdbR, const InterfaceIndex* index, InterfaceWork& work) {
    return {pdbR, work.recResidues.data(), index != nullptr ? &index->contacts.spheres : nullptr};
}

MoleculeView ligandView(const Structure& pdbL, const InterfaceIndex* index, InterfaceWork& work) {
    return {pdbL, pdbL.residues.data(), index != nullptr ? &work.ligSpheres : nullptr};
}

}  // namespace

void pruneCandidates(const Structure& pdbR, const InterfaceIndex* index, Structure& pdbL, InterfaceWork& work,
                     float cutoff) {
    work.placed = InterfaceWork::Placed::none;
    if (index != nullptr) {
        computePlacedSpheres(pdbL, index->ligCentral, work.ligSpheres);
        work.placed = InterfaceWork::Placed::tight;
    }
    prunePasses(receptorView(pdbR, index, work), ligandView(pdbL, index, work), pdbL, work, cutoff);
}

namespace {

void searchPlaced(const Structure& pdbR, const InterfaceIndex* index, Structure& pdbL, InterfaceWork& work,
                  float cutoff, PosePlacement* placement) {
    work.placed = InterfaceWork::Placed::none;
    work.ligNearKnown = false;
    if (index != nullptr && directSearch(pdbR, *index, pdbL, work, cutoff, placement)) return;
    ++work.prunedConformations;
    if (placement != nullptr) placement->all();
    pruneCandidates(pdbR, index, pdbL, work, cutoff);
    searchContacts(receptorView(pdbR, index, work), ligandView(pdbL, index, work), work.recCandidates,
                   work.recCandidateCount, work.ligCandidates, work.ligCandidateCount, cutoff, work.search);
}

}  // namespace

void findInterface(const Structure& pdbR, const InterfaceIndex* index, Structure& pdbL, InterfaceWork& work,
                   float cutoff) {
    searchPlaced(pdbR, index, pdbL, work, cutoff, nullptr);
}

void findInterface(const Structure& pdbR, const InterfaceIndex& index, PosePlacement& placement, InterfaceWork& work,
                   float cutoff) {
    searchPlaced(pdbR, &index, placement.placed(), work, cutoff, &placement);
}

}  // namespace ostrel
