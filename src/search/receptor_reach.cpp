#include "search/receptor_reach.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "core/error.h"
#include "core/parallel.h"

namespace ostrel {

namespace {

constexpr double smallestCell = 3.0;  // Å
constexpr double cellsPerAxis = 200;  // at most, whatever the receptor's size

// A ligand atom b within the cutoff of a receptor atom a by the single-precision
// rule lies within cutoff (1 + 5u) + 1e-20 of it in exact arithmetic; a lies
// within the receptor sphere's radius of its centre, b within the ligand
// sphere's of its own. So the two centres lie within the sum of the three, which
// this widens far beyond the roundings of the double-precision steps below; and
// by a ten-thousandth of a cube, far beyond the roundings of a query: a point
// within a grid of about 200 cubes per axis is put in a cube that it lies
// within 3u·203 (u = 2^-24) cube edges of.
double reachOf(float cutoff, float radius, double ligandRadius, double cell) {
    return (static_cast<double>(cutoff) + static_cast<double>(radius) + ligandRadius) * (1 + 1e-5) + 1e-5 + 1e-4 * cell;
}

// The largest float at most v, and the smallest at least v.
float floatBelow(double v) {
    float f = static_cast<float>(v);
    if (static_cast<double>(f) > v) f = std::nextafter(f, -std::numeric_limits<float>::infinity());
    return f;
}
float floatAbove(double v) {
    float f = static_cast<float>(v);
    if (static_cast<double>(f) < v) f = std::nextafter(f, std::numeric_limits<float>::infinity());
    return f;
}

// How far v lies outside [lo, hi].
double gap(double v, double lo, double hi) { return std::max({lo - v, v - hi, 0.0}); }

// The cube of v along one axis, clamped to the grid. By the inverse of the
// edge: a rounding puts a point on a face in either cube, and the reach is
// widened far beyond that.
std::int32_t clampedCube(double v, double origin, double inverse, std::int32_t dim) {
    const double c = (v - origin) * inverse;
    if (!(c > 0)) return 0;
    return c >= dim - 1 ? dim - 1 : static_cast<std::int32_t>(c);
}

// Marks the cubes of x-slabs [iFirst, iLast) with a point within reach of c.
void markAbout(ReceptorReach& map, const double (&origin)[3], double edge, const double (&c)[3], double reach,
               std::int32_t iFirst, std::int32_t iLast) {
    const double inverse = 1 / edge;
    const std::size_t ny = static_cast<std::size_t>(map.dims[1]), nz = static_cast<std::size_t>(map.dims[2]);
    const std::int32_t i0 = std::max(iFirst, clampedCube(c[0] - reach, origin[0], inverse, map.dims[0]));
    const std::int32_t i1 = std::min(iLast - 1, clampedCube(c[0] + reach, origin[0], inverse, map.dims[0]));
    for (std::int32_t i = i0; i <= i1; ++i) {
        const double gx = gap(c[0], origin[0] + i * edge, origin[0] + (i + 1) * edge);
        const double leftX = reach * reach - gx * gx;
        if (leftX < 0) continue;
        const double hy = std::sqrt(leftX);
        const std::int32_t j0 = clampedCube(c[1] - hy, origin[1], inverse, map.dims[1]);
        const std::int32_t j1 = clampedCube(c[1] + hy, origin[1], inverse, map.dims[1]);
        for (std::int32_t j = j0; j <= j1; ++j) {
            const double gy = gap(c[1], origin[1] + j * edge, origin[1] + (j + 1) * edge);
            const double left = leftX - gy * gy;
            if (left < 0) continue;
            const double h = std::sqrt(left);
            const std::int32_t k0 = clampedCube(c[2] - h, origin[2], inverse, map.dims[2]);
            const std::int32_t k1 = clampedCube(c[2] + h, origin[2], inverse, map.dims[2]);
            std::uint8_t* row = map.near.data() + (static_cast<std::size_t>(i) * ny + static_cast<std::size_t>(j)) * nz;
            for (std::int32_t k = k0; k <= k1; ++k) row[k] = 1;
        }
    }
}

}  // namespace

ReceptorReach makeReceptorReach(const Structure& rec, const SphereSet& recSpheres, float cutoff, double ligandRadius,
                                int threads) {
    try {
        ReceptorReach map;
        map.ligandRadius = ligandRadius;
        if (!recSpheres.usable || recSpheres.spheres.size() != rec.residues.size() || !std::isfinite(ligandRadius)) {
            return map;
        }
        double lo[3] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                        std::numeric_limits<double>::infinity()};
        double hi[3] = {-lo[0], -lo[1], -lo[2]};
        for (std::size_t r = 0; r < rec.residues.size(); ++r) {
            const ResidueSphere& s = recSpheres.spheres[r];
            if (!s.usable) {
                if (rec.residues[r].nbAtom > 0) return map;  // an atom that is not finite: no map
                continue;
            }
            const double reach = reachOf(cutoff, s.radius, ligandRadius, 0);
            const double c[3] = {static_cast<double>(s.x), static_cast<double>(s.y), static_cast<double>(s.z)};
            for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], c[k] - reach), hi[k] = std::max(hi[k], c[k] + reach);
        }
        map.usable = true;
        if (!(lo[0] <= hi[0])) return map;  // no atom: nothing is near
        float cell = static_cast<float>(smallestCell);
        for (int k = 0; k < 3; ++k) cell = std::max(cell, floatAbove((hi[k] - lo[k]) / cellsPerAxis));
        map.cell = cell;
        map.inverseCell = 1 / cell;
        const double edge = static_cast<double>(cell);
        std::size_t cubes = 1;
        // One cube more on every side than the widest reach takes: a query's
        // rounding never moves a point that may be near out of the grid.
        for (int k = 0; k < 3; ++k) {
            map.origin[k] = floatBelow(lo[k] - 2e-4 * edge - edge);
            const double span = hi[k] + 2e-4 * edge + edge - static_cast<double>(map.origin[k]);
            map.dims[k] = static_cast<std::int32_t>(std::floor(span / edge)) + 1;
            cubes *= static_cast<std::size_t>(map.dims[k]);
        }
        map.near.assign(cubes, 0);
        const double origin[3] = {static_cast<double>(map.origin[0]), static_cast<double>(map.origin[1]),
                                  static_cast<double>(map.origin[2])};
        // Every cube with a point within reach of a receptor sphere's centre, a
        // row of cubes along z at a time; a chunk of work is a few x-slabs.
        constexpr std::int32_t slabsPerChunk = 4;
        const std::int64_t chunks = (map.dims[0] + slabsPerChunk - 1) / slabsPerChunk;
        forEachChunk(chunks, threads, [&](std::int64_t chunk, int) {
            const std::int32_t first = static_cast<std::int32_t>(chunk) * slabsPerChunk;
            const std::int32_t last = std::min(map.dims[0], first + slabsPerChunk);
            for (std::size_t r = 0; r < rec.residues.size(); ++r) {
                const ResidueSphere& s = recSpheres.spheres[r];
                if (!s.usable) continue;
                const double c[3] = {static_cast<double>(s.x), static_cast<double>(s.y), static_cast<double>(s.z)};
                markAbout(map, origin, edge, c, reachOf(cutoff, s.radius, ligandRadius, edge), first, last);
            }
        });
        return map;
    } catch (const std::bad_alloc&) {
        failSystem("malloc", ENOMEM);
    }
}

}  // namespace ostrel
