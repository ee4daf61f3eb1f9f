#pragma once
// Where around the receptor a point may lie within a given reach of it: a map
// of cubes made once per run, so that a pose asks the exact contact query only
// about the ligand residues that can touch the receptor.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/structure.h"
#include "geometry/pose_placement.h"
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
// cell: the cubes' least edge (Å); finer cubes mark fewer points near.
NearGrid makeNearGrid(const Structure& rec, const AtomMask& recOne, double reach, double cell = 3.0);

namespace near_grid_detail {

// The cube along one axis, floor((v - origin) / cell), or -1 outside [0, dims):
// for a quotient that is not negative truncation is floor, and one instruction.
inline std::int32_t cubeWithin(double v, double origin, double cell, std::int32_t dims) {
    const double c = (v - origin) / cell;
    return c >= 0 && c < static_cast<double>(dims) ? static_cast<std::int32_t>(c) : -1;
}

}  // namespace near_grid_detail

// Inline: a pose asks it of many atoms.
inline bool mayBeNear(const NearGrid& grid, float x, float y, float z) {
    using near_grid_detail::cubeWithin;
    if (grid.everywhere) return true;
    const std::int32_t cx = cubeWithin(static_cast<double>(x), grid.origin[0], grid.cell, grid.dims[0]);
    if (cx < 0) return false;
    const std::int32_t cy = cubeWithin(static_cast<double>(y), grid.origin[1], grid.cell, grid.dims[1]);
    if (cy < 0) return false;
    const std::int32_t cz = cubeWithin(static_cast<double>(z), grid.origin[2], grid.cell, grid.dims[2]);
    if (cz < 0) return false;
    const std::size_t at =
        (static_cast<std::size_t>(cx) * static_cast<std::size_t>(grid.dims[1]) + static_cast<std::size_t>(cy)) *
            static_cast<std::size_t>(grid.dims[2]) +
        static_cast<std::size_t>(cz);
    return grid.near[at] != 0;
}

// Which atoms of a placed ligand may lie closer than a distance to the
// receptor: each ligand residue is stood for by one atom, the one nearest the
// mean of its atoms, so that a pose asks the map about that atom first and
// about the residue's own atoms only when it may be near. The ligand is rigid:
// the reach of every residue from its representative, found on the ligand as
// read, holds in every pose up to the single-precision roundings of the
// placement, which the margin covers many times over.
struct NearResidues {
    std::vector<std::int32_t> representative;   // per ligand residue: its atom, -1 without atoms of the mask
    std::vector<std::int32_t> representatives;  // the same without the -1s
    PointColumns representativesRead;           // their atoms as read, side by side
    NearGrid residueGrid;                       // distance + the largest reach + margin
    NearGrid atomGrid;                          // distance + margin
};

// Over the atoms of recMask and ligMask; distance plus the reach stays below 90 Å
// for a map (beyond, every point is near).
NearResidues makeNearResidues(const Structure& rec, const AtomMask& recMask, const Structure& lig,
                              const AtomMask& ligMask, double distance);

// Runs of consecutive ligand residues, each stood for by a point (the mean of
// its atoms as read) and the reach of its atoms from it: a pose places the
// points and asks about a run's residues only when its point may be near. The
// same rigidity and margin hold as for the representatives.
struct NearGroups {
    std::vector<std::int32_t> firstResidue, endResidue;  // per run; runs without a measured atom left out
    std::vector<PointColumns> representativesRead;       // per run: its residues' representatives as read
    PointColumns centresRead;
    NearGrid grid;       // distance + the largest run's reach + margin
    NearGrid atomGrid;   // distance + margin, in finer cubes than the residues' own
    NearGrid closeGrid;  // closeDistance + margin, as fine: for a query at the shorter distance
};

// Over the residues of near (made by makeNearResidues from the same structures,
// mask and distance), runs of at most residuesPerRun residues.
NearGroups makeNearGroups(const Structure& rec, const AtomMask& recMask, const Structure& lig, const AtomMask& ligMask,
                          const NearResidues& near, double distance, double closeDistance,
                          std::int32_t residuesPerRun = 4);

// Fills atoms with the atoms of ligMask of placed (a placement of the ligand the
// map was made from) that may lie closer than the distance to the receptor, in
// residue and atom order: every such atom is among them. With a placement,
// placed is its copy, the representatives are placed as copies (into
// representatives) and the residues that may come near are asked for before
// they are read.
void nearLigandAtoms(const NearResidues& near, const Structure& placed, const AtomMask& ligMask,
                     std::vector<LigandAtom>& atoms, PosePlacement* placement = nullptr,
                     PointColumns* representatives = nullptr);

// The same, the runs far from the receptor skipped first: every atom that may
// lie closer than the distance is among them still, some farther ones of
// those above may not be. placement is required; centres and representatives
// are the pose's copies.
void nearLigandAtoms(const NearResidues& near, const NearGroups& groups, const AtomMask& ligMask,
                     std::vector<LigandAtom>& atoms, PosePlacement& placement, PointColumns& centres,
                     PointColumns& representatives);

}  // namespace ostrel
