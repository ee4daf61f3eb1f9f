#pragma once
// Candidate pruning.
#include <cstdint>
#include <vector>

#include "search/candidates.h"

namespace ostrel {

// Prunes list 1 (molecule m1) against list 2 (molecule m2, whose centre is used):
// drops every residue whose atoms all lie inside a ball that keeps them at least
// cutoff from every atom of list 2. Retained residues keep their order; the marks
// of all entries of list 1 are cleared. scratch, when given, holds distances
// between the scans.
void getCandidatesForP1(const MoleculeView& m1, const MoleculeView& m2, CandidateList& t_candid1,
                        const CandidateList& t_candid2, std::int32_t& nbCand1, std::int32_t nbCand2, float cutoff,
                        std::vector<double>* scratch = nullptr);

}  // namespace ostrel
