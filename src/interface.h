#pragma once
// Interface detection: candidate pruning, the contact search and the interface files.
#include <cstdint>
#include <string>
#include <vector>

#include "struct.h"

namespace ostrel {

// Candidate list: references to residues of one molecule, entries 0 .. count - 1 valid.
using candidate_list = std::vector<residue*>;

// Single precision, (dx² + dy²) + dz² added in that order.
inline float atomDistance(float dx, float dy, float dz) {
    return __builtin_sqrtf((dx * dx + dy * dy) + dz * dz);
}

// Drops from list 1 (atoms in pdb1) every residue whose atoms all lie inside a ball
// that keeps them at least cutoff from every atom of list 2 (atoms and centre in
// pdb2). Retained residues keep their order; marks of all entries of list 1 are cleared.
void getCandidatesForP1(const pdb_values& pdb1, const pdb_values& pdb2, candidate_list& t_candid1,
                        const candidate_list& t_candid2, std::int32_t& nbCand1, std::int32_t nbCand2,
                        float cutoff);

// The literal contact search over the final candidate lists: marks receptor
// residues within cutoff of a ligand candidate, and each one's first partner.
void searchContacts(const pdb_values& pdbR, const pdb_values& pdbL, const candidate_list& candR,
                    std::int32_t nbCandR, const candidate_list& candL, std::int32_t nbCandL, float cutoff);

// Per-worker storage reused from one conformation to the next.
struct InterfaceWork {
    std::vector<residue> recResidues;  // this worker's copy of the receptor residues: its marks
    candidate_list t_candidateR, t_candidateL;
    std::int32_t nbCandR = 0, nbCandL = 0;
    std::string ligText, recText;
};

InterfaceWork makeInterfaceWork(const pdb_values& pdbR);

// Prunes, searches and leaves the marks in work.recResidues and pdbL.residues;
// the final lists stay in work.
void findInterface(const pdb_values& pdbR, pdb_values& pdbL, InterfaceWork& work, float cutoff);

// "OUT/R-L_lig_N_dockinter.txt" and "OUT/R-L_rec_N_dockinter.txt"
std::string interfaceFileName(const RunSettings& settings, const char* side, std::int32_t numConf);

// The lines of the marked residues of a final list: "%s %s %c\n".
void formatInterface(const candidate_list& cand, std::int32_t nbCand, std::string& out);

// The table form: one row per listed residue, tab-separated.
inline constexpr const char* tableHeader = "conf\tside\tchain\tresName\tresSeq\tiCode\n";
std::string tableFileName(const RunSettings& settings);
void formatTableRows(std::int32_t numConf, const char* side, const candidate_list& cand, std::int32_t nbCand,
                     std::string& out);

// Finds the interface of conformation numConf and writes both files, the ligand's first.
void getInterface(const pdb_values& pdbR, pdb_values& pdbL, std::int32_t numConf, const RunSettings& settings,
                  InterfaceWork& work);

}  // namespace ostrel
