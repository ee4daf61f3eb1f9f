#pragma once
// Bounding spheres of residues. They only let the interface code skip atoms whose
// exact single-precision tests are already known; every decision that counts is
// still taken by those tests.
#include <cmath>
#include <vector>

#include "struct.h"

namespace ostrel {

struct ResidueSphere {
    float x = 0, y = 0, z = 0;  // Å
    float radius = 0;           // covers every atom of the residue
    bool usable = false;        // false: no atoms, or an atom that is not finite
};

struct SphereSet {
    std::vector<ResidueSphere> spheres;  // by residue index
    bool usable = false;  // false: coordinates so large that squared distances could overflow
};

void computeResidueSpheres(const pdb_values& pdb, SphereSet& set);

// Bounds on the single-precision distance between a point and any atom of a
// residue, from the exact distance d to the sphere's centre (given squared).
// A single-precision distance lies within 4 units of the last place (2^-24 each)
// of the exact distance between the same float points; the margins are far wider.
namespace bounds {
inline constexpr double relativeMargin = 1e-6;
inline constexpr double absoluteMargin = 1e-9;

inline double squaredDistance(const ResidueSphere& s, float px, float py, float pz) {
    const double dx = static_cast<double>(s.x) - static_cast<double>(px);
    const double dy = static_cast<double>(s.y) - static_cast<double>(py);
    const double dz = static_cast<double>(s.z) - static_cast<double>(pz);
    return dx * dx + dy * dy + dz * dz;
}

// Every atom within reach of the centre is farther than t: (d - reach) less the
// margins exceeds t. A NaN t is never certain.
inline bool beyond(double d2, double reach, double t) {
    const double k = (t + absoluteMargin + reach * (1 + relativeMargin)) / (1 - relativeMargin);
    return k < 0 || d2 > k * k;
}

// Every atom within reach is at most t away.
inline bool within(double d2, double reach, double t) {
    const double k = (t - absoluteMargin) / (1 + relativeMargin) - reach;
    return k >= 0 && d2 <= k * k;
}

// Every atom within reach is nearer than t.
inline bool nearer(double d2, double reach, double t) {
    const double k = (t - absoluteMargin) / (1 + relativeMargin) - reach;
    return k > 0 && d2 < k * k;
}

// Least and greatest distance an atom within reach can have.
inline double least(double d2, double reach) {
    const double d = std::sqrt(d2);
    return d * (1 - relativeMargin) - reach * (1 + relativeMargin) - absoluteMargin;
}
inline double greatest(double d2, double reach) { return (std::sqrt(d2) + reach) * (1 + relativeMargin) + absoluteMargin; }
}  // namespace bounds

}  // namespace ostrel
