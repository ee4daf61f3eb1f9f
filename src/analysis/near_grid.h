#pragma once
// Where around the receptor a point may lie within a given reach of it: a map
// of cubes made once per run, so that a pose asks the exact contact query only
// about the ligand residues that can touch the receptor.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/struct.h"
#include "search/contact_index.h"

namespace ostrel {

struct NearGrid {
    double origin[3] = {0, 0, 0};
    double cell = 1;  // Å, edge of a cube
    std::int32_t dims[3] = {0, 0, 0};
    std::vector<std::uint8_t> near;  // per cube, x-major: 1 when a point in it may be within reach
    bool everywhere = false;         // the reach is too long for a map: every point may be near
};

// Marks every cube whose centre has a receptor atom (those of recOne) closer
// than reach plus the cube's half-diagonal, asked of the exact contact layer.
// So a point in an unmarked cube, or outside the grid, has no receptor atom
// closer than reach. reach plus that half-diagonal must stay below 100 Å.
NearGrid makeNearGrid(const pdb_values& rec, const AtomMask& recOne, double reach);

namespace near_grid_detail {

inline std::int32_t cubeOf(double v, double origin, double cell) {
    const double c = std::floor((v - origin) / cell);
    return c >= 0 && c < static_cast<double>(std::numeric_limits<std::int32_t>::max())
               ? static_cast<std::int32_t>(c)
               : -1;
}

}  // namespace near_grid_detail

// Inline: a pose asks it of many atoms.
inline bool mayBeNear(const NearGrid& grid, float x, float y, float z) {
    using near_grid_detail::cubeOf;
    if (grid.everywhere) return true;
    const std::int32_t cx = cubeOf(static_cast<double>(x), grid.origin[0], grid.cell);
    const std::int32_t cy = cubeOf(static_cast<double>(y), grid.origin[1], grid.cell);
    const std::int32_t cz = cubeOf(static_cast<double>(z), grid.origin[2], grid.cell);
    if (cx < 0 || cy < 0 || cz < 0 || cx >= grid.dims[0] || cy >= grid.dims[1] || cz >= grid.dims[2]) return false;
    const std::size_t at = (static_cast<std::size_t>(cx) * static_cast<std::size_t>(grid.dims[1]) +
                            static_cast<std::size_t>(cy)) * static_cast<std::size_t>(grid.dims[2]) +
                           static_cast<std::size_t>(cz);
    return grid.near[at] != 0;
}

}  // namespace ostrel
