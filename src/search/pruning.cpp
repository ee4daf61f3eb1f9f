#include "search/pruning.h"

#include <cmath>
#include <limits>

namespace ostrel {

namespace {

double reachOf(const ResidueSphere& s) { return static_cast<double>(s.radius); }

// The scans below skip residues whose outcome their spheres settle, in one of two
// ways. A list that still holds every residue of its molecule goes by segments:
// one test can pass over a whole run of residues. A shorter list goes residue by
// residue in two passes, the first finding a bound and keeping each squared
// distance for the second. Without spheres (or scratch room) every atom is scanned.

// Over the segments of a whole list, the best of bound(sphere) under better,
// refined with the residues of the best segment.
template <typename Bound, typename Better>
double bestOverSegments(const MoleculeView& m, const candidate_list& list, double best, Bound bound, Better better) {
    const std::vector<ResidueSphere>& segments = m.spheres->segments;
    std::size_t bestSegment = segments.size();
    for (std::size_t g = 0; g < segments.size(); ++g) {
        if (!segments[g].usable) continue;
        const double b = bound(segments[g]);
        if (better(b, best)) best = b, bestSegment = g;
    }
    if (bestSegment == segments.size()) return best;
    const std::size_t end = std::min(list.size(), (bestSegment + 1) * segmentSize);
    for (std::size_t i = bestSegment * segmentSize; i < end; ++i) {
        if (const ResidueSphere* s = m.sphereOf(list[i])) {
            const double b = bound(*s);
            if (better(b, best)) best = b;
        }
    }
    return best;
}

// Visits, in order, the residues of a whole list that skip does not settle,
// testing each segment's sphere first and then each residue's.
template <typename Skip, typename Visit>
void visitWholeList(const MoleculeView& m, const candidate_list& list, Skip skip, Visit visit) {
    const std::vector<ResidueSphere>& segments = m.spheres->segments;
    for (std::size_t g = 0; g < segments.size(); ++g) {
        if (segments[g].usable && skip(segments[g])) continue;
        const std::size_t end = std::min(list.size(), (g + 1) * segmentSize);
        for (std::size_t i = g * segmentSize; i < end; ++i) {
            const ResidueSphere* s = m.sphereOf(list[i]);
            if (s == nullptr || !skip(*s)) visit(list[i]);
        }
    }
}

// The atom of list 1 farthest from (cx, cy, cz), the first of equals; -1 when no
// distance is a number. Residues whose every atom is certainly nearer than some
// atom of the list cannot hold the farthest and are not scanned.
std::int32_t farthestAtom(const MoleculeView& m, const candidate_list& list, std::int32_t count, float cx, float cy,
                          float cz, std::vector<double>* scratch) {
    const float* x = m.pdb.x.data();
    const float* y = m.pdb.y.data();
    const float* z = m.pdb.z.data();
    float maxDist = -1.0f;
    std::int32_t refAtom = -1;
    auto scan = [&](const residue* res) {
        for (std::int32_t a = res->firstAtom; a < res->firstAtom + res->nbAtom; ++a) {
            const float d = atomDistance(x[a] - cx, y[a] - cy, z[a] - cz);
            if (d > maxDist) {
                maxDist = d;
                refAtom = a;
            }
        }
    };
    const bool shortcuts = m.canSkipFrom(cx, cy, cz);
    if (shortcuts && m.complete(count)) {
        const double reached = bestOverSegments(
            m, list, -std::numeric_limits<double>::infinity(),
            [&](const ResidueSphere& s) { return bounds::least(bounds::squaredDistance(s, cx, cy, cz), reachOf(s)); },
            [](double a, double b) { return a > b; });
        visitWholeList(
            m, list,
            [&](const ResidueSphere& s) {
                return bounds::nearer(bounds::squaredDistance(s, cx, cy, cz), reachOf(s), reached);
            },
            scan);
    } else if (shortcuts && scratch != nullptr) {
        std::vector<double>& d2s = *scratch;
        d2s.resize(static_cast<std::size_t>(count));
        double reached = -std::numeric_limits<double>::infinity();
        for (std::int32_t i = 0; i < count; ++i) {
            const ResidueSphere* s = m.sphereOf(list[static_cast<std::size_t>(i)]);
            const double d2 = s != nullptr ? bounds::squaredDistance(*s, cx, cy, cz) : bounds::unknown;
            d2s[static_cast<std::size_t>(i)] = d2;
            if (s != nullptr && bounds::leastExceeds(d2, reachOf(*s), reached)) reached = bounds::least(d2, reachOf(*s));
        }
        for (std::int32_t i = 0; i < count; ++i) {
            const residue* res = list[static_cast<std::size_t>(i)];
            const ResidueSphere* s = m.sphereOf(res);
            if (s == nullptr || !bounds::nearer(d2s[static_cast<std::size_t>(i)], reachOf(*s), reached)) scan(res);
        }
    } else {
        for (std::int32_t i = 0; i < count; ++i) scan(list[static_cast<std::size_t>(i)]);
    }
    return refAtom;
}

// The smallest distance from (rx, ry, rz) to an atom of the list, -1 without
// atoms. As the scan in list order gives it: a first distance that is NaN stays,
// later NaNs never replace. Residues certainly farther than some atom are skipped.
float nearestDistance(const MoleculeView& m, const candidate_list& list, std::int32_t count, float rx, float ry,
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
    auto scan = [&](const residue* res) {
        for (std::int32_t a = res->firstAtom; a < res->firstAtom + res->nbAtom; ++a) {
            const float d = atomDistance(x[a] - rx, y[a] - ry, z[a] - rz);
            if (d < minDist) minDist = d;
        }
    };
    const bool shortcuts = m.canSkipFrom(rx, ry, rz);
    if (shortcuts && m.complete(count)) {
        const double within = bestOverSegments(
            m, list, std::numeric_limits<double>::infinity(),
            [&](const ResidueSphere& s) { return bounds::greatest(bounds::squaredDistance(s, rx, ry, rz), reachOf(s)); },
            [](double a, double b) { return a < b; });
        visitWholeList(
            m, list,
            [&](const ResidueSphere& s) {
                return bounds::beyond(bounds::squaredDistance(s, rx, ry, rz), reachOf(s), within);
            },
            scan);
    } else if (shortcuts && scratch != nullptr) {
        std::vector<double>& d2s = *scratch;
        d2s.resize(static_cast<std::size_t>(count));
        double within = std::numeric_limits<double>::infinity();
        for (std::int32_t j = first; j < count; ++j) {
            const ResidueSphere* s = m.sphereOf(list[static_cast<std::size_t>(j)]);
            const double d2 = s != nullptr ? bounds::squaredDistance(*s, rx, ry, rz) : bounds::unknown;
            d2s[static_cast<std::size_t>(j)] = d2;
            if (s != nullptr && bounds::greatestBelow(d2, reachOf(*s), within)) within = bounds::greatest(d2, reachOf(*s));
        }
        for (std::int32_t j = first; j < count; ++j) {
            const residue* res = list[static_cast<std::size_t>(j)];
            const ResidueSphere* s = m.sphereOf(res);
            if (s == nullptr || !bounds::beyond(d2s[static_cast<std::size_t>(j)], reachOf(*s), within)) scan(res);
        }
    } else {
        for (std::int32_t j = first; j < count; ++j) scan(list[static_cast<std::size_t>(j)]);
    }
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
bool reachesBeyond(const MoleculeView& m, const residue* res, float rx, float ry, float rz, float threshold,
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

void getCandidatesForP1(const MoleculeView& m1, const MoleculeView& m2, candidate_list& t_candid1,
                        const candidate_list& t_candid2, std::int32_t& nbCand1, std::int32_t nbCand2, float cutoff,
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
            residue* res = t_candid1[static_cast<std::size_t>(i)];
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
    auto keep = [&](std::int32_t i) { t_candid1[static_cast<std::size_t>(kept++)] = t_candid1[static_cast<std::size_t>(i)]; };
    if (shortcuts && m1.complete(nbCandInit1)) {
        const std::vector<ResidueSphere>& segments = m1.spheres->segments;
        for (std::size_t g = 0; g < segments.size(); ++g) {
            const std::int32_t begin = static_cast<std::int32_t>(g * segmentSize);
            const std::int32_t end = std::min<std::int32_t>(nbCandInit1, static_cast<std::int32_t>((g + 1) * segmentSize));
            const Reach whole = segments[g].usable ? reachOfSphere(segments[g], rx, ry, rz, threshold_dist) : Reach::unknown;
            for (std::int32_t i = begin; i < end; ++i) {
                const residue* res = t_candid1[static_cast<std::size_t>(i)];
                if (whole == Reach::within || res->nbAtom <= 0) continue;
                if (whole == Reach::beyond || reachesBeyond(m1, res, rx, ry, rz, threshold_dist, true)) keep(i);
            }
        }
    } else {
        for (std::int32_t i = 0; i < nbCandInit1; ++i) {
            if (reachesBeyond(m1, t_candid1[static_cast<std::size_t>(i)], rx, ry, rz, threshold_dist, shortcuts)) keep(i);
        }
    }
    nbCand1 = kept;
}

}  // namespace ostrel
