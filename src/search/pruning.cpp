#include "search/pruning.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ostrel {

namespace {

double reachOf(const ResidueSphere& s) { return static_cast<double>(s.radius); }

// The scans below skip residues whose outcome their spheres settle, in one of two
// ways. A list that still holds every residue of its molecule goes by segments:
// one test can settle a whole run of residues. A shorter list goes residue by
// residue in two passes, the first finding a bound and keeping each squared
// distance for the second. Without spheres (or scratch room) every atom is scanned.

enum class Whole { none, all, each };

// Walks the entries of a whole list segment by segment: whole(sphere of the
// segment) may settle all its residues at once (none: passed over; all: visited
// as settled), otherwise visit(entry, false) decides residue by residue.
template <typename WholeOf, typename Visit>
void walkSegments(const MoleculeView& m, std::size_t count, WholeOf whole, Visit visit) {
    const std::vector<ResidueSphere>& segments = m.spheres->segments;
    for (std::size_t g = 0; g < segments.size(); ++g) {
        const Whole w = segments[g].usable ? whole(segments[g]) : Whole::each;
        if (w == Whole::none) continue;
        const std::size_t end = std::min(count, (g + 1) * segmentSize);
        for (std::size_t i = g * segmentSize; i < end; ++i) visit(i, w == Whole::all);
    }
}

// The two searches for a best distance from a point over the atoms of a list.
// reached(d2, reach) is a distance that some atom of a sphere surely attains or
// beats, improves tells whether it beats the bound so far (without the root when
// it can), and settled(d2, reach, bound) that no atom of the sphere can beat bound.
struct Farthest {
    static constexpr double start = -std::numeric_limits<double>::infinity();
    static double reached(double d2, double reach) { return bounds::least(d2, reach); }
    static bool better(double a, double b) { return a > b; }
    static bool improves(double d2, double reach, double bound) { return bounds::leastExceeds(d2, reach, bound); }
    static bool settled(double d2, double reach, double bound) { return bounds::nearer(d2, reach, bound); }
};

struct Nearest {
    static constexpr double start = std::numeric_limits<double>::infinity();
    static double reached(double d2, double reach) { return bounds::greatest(d2, reach); }
    static bool better(double a, double b) { return a < b; }
    static bool improves(double d2, double reach, double bound) { return bounds::greatestBelow(d2, reach, bound); }
    static bool settled(double d2, double reach, double bound) { return bounds::beyond(d2, reach, bound); }
};

// Best over a list with sphere shortcuts: calls scan(residue), in list order, for
// the entries begin .. count - 1 whose spheres do not show that they cannot beat
// what some other residue's atom surely reaches.
template <typename Side, typename Scan>
void scanForBest(const MoleculeView& m, const CandidateList& list, std::int32_t begin, std::int32_t count, float px,
                 float py, float pz, std::vector<double>* scratch, Scan scan) {
    const bool shortcuts = m.canSkipFrom(px, py, pz);
    auto d2Of = [&](const ResidueSphere& s) { return bounds::squaredDistance(s, px, py, pz); };
    if (shortcuts && m.complete(count)) {
        // The bound from the segments, refined with the residues of the best segment.
        const std::vector<ResidueSphere>& segments = m.spheres->segments;
        double bound = Side::start;
        std::size_t best = segments.size();
        for (std::size_t g = 0; g < segments.size(); ++g) {
            if (!segments[g].usable) continue;
            const double b = Side::reached(d2Of(segments[g]), reachOf(segments[g]));
            if (Side::better(b, bound)) bound = b, best = g;
        }
        for (std::size_t i = best * segmentSize;
             best < segments.size() && i < std::min(list.size(), (best + 1) * segmentSize); ++i) {
            if (const ResidueSphere* s = m.sphereOf(list[i])) {
                const double b = Side::reached(d2Of(*s), reachOf(*s));
                if (Side::better(b, bound)) bound = b;
            }
        }
        walkSegments(
            m, list.size(),
            [&](const ResidueSphere& seg) {
                return Side::settled(d2Of(seg), reachOf(seg), bound) ? Whole::none : Whole::each;
            },
            [&](std::size_t i, bool) {
                const ResidueSphere* s = m.sphereOf(list[i]);
                if (s == nullptr || !Side::settled(d2Of(*s), reachOf(*s), bound)) scan(list[i]);
            });
    } else if (shortcuts && scratch != nullptr) {
        std::vector<double>& d2s = *scratch;
        d2s.resize(static_cast<std::size_t>(count));
        double bound = Side::start;
        for (std::int32_t i = begin; i < count; ++i) {
            const ResidueSphere* s = m.sphereOf(list[static_cast<std::size_t>(i)]);
            const double d2 = s != nullptr ? d2Of(*s) : bounds::unknown;
            d2s[static_cast<std::size_t>(i)] = d2;
            if (s != nullptr && Side::improves(d2, reachOf(*s), bound)) bound = Side::reached(d2, reachOf(*s));
        }
        for (std::int32_t i = begin; i < count; ++i) {
            const Residue* res = list[static_cast<std::size_t>(i)];
            const ResidueSphere* s = m.sphereOf(res);
            if (s == nullptr || !Side::settled(d2s[static_cast<std::size_t>(i)], reachOf(*s), bound)) scan(res);
        }
    } else {
        for (std::int32_t i = begin; i < count; ++i) scan(list[static_cast<std::size_t>(i)]);
    }
}

// The atom of list 1 farthest from (cx, cy, cz), the first of equals; -1 when no
// distance is a number.
std::int32_t farthestAtom(const MoleculeView& m, const CandidateList& list, std::int32_t count, float cx, float cy,
                          float cz, std::vector<double>* scratch) {
    const float* x = m.pdb.x.data();
    const float* y = m.pdb.y.data();
    const float* z = m.pdb.z.data();
    float maxDist = -1.0f;
    std::int32_t refAtom = -1;
    scanForBest<Farthest>(m, list, 0, count, cx, cy, cz, scratch, [&](const Residue* res) {
        for (std::int32_t a = res->firstAtom; a < res->firstAtom + res->nbAtom; ++a) {
            const float d = atomDistance(x[a] - cx, y[a] - cy, z[a] - cz);
            if (d > maxDist) {
                maxDist = d;
                refAtom = a;
            }
        }
    });
    return refAtom;
}

// The smallest distance from (rx, ry, rz) to an atom of the list, -1 without
// atoms. As the scan in list order gives it: a first distance that is NaN stays,
// later NaNs never replace.
float nearestDistance(const MoleculeView& m, const CandidateList& list, std::int32_t count, float rx, float ry,
                      float rz, std::vector<double>* scratch) {
    const float* x = m.pdb.x.data();
    const float* y = m.pdb.y.data();
    const float* z = m.pdb.z.data();
    std::int32_t first = 0;
    while (first < count && list[static_cast<std::size_t>(first)]->nbAtom <= 0) ++first;
    if (first == count) return -1.0f;
    const std::int32_t a0 = list[static_cast<std::size_t>(first)]->firstAtom;
    float minDist = atomDistance(x[a0] - rx, y[a0] - ry, z[a0] - rz);
    if (std::isnan(minDist)) return minDist;
    scanForBest<Nearest>(m, list, first, count, rx, ry, rz, scratch, [&](const Residue* res) {
        for (std::int32_t a = res->firstAtom; a < res->firstAtom + res->nbAtom; ++a) {
            const float d = atomDistance(x[a] - rx, y[a] - ry, z[a] - rz);
            if (d < minDist) minDist = d;
        }
    });
    return minDist;
}

enum class Reach { beyond, within, unknown };

// Whether every atom in the sphere lies farther than threshold from (rx, ry, rz),
// or none does.
Reach reachOfSphere(const ResidueSphere& s, float rx, float ry, float rz, float threshold) {
    const double d2 = bounds::squaredDistance(s, rx, ry, rz);
    if (bounds::beyond(d2, reachOf(s), static_cast<double>(threshold))) return Reach::beyond;
    if (bounds::within(d2, reachOf(s), static_cast<double>(threshold))) return Reach::within;
    return Reach::unknown;
}

// Whether an atom of the residue lies farther than threshold from (rx, ry, rz).
bool reachesBeyond(const MoleculeView& m, const Residue* res, float rx, float ry, float rz, float threshold,
                   bool shortcuts) {
    if (const ResidueSphere* s = shortcuts ? m.sphereOf(res) : nullptr) {
        const Reach r = reachOfSphere(*s, rx, ry, rz, threshold);
        if (r != Reach::unknown) return r == Reach::beyond;
    }
    const float* x = m.pdb.x.data();
    const float* y = m.pdb.y.data();
    const float* z = m.pdb.z.data();
    for (std::int32_t a = res->firstAtom; a < res->firstAtom + res->nbAtom; ++a) {
        if (atomDistance(x[a] - rx, y[a] - ry, z[a] - rz) > threshold) return true;
    }
    return false;
}

}  // namespace

