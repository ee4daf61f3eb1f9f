#pragma once
// Where around the receptor a point may lie within a given reach of it: a map
// of cubes made once per run, so that a pose asks the exact contact query only
// about the ligand residues that can touch the receptor.
#include <cstdint>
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

bool mayBeNear(const NearGrid& grid, float x, float y, float z);

}  // namespace ostrel
