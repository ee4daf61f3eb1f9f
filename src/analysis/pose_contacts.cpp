/*
 * Finds a pose's residue contacts in two steps: a map of the receptor's surroundings picks the
 * ligand atoms worth asking about, then the exact index decides on those alone.
 */
#include "analysis/pose_contacts.h"

#include "analysis/atom_locations.h"

namespace ostrel {

PoseContactsReference makePoseContactsReference(const pdb_values& rec, const pdb_values& lig) {
    PoseContactsReference ref;
    const AtomMask recMask = heavyAtomsOneLocation(rec);
    ref.ligMask = heavyAtomsOneLocation(lig);
    ref.index = makeContactIndex(rec, poseContactDistance, &recMask);
    ref.near = makeNearResidues(rec, recMask, lig, ref.ligMask, static_cast<double>(poseContactDistance));
    return ref;
}

void poseContacts(const PoseContactsReference& ref, const pdb_values& placed, PoseContactsWork& work,
                  std::vector<ResiduePair>& pairs, PosePlacement* placement) {
    // Must come first: it fills work.asked and, with a placement, has those atoms placed before
    // the query reads them.
    nearLigandAtoms(ref.near, placed, ref.ligMask, work.asked, placement, &work.representatives);
    residuePairsOfAtoms(ref.index, placed, {poseContactDistance, ContactRule::closerSquaredDouble}, work.asked, pairs,
                        work.scratch);
}

}  // namespace ostrel
