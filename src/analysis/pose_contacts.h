#pragma once
// A pose's residue contacts as the quality measures count them: the
// (receptor residue, ligand residue) pairs with a heavy-atom pair closer than
// 5 Å (one location per atom, hydrogens left out, strictly below 25 Å² in
// double precision from the stored coordinates). Clustering by common
// contacts and contact maps over poses take them from here.
#include <vector>

#include "analysis/near_grid.h"
#include "core/struct.h"
#include "search/contact_index.h"

namespace ostrel {

inline constexpr float poseContactDistance = 5.0f;  // Å

// Made once per run, shared read-only by the workers.
struct PoseContactsReference {
    ContactIndex index;  // the receptor's counted atoms, cells sized for 5 Å
    AtomMask ligMask;    // the ligand's counted atoms
    NearResidues near;   // which ligand atoms of a pose need asking
};

PoseContactsReference makePoseContactsReference(const pdb_values& rec, const pdb_values& lig);

// A worker's buffers.
struct PoseContactsWork {
    std::vector<LigandAtom> asked;
    PointColumns representatives;
    ContactScratch scratch;
};

// The contacts of placed (a placement of the ligand the reference was made
// from), sorted, without repeats. With a placement, placed is its copy, and the
// atoms read are asked for first.
void poseContacts(const PoseContactsReference& ref, const pdb_values& placed, PoseContactsWork& work,
                  std::vector<ResiduePair>& pairs, PosePlacement* placement = nullptr);

}  // namespace ostrel
