#pragma once
// Interface detection for one conformation: the direct search through the
// receptor index where pruning cannot matter, the pruning path where it can.
#include <cstdint>
#include <string>
#include <vector>

#include "core/structure.h"
#include "search/contact_index.h"
#include "search/contact_search.h"
#include "search/distance.h"
#include "search/pruning.h"
#include "search/receptor_reach.h"
#include "values/interface_values.h"

namespace ostrel {

// Per-worker storage reused from one conformation to the next.
struct InterfaceWork {
    std::vector<Residue> recResidues;  // this worker's copy of the receptor residues: its marks
    CandidateList recCandidates, ligCandidates;
    std::int32_t recCandidateCount = 0, ligCandidateCount = 0;
    SphereSet ligSpheres;               // of the placed ligand, tight: for the pruning path
    SphereSet ligRigidSpheres;          // moved with the ligand: for the direct search
    PointColumns ligCentres;            // the placed copies of the atoms they move with
    std::vector<std::int32_t> ligNear;  // the ligand residues the receptor's map lets near ...
    bool ligNearKnown = false;          // ... when the last search asked it
    // Which of the two holds this conformation's placed ligand.
    enum class Placed { none, tight, rigid } placed = Placed::none;
    std::vector<double> distances;
    SearchScratch search;
    std::vector<FirstContact> first;
    FirstContactScratch firstScratch;
    std::int64_t prunedConformations = 0;  // conformations that took the pruning path
    std::string ligText, recText;
};

InterfaceWork makeInterfaceWork(const Structure& pdbR);

// The final lists of the last search, as the writers take them.
inline InterfaceLists interfaceLists(const InterfaceWork& work) {
    return {work.ligCandidates, work.ligCandidateCount, work.recCandidates, work.recCandidateCount};
}

// Residue spheres of the ligand as placed for the last search, each holding every
// atom of its residue, as that search left them; null when it made none. Where
// the search knew its near ligand residues (nearLigandResidues), the spheres of
// the others may be left unusable.
const SphereSet* placedLigandSpheres(const InterfaceWork& work);

// The ligand residues that, in the last search's pose, may have an atom within
// the cutoff of a receptor atom, in record order: no other has one. Null when
// the search did not find out.
const std::vector<std::int32_t>* nearLigandResidues(const InterfaceWork& work);

// What the fast search needs, made once per run and shared read-only: the
// receptor's contact index (with its spheres), a box around the receptor's
// atoms, and the ligand's central atoms.
struct InterfaceIndex {
    ContactIndex contacts;
    std::vector<std::int32_t> ligCentral;
    RigidSpheres ligRigid;
    ReceptorReach reach;  // for the rigid spheres of the ligand
    double recLo[3] = {0, 0, 0}, recHi[3] = {0, 0, 0};
    bool recBounded = false;  // every receptor atom finite and within boundedCoordinate of the origin
};

// threads: how many may build it; the index is the same for any count.
// Without reachMap the receptor's reach map is left out (every ligand residue
// is then near): it pays for itself only over many poses.
InterfaceIndex makeInterfaceIndex(const Structure& pdbR, const Structure& pdbL, float cutoff = 10.0f, int threads = 1,
                                  bool reachMap = true);
// The reach map added to an index made without it, for the same structures and cutoff.
void addReachMap(InterfaceIndex& index, const Structure& pdbR, float cutoff, int threads);

// Half-width of the band (cutoff - band, cutoff] in which an atom pair that
// pruning separates may lie, for two molecules inside a box of this diameter (Å).
double pruningBand(float cutoff, double diameter);

// Fills both lists with every residue, prunes them in alternating passes and
// clears the marks of what is left. Without an index every scan is literal.
void pruneCandidates(const Structure& pdbR, const InterfaceIndex* index, Structure& pdbL, InterfaceWork& work,
                     float cutoff);

// Marks the interface in work.recResidues and pdbL.residues and leaves in the
// two lists of work (at least) every marked residue, in record order. With an
// index, the direct search over all residues decides wherever pruning cannot
// change the result, and the pruning path runs elsewhere; without one, the
// pruning path with every scan literal. With an index, pdbL must be a rigid
// placement of the ligand the index was made from, as placeLigand or placeRigid
// gives: the direct search moves that ligand's residue spheres instead of
// measuring them.
void findInterface(const Structure& pdbR, const InterfaceIndex* index, Structure& pdbL, InterfaceWork& work,
                   float cutoff);

// The same for a conformation started in placement (of the ligand the index was
// made from): the search asks for the atoms it reads, the centre atoms of the
// residues and the residues that come near the receptor (every atom on the
// pruning path), and marks placement.placed().
void findInterface(const Structure& pdbR, const InterfaceIndex& index, PosePlacement& placement, InterfaceWork& work,
                   float cutoff);

}  // namespace ostrel
