#pragma once
// Interface detection: candidate pruning, the contact search and the interface files.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "search/spheres.h"
#include "core/struct.h"

namespace ostrel {

// Candidate list: references to residues of one molecule, entries 0 .. count - 1 valid.
using candidate_list = std::vector<residue*>;

// Single precision, (dx² + dy²) + dz² added in that order.
inline float atomDistance(float dx, float dy, float dz) { return std::sqrt((dx * dx + dy * dy) + dz * dz); }

// One molecule as the interface code sees it: its atoms and centre, the residue
// records its candidate list points into (where the marks go), and optionally
// the bounding spheres of those residues, which only speed the scans up.
struct MoleculeView {
    const pdb_values& pdb;
    const residue* residues;
    const SphereSet* spheres = nullptr;

    const ResidueSphere* sphereOf(const residue* res) const {
        if (spheres == nullptr || !spheres->usable) return nullptr;
        const ResidueSphere& s = spheres->spheres[static_cast<std::size_t>(res - residues)];
        return s.usable ? &s : nullptr;
    }

    // Whether the spheres may settle distances measured from this point.
    bool canSkipFrom(float x, float y, float z) const {
        return spheres != nullptr && spheres->usable && finitePoint(x, y, z);
    }

    // A list of count entries that still holds every residue, in order.
    bool complete(std::int32_t count) const {
        return spheres != nullptr && spheres->usable && static_cast<std::size_t>(count) == spheres->spheres.size();
    }
};

// Drops from list 1 (molecule m1) every residue whose atoms all lie inside a ball
// that keeps them at least cutoff from every atom of list 2 (molecule m2, whose
// centre is used). Retained residues keep their order; the marks of all entries
// of list 1 are cleared. scratch, when given, holds distances between the scans.
void getCandidatesForP1(const MoleculeView& m1, const MoleculeView& m2, candidate_list& t_candid1,
                        const candidate_list& t_candid2, std::int32_t& nbCand1, std::int32_t nbCand2, float cutoff,
                        std::vector<double>* scratch = nullptr);

// Buffers of the contact search, reused from one conformation to the next.
struct SearchScratch {
    std::vector<float> x, y, z, reach;
    std::vector<std::int32_t> position, near;
};

// The contact search over the final candidate lists: marks each receptor residue
// with an atom within cutoff of a ligand candidate atom, and its first partner:
// the earliest ligand candidate within cutoff of its lowest-numbered such atom.
// Without spheres it is the literal nested scan.
void searchContacts(const MoleculeView& rec, const MoleculeView& lig, const candidate_list& candR,
                    std::int32_t nbCandR, const candidate_list& candL, std::int32_t nbCandL, float cutoff,
                    SearchScratch& scratch);

// Per-worker storage reused from one conformation to the next.
struct InterfaceWork {
    std::vector<residue> recResidues;  // this worker's copy of the receptor residues: its marks
    candidate_list t_candidateR, t_candidateL;
    std::int32_t nbCandR = 0, nbCandL = 0;
    SphereSet ligSpheres;
    std::vector<double> distances;
    SearchScratch search;
    std::string ligText, recText;
};

InterfaceWork makeInterfaceWork(const pdb_values& pdbR);

// What the shortcuts need, made once per run and shared read-only: the
// receptor's spheres and the ligand's central atoms.
struct InterfaceIndex {
    SphereSet recSpheres;
    std::vector<std::int32_t> ligCentral;
};

InterfaceIndex makeInterfaceIndex(const pdb_values& pdbR, const pdb_values& pdbL);

// Fills both lists with every residue, prunes them in alternating passes and
// clears the marks of what is left. Without an index every scan is literal.
void pruneCandidates(const pdb_values& pdbR, const InterfaceIndex* index, pdb_values& pdbL, InterfaceWork& work,
                     float cutoff);

// Prunes, searches and leaves the marks in work.recResidues and pdbL.residues;
// the final lists stay in work.
void findInterface(const pdb_values& pdbR, const InterfaceIndex* index, pdb_values& pdbL, InterfaceWork& work,
                   float cutoff);

}  // namespace ostrel
