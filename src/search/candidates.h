#pragma once
// Candidate lists and the view of one molecule that the pruning and the
// contact search work on.
#include <cstdint>
#include <vector>

#include "core/structure.h"
#include "search/distance.h"
#include "search/spheres.h"

namespace ostrel {

// One molecule as the interface code sees it: its atoms and centre, the residue
// records its candidate list points into (where the marks go), and optionally
// the bounding spheres of those residues, which only speed the scans up.
struct MoleculeView {
    const Structure& pdb;
    const Residue* residues;
    const SphereSet* spheres = nullptr;

    const ResidueSphere* sphereOf(const Residue* res) const {
        if (spheres == nullptr || !spheres->usable) return nullptr;
        const ResidueSphere& s = spheres->spheres[static_cast<std::size_t>(res - residues)];
        return s.usable ? &s : nullptr;
    }

    // Whether the spheres may settle distances measured from this point.
    bool canSkipFrom(float x, float y, float z) const {
        return spheres != nullptr && spheres->usable && finitePoint(x, y, z);
    }

    // A list of count entries that still holds every residue, in order.
    bool complete(std::int32_t count) const {
        return spheres != nullptr && spheres->usable && static_cast<std::size_t>(count) == spheres->spheres.size();
    }
};

}  // namespace ostrel
