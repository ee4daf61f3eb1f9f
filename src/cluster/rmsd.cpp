#include "cluster/rmsd.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <new>
#include <tuple>

#include "cluster/parallel.h"
#include "core/error.h"

namespace ostrel {

AtomMoments atomMoments(const pdb_values& pdb, const std::vector<std::int32_t>& atoms) {
    AtomMoments m;
    m.count = static_cast<std::int32_t>(atoms.size());
    if (atoms.empty()) return m;
    const double n = static_cast<double>(atoms.size());
    for (const std::int32_t a : atoms) {
        const std::size_t ai = static_cast<std::size_t>(a);
        m.mean[0] += static_cast<double>(pdb.x[ai]);
        m.mean[1] += static_cast<double>(pdb.y[ai]);
        m.mean[2] += static_cast<double>(pdb.z[ai]);
    }
    for (double& v : m.mean) v /= n;
    for (const std::int32_t a : atoms) {
        const std::size_t ai = static_cast<std::size_t>(a);
        const double q[3] = {static_cast<double>(pdb.x[ai]) - m.mean[0], static_cast<double>(pdb.y[ai]) - m.mean[1],
                             static_cast<double>(pdb.z[ai]) - m.mean[2]};
        for (std::size_t r = 0; r < 3; ++r) {
            for (std::size_t c = 0; c < 3; ++c) m.spread[3 * r + c] += q[r] * q[c];
        }
    }
    for (double& v : m.spread) v /= n;
    return m;
}

namespace {

double squared(double v) { return v * v; }

// trace(D S D^T) for D = ra - rb: per row d of D, d S d^T.
double spreadTerm(const RigidMotion& a, const RigidMotion& b, const std::array<double, 9>& s) {
    double sum = 0;
    for (std::size_t row = 0; row < 3; ++row) {
        const double d0 = a.r[3 * row] - b.r[3 * row];
        const double d1 = a.r[3 * row + 1] - b.r[3 * row + 1];
        const double d2 = a.r[3 * row + 2] - b.r[3 * row + 2];
        sum += (s[0] * d0 * d0 + s[4] * d1 * d1 + s[8] * d2 * d2) +
               2 * ((s[1] * d0 * d1 + s[2] * d0 * d2) + s[5] * d1 * d2);
    }
    return std::max(sum, 0.0);  // a spread of exact zero may round a hair below it
}

using Point = std::array<double, 3>;

double squaredDistance(const Point& p, const Point& q) {
    return (squared(p[0] - q[0]) + squared(p[1] - q[1])) + squared(p[2] - q[2]);
}

double rmsdFrom(double meanDistance2, const RigidMotion& a, const RigidMotion& b, const AtomMoments& m) {
    return std::sqrt(meanDistance2 + spreadTerm(a, b, m.spread));
}

using Cell = std::tuple<std::int64_t, std::int64_t, std::int64_t>;

constexpr std::int32_t posesPerChunk = 64;

}  // namespace

double poseRmsd(const RigidMotion& a, const RigidMotion& b, const AtomMoments& m) {
    const Point ca = apply(a, m.mean[0], m.mean[1], m.mean[2]);
    const Point cb = apply(b, m.mean[0], m.mean[1], m.mean[2]);
    return rmsdFrom(squaredDistance(ca, cb), a, b, m);
}

NeighbourGraph rmsdNeighbours(const std::vector<RigidMotion>& motions, const AtomMoments& moments, double radius,
                              int threads) {
    std::vector<std::vector<NeighbourPair>> found;
    try {
        const std::int32_t n = static_cast<std::int32_t>(motions.size());
        std::vector<Point> centre(motions.size());
        for (std::size_t p = 0; p < motions.size(); ++p) {
            centre[p] = apply(motions[p], moments.mean[0], moments.mean[1], moments.mean[2]);
        }
        // Cells a little wider than the radius: two means within it lie in the
        // same or neighbouring cells whatever the roundings of the division.
        // Wider ones still for a radius so small that the cell numbers would not fit.
        Point origin = {0, 0, 0}, top = {0, 0, 0};
        if (n > 0) origin = top = centre[0];
        for (const Point& c : centre) {
            for (std::size_t k = 0; k < 3; ++k) origin[k] = std::min(origin[k], c[k]), top[k] = std::max(top[k], c[k]);
        }
        double cell = radius * (1 + 1e-9);
        for (std::size_t k = 0; k < 3; ++k) cell = std::max(cell, (top[k] - origin[k]) * 0x1p-40);
        auto cellOf = [&](const Point& c) {
            return Cell{static_cast<std::int64_t>(std::floor((c[0] - origin[0]) / cell)),
                        static_cast<std::int64_t>(std::floor((c[1] - origin[1]) / cell)),
                        static_cast<std::int64_t>(std::floor((c[2] - origin[2]) / cell))};
        };
        // Poses by cell, so that each cell's poses, and a column of three cells, are one run.
        std::vector<std::pair<Cell, std::int32_t>> byCell(motions.size());
        for (std::int32_t p = 0; p < n; ++p) byCell[static_cast<std::size_t>(p)] = {cellOf(centre[static_cast<std::size_t>(p)]), p};
        std::sort(byCell.begin(), byCell.end());

        const std::int64_t chunks = (n + posesPerChunk - 1) / posesPerChunk;
        found.resize(static_cast<std::size_t>(chunks));
        forEachChunk(chunks, threads, [&](std::int64_t chunk, int) {
            std::vector<NeighbourPair>& out = found[static_cast<std::size_t>(chunk)];
            const std::int32_t first = static_cast<std::int32_t>(chunk * posesPerChunk);
            const std::int32_t last = std::min(n, first + posesPerChunk);
            for (std::int32_t i = first; i < last; ++i) {
                const Point& ci = centre[static_cast<std::size_t>(i)];
                const auto [x, y, z] = cellOf(ci);
                for (std::int64_t dx = -1; dx <= 1; ++dx) {
                    for (std::int64_t dy = -1; dy <= 1; ++dy) {
                        const auto b = std::lower_bound(byCell.begin(), byCell.end(),
                                                        std::pair<Cell, std::int32_t>{{x + dx, y + dy, z - 1}, -1});
                        const auto e = std::lower_bound(b, byCell.end(),
                                                        std::pair<Cell, std::int32_t>{{x + dx, y + dy, z + 2}, -1});
                        for (auto it = b; it != e; ++it) {
                            const std::int32_t j = it->second;
                            if (j <= i) continue;  // each pair once, from its lower pose
                            const double d2 = squaredDistance(ci, centre[static_cast<std::size_t>(j)]);
                            // The RMSD, rounded, is never below the distance of the means, rounded.
                            if (!(std::sqrt(d2) <= radius)) continue;
                            if (rmsdFrom(d2, motions[static_cast<std::size_t>(i)], motions[static_cast<std::size_t>(j)],
                                         moments) <= radius) {
                                out.push_back({i, j, true, true});
                            }
                        }
                    }
                }
            }
        });
    } catch (const std::bad_alloc&) {
        failSystem("malloc", ENOMEM);
    }
    return neighbourGraph(static_cast<std::int32_t>(motions.size()), found);
}

}  // namespace ostrel
