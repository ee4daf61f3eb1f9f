#pragma once
// The contact search over the candidate lists left by the pruning.
#include <cstdint>
#include <vector>

#include "search/candidates.h"

namespace ostrel {

// Buffers of the contact search, reused from one conformation to the next.
struct SearchScratch {
    std::vector<float> x, y, z, reach;
    std::vector<std::int32_t> position, near;
};

// Marks each receptor residue with an atom within cutoff of a ligand candidate
// atom, and its first partner: the earliest ligand candidate within cutoff of its
// lowest-numbered such atom. Without spheres it is the literal nested scan.
void searchContacts(const MoleculeView& rec, const MoleculeView& lig, const CandidateList& candR,
                    std::int32_t recCandidateCount, const CandidateList& candL, std::int32_t ligCandidateCount,
                    float cutoff, SearchScratch& scratch);

}  // namespace ostrel
