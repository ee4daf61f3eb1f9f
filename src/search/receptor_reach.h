#pragma once
// Where around the receptor the centre of a ligand residue's sphere may lie for
// the residue to have an atom within the cutoff of a receptor atom: cubes marked
// once per run, so that a pose puts only the ligand residues near the receptor
// through the sphere tests. It only lets residues be skipped; every contact is
// still decided by the exact atom test.
#include <cstdint>
#include <vector>

#include "search/spheres.h"

namespace ostrel {

struct ReceptorReach {
    double origin[3] = {0, 0, 0};
    double cell = 1;  // Å, edge of a cube
    std::int32_t dims[3] = {0, 0, 0};
    std::vector<std::uint8_t> near;  // per cube, x-major: 1 when a centre in it may be near
    double ligandRadius = 0;         // Å: a sphere up to this radius is judged by its centre; a larger one is near
    bool usable = false;             // false: every sphere is near

    double inverseCell = 1;

    // Whether some atom of a residue in sphere s may lie within the cutoff of a
    // receptor atom. Inline: a pose asks it of every ligand residue.
    bool mayBeNear(const ResidueSphere& s) const {
        if (!usable || !s.usable || !(static_cast<double>(s.radius) <= ligandRadius)) return true;
        const double t[3] = {(static_cast<double>(s.x) - origin[0]) * inverseCell,
                             (static_cast<double>(s.y) - origin[1]) * inverseCell,
                             (static_cast<double>(s.z) - origin[2]) * inverseCell};
        // Beyond the grid lies beyond every marked cube.
        for (int k = 0; k < 3; ++k) {
            if (!(t[k] >= 0 && t[k] < static_cast<double>(dims[k]))) return false;
        }
        const std::size_t at = (static_cast<std::size_t>(t[0]) * static_cast<std::size_t>(dims[1]) +
                                static_cast<std::size_t>(t[1])) * static_cast<std::size_t>(dims[2]) +
                               static_cast<std::size_t>(t[2]);
        return near[at] != 0;
    }
};

// recSpheres are the receptor's residue spheres (each holding every atom of its
// residue); ligandRadius the largest ligand sphere the map is to judge.
ReceptorReach makeReceptorReach(const pdb_values& rec, const SphereSet& recSpheres, float cutoff,
                                double ligandRadius);

}  // namespace ostrel
