#pragma once
// A pose's residue pairs at two distances in one walk (the quality's contacts
// and clashes), once the receptor residues that can take part are known: the
// walk over residue spheres of interface_pairs.h, each residue pair asked only
// until its first atom pair under the distance.
#include <cstdint>
#include <span>
#include <vector>

#include "core/structure.h"
#include "geometry/pose_placement.h"
#include "search/contact_index.h"
#include "search/interface_pairs.h"
#include "search/reach_cubes.h"
#include "search/sphere_row.h"
#include "search/spheres.h"

namespace ostrel {

// Buffers reused from one pose to the next.
struct TwoDistanceScratch {
    SphereRow receptor;
    std::vector<BlockBits> blocks;
    std::vector<std::uint8_t> firstKnown, secondKnown;  // per receptor residue, for the ligand residue at hand
    // Without cubes, the receptor residues near the ligand residue at hand side
    // by side: their spheres' centres, the squares of each query's reach and
    // their index, and a bit per near residue not yet paired.
    std::vector<float> x, y, z, firstReach2, secondReach2;
    std::vector<std::int32_t> residue;
    std::vector<std::uint64_t> firstOpen, secondOpen;
};

// Each query's (receptor residue, ligand residue) pairs with an atom pair
// strictly closer than its distance in double precision (the rule
// pairUnder's closerSquaredDouble takes), of the atoms of index (recBlocks:
// the same atoms, makeResidueBlocks) and the ligand atoms of each query's
// mask, sorted and without repeats; the second distance the shorter. cubes,
// when given, makeReachCubes(index, firstDistance, secondDistance), name the
// receptor residues each ligand atom asks (without them, the spheres of those
// near its residue): a run of many poses about a small receptor reuses them. Every receptor residue
// with a pair at the first distance must be in recList, every such ligand
// residue in candidates (when given). recSpheres (one per receptor residue)
// and ligSpheres hold every atom of their residues and must both be usable
// (coordinates bounded); a sphere that is not settles nothing. With a
// placement, lig is its placed copy and the atoms of a ligand residue are
// asked for before they are read.
void residuePairsOfReceptorListTwice(const ContactIndex& index, ReachCubes* cubes, const ResidueBlocks& recBlocks,
                                     const SphereSet& recSpheres, std::span<const std::int32_t> recList,
                                     const Structure& lig, const SphereSet& ligSpheres, const AtomMask& firstMask,
                                     const AtomMask& secondMask, float firstDistance, float secondDistance,
                                     std::vector<ResiduePair>& firstPairs, std::vector<ResiduePair>& secondPairs,
                                     TwoDistanceScratch& scratch, PosePlacement* placement = nullptr,
                                     const std::vector<std::int32_t>* candidates = nullptr);

}  // namespace ostrel
