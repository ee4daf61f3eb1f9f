#include "cluster/rmsd.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <new>
#include <tuple>

#include <Eigen/Eigenvalues>

#include "core/parallel.h"
#include "core/error.h"

namespace ostrel {

AtomMoments atomMoments(const Structure& pdb, const std::vector<std::int32_t>& atoms) {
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

using Point = std::array<double, 3>;

// A pose as a point in twelve dimensions, the moved mean and r F, where F F^T
// is the spread: the RMSD of two poses is the distance of their points, since
// trace(D S D^T) = |D F|^2 for D = ra - rb.
struct PosePoint {
    Point centre;
    std::array<double, 9> turned;
};

// F = V sqrt(L) from the spread's eigenvectors V and eigenvalues L (taken as 0
// where rounding leaves them a hair below it).
std::array<double, 9> spreadFactor(const std::array<double, 9>& s) {
    Eigen::Matrix3d m;
    m << s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8];
    const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(m);
    std::array<double, 9> f{};
    for (Eigen::Index c = 0; c < 3; ++c) {
        const double root = std::sqrt(std::max(solver.eigenvalues()(c), 0.0));
        for (Eigen::Index r = 0; r < 3; ++r)
            f[static_cast<std::size_t>(3 * r + c)] = solver.eigenvectors()(r, c) * root;
    }
    return f;
}

PosePoint posePoint(const RigidMotion& m, const AtomMoments& moments, const std::array<double, 9>& f) {
    PosePoint p;
    p.centre = apply(m, moments.mean[0], moments.mean[1], moments.mean[2]);
    for (std::size_t r = 0; r < 3; ++r) {
        for (std::size_t c = 0; c < 3; ++c) {
            p.turned[3 * r + c] = (m.r[3 * r] * f[c] + m.r[3 * r + 1] * f[3 + c]) + m.r[3 * r + 2] * f[6 + c];
        }
    }
    return p;
}

double squared(double v) { return v * v; }

double centreDistance2(const PosePoint& a, const PosePoint& b) {
    return (squared(a.centre[0] - b.centre[0]) + squared(a.centre[1] - b.centre[1])) +
           squared(a.centre[2] - b.centre[2]);
}

double rmsdFrom(double centre2, const PosePoint& a, const PosePoint& b) {
    double turned = 0;
    for (std::size_t k = 0; k < 9; ++k) turned += squared(a.turned[k] - b.turned[k]);
    return std::sqrt(centre2 + turned);
}

using Cell = std::tuple<std::int64_t, std::int64_t, std::int64_t>;

constexpr std::int32_t posesPerChunk = 64;

}  // namespace

double poseRmsd(const RigidMotion& a, const RigidMotion& b, const AtomMoments& m) {
    const std::array<double, 9> f = spreadFactor(m.spread);
    const PosePoint pa = posePoint(a, m, f), pb = posePoint(b, m, f);
    return rmsdFrom(centreDistance2(pa, pb), pa, pb);
}

NeighbourGraph rmsdNeighbours(const std::vector<RigidMotion>& motions, const AtomMoments& moments, double radius,
                              int threads) {
    std::vector<UpperRows> found;
    try {
        if (static_cast<std::int64_t>(motions.size()) > maxPoses) {
            fail("Cannot cluster " + std::to_string(motions.size()) + " poses: at most " + std::to_string(maxPoses) +
                 "\n");
        }
        const std::int32_t n = static_cast<std::int32_t>(motions.size());
        const std::array<double, 9> f = spreadFactor(moments.spread);
        std::vector<PosePoint> points(motions.size());
        for (std::size_t p = 0; p < motions.size(); ++p) points[p] = posePoint(motions[p], moments, f);
        // Cells a little wider than the radius: two means within it lie in the
        // same or neighbouring cells whatever the roundings of the division.
        // Wider ones still for a radius so small that the cell numbers would not fit.
        Point origin = {0, 0, 0}, top = {0, 0, 0};
        if (n > 0) origin = top = points[0].centre;
        for (const PosePoint& p : points) {
            for (std::size_t k = 0; k < 3; ++k) {
                origin[k] = std::min(origin[k], p.centre[k]), top[k] = std::max(top[k], p.centre[k]);
            }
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
        for (std::int32_t p = 0; p < n; ++p)
            byCell[static_cast<std::size_t>(p)] = {cellOf(points[static_cast<std::size_t>(p)].centre), p};
        std::sort(byCell.begin(), byCell.end());

        const std::int64_t chunks = (n + posesPerChunk - 1) / posesPerChunk;
        found.resize(static_cast<std::size_t>(chunks));
        forEachChunk(chunks, threads, [&](std::int64_t chunk, int) {
            UpperRows& out = found[static_cast<std::size_t>(chunk)];
            const std::int32_t first = static_cast<std::int32_t>(chunk * posesPerChunk);
            const std::int32_t last = std::min(n, first + posesPerChunk);
            for (std::int32_t i = first; i < last; ++i) {
                const std::size_t before = out.entries.size();
                const PosePoint& pi = points[static_cast<std::size_t>(i)];
                const auto [x, y, z] = cellOf(pi.centre);
                for (std::int64_t dx = -1; dx <= 1; ++dx) {
                    for (std::int64_t dy = -1; dy <= 1; ++dy) {
                        const auto b = std::lower_bound(byCell.begin(), byCell.end(),
                                                        std::pair<Cell, std::int32_t>{{x + dx, y + dy, z - 1}, -1});
                        const auto e = std::lower_bound(b, byCell.end(),
                                                        std::pair<Cell, std::int32_t>{{x + dx, y + dy, z + 2}, -1});
                        for (auto it = b; it != e; ++it) {
                            const std::int32_t j = it->second;
                            if (j <= i) continue;  // each pair once, from its lower pose
                            const PosePoint& pj = points[static_cast<std::size_t>(j)];
                            const double d2 = centreDistance2(pi, pj);
                            // The RMSD, rounded, is never below the distance of the means, rounded.
                            if (!(std::sqrt(d2) <= radius)) continue;
                            if (rmsdFrom(d2, pi, pj) <= radius) {
                                out.add(j, true, true);
                            }
                        }
                    }
                }
                out.length.push_back(static_cast<std::int64_t>(out.entries.size() - before));
            }
        });
    } catch (const std::bad_alloc&) {
        failSystem("malloc", ENOMEM);
    }
    return neighbourGraph(static_cast<std::int32_t>(motions.size()), found);
}

}  // namespace ostrel
