/*
 * Lays a grid of cubes around the atoms of a contact index and fills a cube only when asked.
 * makeReachCubes fixes the origin, dimensions and distance bounds once; makeReachCube then scans
 * the index near one cube's centre and appends that cube's count and residue entries to a shared
 * array. The scratch nearest must be all infinite and touched empty between cubes, so two threads
 * cannot fill cubes of one ReachCubes at once.
 */
#include "search/reach_cubes.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <new>

#include "core/error.h"

namespace ostrel {

namespace {

// Cubes per axis at most: a large receptor gets larger cubes instead.
constexpr double maxCubesPerAxis = 256;

// Far beyond the roundings of a cube's lookup, of its centre's distances
// and of the exact rule's squared distance, for coordinates within 10^5 Å.
constexpr double margin = 1e-4;  // Å

// The comparison is made in double before the cast, so a far value cannot overflow the integer;
// NaN gives 0.
std::int32_t clampedCell(double v, double origin, double size, std::int32_t dim) {
    const double c = std::floor((v - origin) / size);
    if (!(c > 0)) return 0;
    return c >= dim - 1 ? dim - 1 : static_cast<std::int32_t>(c);
}

// Keeps each residue's smallest squared distance to the cube's centre, then turns it into kinds.
// The caller must pass a cube not made yet: a second call would append its entries again.
void makeCube(ReachCubes& cubes, const ContactIndex& index, std::size_t cube, const std::int32_t (&c)[3]) {
    const double p[3] = {cubes.origin[0] + (c[0] + 0.5) * cubes.cell, cubes.origin[1] + (c[1] + 0.5) * cubes.cell,
                         cubes.origin[2] + (c[2] + 0.5) * cubes.cell};
    // The widest of the four bounds, as second is at most first, so one scan serves both
    // distances.
    const double reach = cubes.firstOut;
    std::int32_t lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
        lo[k] = clampedCell(p[k] - reach, index.origin[k], index.cellSize, index.dims[k]);
        hi[k] = clampedCell(p[k] + reach, index.origin[k], index.cellSize, index.dims[k]);
    }
    const double reach2 = reach * reach;
    const std::size_t ny = static_cast<std::size_t>(index.dims[1]), nz = static_cast<std::size_t>(index.dims[2]);
    for (std::int32_t cx = lo[0]; cx <= hi[0]; ++cx) {
        for (std::int32_t cy = lo[1]; cy <= hi[1]; ++cy) {
            // Cells adjacent along z are adjacent in cellStart, so one atom range covers lo[2] to
            // hi[2].
            const std::size_t row = (static_cast<std::size_t>(cx) * ny + static_cast<std::size_t>(cy)) * nz;
            const std::size_t begin = static_cast<std::size_t>(index.cellStart[row + static_cast<std::size_t>(lo[2])]);
            const std::size_t end =
                static_cast<std::size_t>(index.cellStart[row + static_cast<std::size_t>(hi[2]) + 1]);
            for (std::size_t i = begin; i < end; ++i) {
                const double dx = static_cast<double>(index.x[i]) - p[0];
                const double dy = static_cast<double>(index.y[i]) - p[1];
                const double dz = static_cast<double>(index.z[i]) - p[2];
                const double d2 = dx * dx + dy * dy + dz * dz;
                if (!(d2 < reach2)) continue;
                const std::size_t r = static_cast<std::size_t>(index.residue[i]);
                // Infinity means not met yet in this cube, so a residue with several atoms in
                // reach is listed once.
                if (cubes.nearest[r] == std::numeric_limits<double>::infinity()) {
                    cubes.touched.push_back(index.residue[i]);
                }
                cubes.nearest[r] = std::min(cubes.nearest[r], d2);
            }
        }
    }
    // The count's slot is reserved even when no residue is near, so an empty cube also counts as
    // made.
    cubes.start[cube] = static_cast<std::int32_t>(cubes.entries.size());
    const std::size_t countAt = cubes.entries.size();
    cubes.entries.push_back(0);
    for (const std::int32_t r : cubes.touched) {
        const std::size_t ri = static_cast<std::size_t>(r);
        const double d = std::sqrt(cubes.nearest[ri]);
        // Resets only the touched residues, sparing a pass over the whole receptor for each cube.
        cubes.nearest[ri] = std::numeric_limits<double>::infinity();
        // With first 5 and an edge of 1, firstOut is about 5.866 and firstIn about 4.134: a
        // residue at 4.5 is only maybe, one at 4.0 also sure.
        std::uint32_t kinds = reach_kind::firstMaybe;
        if (d < cubes.firstIn) kinds |= reach_kind::firstSure;
        if (d < cubes.secondOut) kinds |= reach_kind::secondMaybe;
        if (d < cubes.secondIn) kinds |= reach_kind::secondSure;
        cubes.entries.push_back(static_cast<std::uint32_t>(r) << 4 | kinds);
    }
    cubes.entries[countAt] = static_cast<std::uint32_t>(cubes.touched.size());
    cubes.touched.clear();
}

}  // namespace

ReachCubes makeReachCubes(const ContactIndex& index, float first, float second, double cell) {
    try {
        ReachCubes cubes;
        if (index.x.empty()) return cubes;  // no cube: nothing is near
        const double pad = static_cast<double>(first) + 2 * cell;
        double size = cell;
        // An extent of 512 raises an edge of 1 to 2, giving 257 cubes on that axis.
        for (int k = 0; k < 3; ++k) {
            const double extent = index.cellSize * index.dims[k] + 2 * pad;
            size = std::max(size, extent / maxCubesPerAxis);
        }
        cubes.cell = size;
        cubes.inverse = 1 / size;
        std::size_t total = 1;
        for (int k = 0; k < 3; ++k) {
            // The index's cells hold every atom: its box, widened past the first distance.
            cubes.origin[k] = index.origin[k] - pad;
            const double extent = index.cellSize * index.dims[k] + 2 * pad;
            cubes.dims[k] = static_cast<std::int32_t>(std::ceil(extent / size)) + 1;
            total *= static_cast<std::size_t>(cubes.dims[k]);
        }
        // No point of a cube lies farther than this from its centre, so it bounds how much a
        // distance can change across the cube.
        const double halfDiagonal = size * std::sqrt(3.0) / 2;
        cubes.firstOut = static_cast<double>(first) + halfDiagonal + margin;
        cubes.firstIn = static_cast<double>(first) - halfDiagonal - margin;
        cubes.secondOut = static_cast<double>(second) + halfDiagonal + margin;
        cubes.secondIn = static_cast<double>(second) - halfDiagonal - margin;
        cubes.start.assign(total, -1);
        cubes.nearest.assign(static_cast<std::size_t>(index.nbRes), std::numeric_limits<double>::infinity());
        return cubes;
    } catch (const std::bad_alloc&) {
        failSystem("malloc", ENOMEM);
    }
}

void makeReachCube(ReachCubes& cubes, const ContactIndex& index, std::size_t cube, const std::int32_t (&c)[3]) {
    makeCube(cubes, index, cube, c);
}

}  // namespace ostrel
