#pragma once
// A pose's residue contacts as the quality measures count them: the
// (receptor residue, ligand residue) pairs with a heavy-atom pair closer than
// 5 Å (one location per atom, hydrogens left out, strictly below 25 Å² in
// double precision from the stored coordinates). Clustering by common
// contacts and contact maps over poses take them from here.
#include <cstdint>
#include <span>
#include <vector>

#include "contacts/near_grid.h"
#include "core/structure.h"
#include "search/contact_index.h"
#include "search/interface_pairs.h"
#include "search/spheres.h"

namespace ostrel {

inline constexpr float poseContactDistance = 5.0f;  // Å

// Made once per run, shared read-only by the workers.
struct PoseContactsReference {
    ContactIndex index;       // the receptor's counted atoms, cells sized for 5 Å
    AtomMask recMask;         // the receptor's counted atoms
    AtomMask ligMask;         // the ligand's counted atoms
    ResidueBlocks recBlocks;  // the receptor's counted atoms by residue, four-wide
    NearResidues near;        // which ligand atoms of a pose need asking
    // Every receptor residue with a contact is in the pose's interface found at
    // the run's cutoff (interfaceHoldsContacts): the interface marks may cull.
    bool interfaceHolds = false;
};

// interfaceCutoff: the cutoff at which the run's interface search marks the
// poses it hands over; 0 when the poses come without those marks.
PoseContactsReference makePoseContactsReference(const Structure& rec, const Structure& lig, float interfaceCutoff = 0);

// Whether the interface search at cutoff marks, in every pose of lig about
// rec, each receptor residue that has a contact (an atom pair closer than distance).
bool interfaceHoldsContacts(const Structure& rec, const Structure& lig, float cutoff,
                            float distance = poseContactDistance);

// A worker's buffers.
struct PoseContactsWork {
    std::vector<LigandAtom> asked;
    PointColumns representatives;
    ContactScratch scratch;
    ReceptorListScratch near;
};

// The contacts of placed (a placement of the ligand the reference was made
// from), sorted, without repeats. With a placement, placed is its copy, and the
// atoms read are asked for first.
void poseContacts(const PoseContactsReference& ref, const Structure& placed, PoseContactsWork& work,
                  std::vector<ResiduePair>& pairs, PosePlacement* placement = nullptr);

// The same contacts, of a pose of the ligand about rec (the receptor the
// reference was made from) whose interface search marked recInterface (its
// receptor residues, ascending) and left ligSpheres (null: none; each sphere
// holding every atom of its residue). With ref.interfaceHolds only the
// ligand residues near those receptor residues are asked. With a placement,
// placed is its copy and the atoms read are asked for first; ligNear, when
// given, are the only ligand residues that may have an atom within the
// interface's cutoff of the receptor (which, with ref.interfaceHolds, is more
// than 5 Å).
void poseContacts(const PoseContactsReference& ref, const Structure& rec, const Structure& placed,
                  std::span<const std::int32_t> recInterface, const SphereSet* ligSpheres, PoseContactsWork& work,
                  std::vector<ResiduePair>& pairs, PosePlacement* placement = nullptr,
                  const std::vector<std::int32_t>* ligNear = nullptr);

}  // namespace ostrel