void getCandidatesForP1(const MoleculeView& m1, const MoleculeView& m2, CandidateList& t_candid1,
                        const CandidateList& t_candid2, std::int32_t& nbCand1, std::int32_t nbCand2, float cutoff,
                        std::vector<double>* scratch) {
    const std::int32_t nbCandInit1 = nbCand1;
    const std::int32_t nbCandInit2 = nbCand2;
    if (nbCandInit1 <= 0) return;

    const std::int32_t refAtom =
        farthestAtom(m1, t_candid1, nbCandInit1, m2.pdb.centerX, m2.pdb.centerY, m2.pdb.centerZ, scratch);
    for (std::int32_t i = 0; i < nbCandInit1; ++i) t_candid1[static_cast<std::size_t>(i)]->isCandidate = 0;

    std::int32_t kept = 0;
    if (refAtom < 0) {
        // No reference atom (no distance to the partner's centre is a number):
        // nothing can be shown to be out of reach, so every residue with atoms stays.
        for (std::int32_t i = 0; i < nbCandInit1; ++i) {
            Residue* res = t_candid1[static_cast<std::size_t>(i)];
            if (res->nbAtom > 0) t_candid1[static_cast<std::size_t>(kept++)] = res;
        }
        nbCand1 = kept;
        return;
    }
    const std::size_t ref = static_cast<std::size_t>(refAtom);
    const float rx = m1.pdb.x[ref], ry = m1.pdb.y[ref], rz = m1.pdb.z[ref];

    const float minDist = nearestDistance(m2, t_candid2, nbCandInit2, rx, ry, rz, scratch);
    const float threshold_dist = minDist - cutoff;

    // Compaction in place: the store position never passes the read position.
    const bool shortcuts = m1.canSkipFrom(rx, ry, rz);
    auto keep = [&](std::int32_t i) {
        t_candid1[static_cast<std::size_t>(kept++)] = t_candid1[static_cast<std::size_t>(i)];
    };
    if (shortcuts && m1.complete(nbCandInit1)) {
        walkSegments(
            m1, static_cast<std::size_t>(nbCandInit1),
            [&](const ResidueSphere& seg) {
                const Reach r = reachOfSphere(seg, rx, ry, rz, threshold_dist);
                return r == Reach::within ? Whole::none : r == Reach::beyond ? Whole::all : Whole::each;
            },
            [&](std::size_t i, bool beyond) {
                const Residue* res = t_candid1[i];
                if (res->nbAtom <= 0) return;
                if (beyond || reachesBeyond(m1, res, rx, ry, rz, threshold_dist, true))
                    keep(static_cast<std::int32_t>(i));
            });
    } else {
        for (std::int32_t i = 0; i < nbCandInit1; ++i) {
            if (reachesBeyond(m1, t_candid1[static_cast<std::size_t>(i)], rx, ry, rz, threshold_dist, shortcuts))
                keep(i);
        }
    }
    nbCand1 = kept;
}

}  // namespace ostrel
