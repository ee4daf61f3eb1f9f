#pragma once
// Clustering by the RMSD of the ligand's interface CA atoms between two
// placements, as ClusPro clusters. Both poses are rigid motions of one
// ligand, so the RMSD follows from the two motions and the CA set's mean and
// spread, at a fixed cost per pair, without placing any atom.
#include <array>
#include <cstdint>
#include <vector>

#include "cluster/neighbours.h"
#include "core/structure.h"
#include "geometry/rigid_motion.h"

namespace ostrel {

// The atoms' mean and their second moments about it, in the ligand as read.
struct AtomMoments {
    std::int32_t count = 0;
    std::array<double, 3> mean{};
    std::array<double, 9> spread{};  // (1/n) sum of (p - mean)(p - mean)^T, row-major
};

// Over the given atoms of pdb; all zero for none.
AtomMoments atomMoments(const Structure& pdb, const std::vector<std::int32_t>& atoms);

// The RMSD between the atoms moved by a and by b: with D = ra - rb,
// sqrt(|a(mean) - b(mean)|^2 + trace(D spread D^T)); never below the distance
// between the two moved means. For one pair; the neighbour search forms the
// pose-only parts once per pose.
double poseRmsd(const RigidMotion& a, const RigidMotion& b, const AtomMoments& moments);

// j is a neighbour of i when poseRmsd <= radius (both ways alike). A grid over
// the moved means, cells of the radius, leaves out every pair whose means lie
// farther apart, which the bound above puts beyond the radius. Up to threads
// threads; the graph is the same for any number.
NeighbourGraph rmsdNeighbours(const std::vector<RigidMotion>& motions, const AtomMoments& moments, double radius,
                              int threads);

}  // namespace ostrel
