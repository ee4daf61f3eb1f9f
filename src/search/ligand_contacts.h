#pragma once
// Which ligand residues have an atom within the cutoff of the receptor, by the
// interface search's rule, once the receptor side of the interface is known.
#include <cstdint>
#include <vector>

#include "core/structure.h"
#include "geometry/pose_placement.h"
#include "search/interface_pairs.h"
#include "search/sphere_row.h"
#include "search/spheres.h"

namespace ostrel {

// Buffers reused from one query to the next.
struct LigandContactScratch {
    SphereRow receptor, nearSegment, nearResidue;
    std::vector<BlockBits> blocks;
    std::vector<std::uint8_t> mark;  // per ligand residue, 0 between calls of listLigandContacts
};

// Sets mark[l] (one entry per ligand residue) to 1 for every ligand residue with
// an atom within cutoff (single-precision rule) of an atom of a receptor residue
// of recList; residues marked 1 already are taken as known and not searched,
// the others keep their value. Every receptor residue with such an atom must be
// in recList (the receptor interface). recSpheres and ligSpheres hold every atom
// of their residues (as computeResidueSpheres or placeRigidSpheres give); they
// only let atoms be skipped, and any that cannot be trusted settle nothing.
// With a placement, lig is its placed copy and the atoms of a ligand residue
// are asked for before they are read. candidates, when given, are the only
// ligand residues (in record order) that may have such an atom: the others are
// passed over. recBlocks, when given, are rec's atoms (everyAtomBlocks): the
// candidates' spheres are then tested against four receptor atoms at a time.
// ligRigid, when given with a placement and candidates, are the rigid spheres
// of the ligand as read (the search's): a candidate not yet placed is then
// decided from its atoms moved by the placement's frame where that settles it,
// and placed only where it does not.
void ligandResiduesInContact(const Structure& rec, const SphereSet& recSpheres,
                             const std::vector<std::int32_t>& recList, const Structure& lig,
                             const SphereSet& ligSpheres, float cutoff, std::vector<std::uint8_t>& mark,
                             LigandContactScratch& scratch, PosePlacement* placement = nullptr,
                             const std::vector<std::int32_t>* candidates = nullptr,
                             const ResidueBlocks* recBlocks = nullptr, const RigidSpheres* ligRigid = nullptr);

// Every atom of mol, by residue, four-wide (makeResidueBlocks keeping each).
ResidueBlocks everyAtomBlocks(const Structure& mol);

// Into list, in record order, the ligand residues of a searched pose with an atom
// within cutoff of a receptor atom: recInterface is the pose's receptor
// interface, near its near ligand residues (no other has such an atom), the
// residues placed marks as candidates are those the search found, and
// ligSpheres the search's spheres.
void listLigandContacts(const Structure& rec, const SphereSet& recSpheres,
                        const std::vector<std::int32_t>& recInterface, const Structure& placed,
                        const SphereSet& ligSpheres, const std::vector<std::int32_t>& near, float cutoff,
                        PosePlacement* placement, LigandContactScratch& scratch, std::vector<std::int32_t>& list,
                        const ResidueBlocks* recBlocks = nullptr, const RigidSpheres* ligRigid = nullptr);

}  // namespace ostrel
