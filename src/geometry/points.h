#pragma once
// Points side by side (x, y and z each in one column): copies of chosen atoms,
// placed apart from the structure they come from.
#include <cstdint>
#include <vector>

#include "core/structure.h"

namespace ostrel {

struct PointColumns {
    std::vector<float> x, y, z;  // Å
};

// A placement as one linear map in single precision: a point p as read goes
// near centre + m (p - origin), m row-major. Near, not onto: the placement
// itself rounds otherwise (see placeRigidSpheres for how near).
struct PlacedFrame {
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float origin[3] = {0, 0, 0};  // the structure's centre as read
    float centre[3] = {0, 0, 0};  // the placed centre
};

// The listed atoms of pdb, in list order, into points (resized to match).
inline void gatherPoints(const Structure& pdb, const std::vector<std::int32_t>& atoms, PointColumns& points) {
    points.x.resize(atoms.size()), points.y.resize(atoms.size()), points.z.resize(atoms.size());
    for (std::size_t k = 0; k < atoms.size(); ++k) {
        const std::size_t a = static_cast<std::size_t>(atoms[k]);
        points.x[k] = pdb.x[a], points.y[k] = pdb.y[a], points.z[k] = pdb.z[a];
    }
}

// Atom a of pdb after the points in to, as x y z in double.
inline void appendPoint(std::vector<double>& to, const Structure& pdb, std::size_t a) {
    to.push_back(static_cast<double>(pdb.x[a]));
    to.push_back(static_cast<double>(pdb.y[a]));
    to.push_back(static_cast<double>(pdb.z[a]));
}

}  // namespace ostrel
