#pragma once
// Bounding spheres of residues. They only let the interface code skip atoms whose
// exact single-precision tests are already known; every decision that counts is
// still taken by those tests.
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/structure.h"
#include "geometry/points.h"

namespace ostrel {

struct ResidueSphere {
    float x = 0, y = 0, z = 0;  // Å
    float radius = 0;           // covers every atom of the residue
    bool usable = false;        // false: no atoms, or an atom that is not finite
};

inline bool finitePoint(float x, float y, float z) { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

// Runs of this many consecutive residues, close in space along the chain, get a
// sphere of their own: one test can then settle a whole run.
inline constexpr std::size_t segmentSize = 8;

struct SphereSet {
    std::vector<ResidueSphere> spheres;   // by residue index
    std::vector<ResidueSphere> segments;  // segment g covers residues g*segmentSize ...; holds every atom of them
    bool usable = false;                  // false: coordinates so large that squared distances could overflow
    // When the last to write spheres made only those of a list (placeRigidSpheres):
    // the list, every other sphere being unusable, so the next list clears only these.
    std::vector<std::int32_t> listed;
    bool onlyListed = false;
};

// Tight spheres, for a structure that stays where it is (the receptor); its
// segments are centred on their residues, not on the first of them.
void computeResidueSpheres(const Structure& pdb, SphereSet& set);

// For a structure placed anew for every conformation: per residue, the atom
// nearest the middle of the residue as read, chosen once ...
std::vector<std::int32_t> centralAtoms(const Structure& pdb);
// ... and then spheres about those atoms of each placed copy, in one pass.
void computePlacedSpheres(const Structure& placed, const std::vector<std::int32_t>& central, SphereSet& set);

// Single-precision sphere tests: their own rounding is a few units of 2^-24, far
// inside these margins. Two spheres whose centres lie farther apart than
// sphereReach(cutoff) plus their radii, each enlarged by the margin, hold no
// pair of points within cutoff.
inline constexpr float sphereMargin = 1e-5f;
inline float sphereReach(float cutoff) { return (cutoff + sphereMargin) * (1 + sphereMargin); }

// Spheres side by side for four-wide tests, padded to a multiple of eight: a
// sphere that settles nothing has an infinite radius, the padding a NaN centre,
// which no test accepts.
struct SphereColumns {
    std::vector<float> x, y, z, radius;
};
SphereColumns columnsOf(const std::vector<ResidueSphere>& spheres);

// For a structure placed anew for every conformation by the rigid motion of the
// pose placement, spheres that need no pass over the atoms: about each residue's
// central atom, with the radius measured once on the structure as read ...
struct RigidSpheres {
    std::vector<std::int32_t> central;  // per residue, -1 without atoms
    PointColumns centres;  // per residue, its central atom as read (0 without atoms); then 0s to a multiple of 4
    SphereSet read;        // about the central atoms of the structure as read
    std::vector<std::int32_t> anchor;  // per segment, the residue whose central atom is its centre; -1 none
    double extent = 0;                 // Å, no atom as read lies farther from the structure's centre
    bool usable = false;
};
RigidSpheres rigidSpheres(const Structure& pdb);
// ... moved with the placed central atoms and widened for the placement's roundings:
// from the placed copies of rigid.centres (placedCentres, in the same order, or
// as frameCentres gives them) and the placed structure's centre. With listed,
// only the spheres of the listed residues are made, every other residue's is
// left unusable (the segments are all made) ...
void placeRigidSpheres(const PointColumns& placedCentres, float centerX, float centerY, float centerZ,
                       const RigidSpheres& rigid, SphereSet& set, const std::vector<std::int32_t>* listed = nullptr);
// (rigid.centres moved by a placement's frame, in single precision: near the
// placed copies, without placing them; padded like rigid.centres) ...
void frameCentres(const PlacedFrame& frame, const RigidSpheres& rigid, PointColumns& centres);
// ... or from a placed copy whose every atom is placed.
void placeRigidSpheres(const Structure& placed, const RigidSpheres& rigid, SphereSet& set);
// At least the radius of every residue sphere placeRigidSpheres gives for a
// placement whose centre lies within 10^4 Å of the origin (infinity when the
// spheres are not usable).
double largestRigidRadius(const RigidSpheres& rigid);
// How far an atom moved by a placement's frame (as frameCentres moves the
// centres) may lie from the same atom placed, for a placed centre (cx, cy, cz);
// infinity where placeRigidSpheres would make no usable spheres.
double frameWidening(const RigidSpheres& rigid, float cx, float cy, float cz);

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

inline constexpr double shrink = 1 / (1 - relativeMargin);
inline constexpr double grow = (1 + relativeMargin) / (1 - relativeMargin);
inline constexpr double shrinkHigh = 1 / (1 + relativeMargin);

// Every atom within reach of the centre is farther than t: (d - reach) less the
// margins exceeds t. A NaN t is never certain.
inline bool beyond(double d2, double reach, double t) {
    const double k = (t + absoluteMargin) * shrink + reach * grow;
    return k < 0 || d2 > k * k;
}

// Every atom within reach is at most t away.
inline bool within(double d2, double reach, double t) {
    const double k = (t - absoluteMargin) * shrinkHigh - reach;
    return k >= 0 && d2 <= k * k;
}

// Every atom within reach is nearer than t.
inline bool nearer(double d2, double reach, double t) {
    const double k = (t - absoluteMargin) * shrinkHigh - reach;
    return k > 0 && d2 < k * k;
}

// A squared distance that settles nothing: every comparison with it is false.
inline constexpr double unknown = std::numeric_limits<double>::quiet_NaN();

// Least and greatest distance an atom within reach can have.
inline double least(double d2, double reach) {
    const double d = std::sqrt(d2);
    return d * (1 - relativeMargin) - reach * (1 + relativeMargin) - absoluteMargin;
}
inline double greatest(double d2, double reach) {
    return (std::sqrt(d2) + reach) * (1 + relativeMargin) + absoluteMargin;
}

// least(d2, reach) > best, without the root unless it is needed.
inline bool leastExceeds(double d2, double reach, double best) {
    const double k = best + reach * (1 + relativeMargin) + absoluteMargin;
    return k < 0 || d2 * ((1 - relativeMargin) * (1 - relativeMargin)) > k * k;
}

// greatest(d2, reach) < best, likewise.
inline bool greatestBelow(double d2, double reach, double best) {
    const double k = (best - absoluteMargin) / (1 + relativeMargin) - reach;
    return k > 0 && d2 < k * k;
}
}  // namespace bounds

}  // namespace ostrel
