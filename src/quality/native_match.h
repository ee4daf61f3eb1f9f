#pragma once
// The native file matched to the ligand as DockQ matches them: chains paired,
// each pair's residue sequences aligned, then atoms by name within aligned
// residues. Residue numbers play no part.
#include <cstdint>
#include <string>
#include <vector>

#include "quality/sequence_alignment.h"
#include "core/structure.h"
#include "search/contact_index.h"
#include "values/quality_values.h"

namespace ostrel {

struct NativeMatch {
    std::vector<std::int32_t> partner;   // per ligand atom: its native atom, -1 without
    std::vector<ChainAlignment> chains;  // the ligand's chains, in file order
    std::int32_t ligandAtoms = 0;        // atoms of the ligand's mask
    std::int32_t matchedAtoms = 0;       // those with a partner
};

// Chains pair by letter when the native has every chain letter of the ligand;
// otherwise a ligand and a native of one chain each pair those two; otherwise
// the error names the chains of both files. Only atoms of the masks match, each
// native atom with at most one ligand atom. More than allowedMismatches aligned
// residue pairs with different names in one chain is an error naming the chain
// and the first mismatches. Errors have status 1 and name nativeName.
NativeMatch matchNative(const Structure& lig, const AtomMask& ligAtoms, const std::string& ligName,
                        const Structure& native, const AtomMask& nativeAtoms, const std::string& nativeName,
                        std::int32_t allowedMismatches);

// The residue indices of one chain (chainName), in file order.
std::vector<std::int32_t> residuesOfChain(const Structure& pdb, const std::string& chain);
// Their one-letter codes.
std::string sequenceOf(const Structure& pdb, const std::vector<std::int32_t>& residues);

// What the messages of one structure's matching say.
struct MatchSide {
    const char* what;  // "ligand", "receptor"
    const std::string& nativeName;
    std::int32_t allowedMismatches;
    bool* exceeded = nullptr;  // when given: set past allowedMismatches instead of failing
};

// Atoms of mol's residues molRes paired by name with those of the native
// residues they align with (as matchNative pairs them), into partner; counts
// chain.mismatches, and fails as matchNative does past side.allowedMismatches.
// Returns the atoms matched.
std::int32_t matchAlignedAtoms(const Structure& mol, const AtomMask& molAtoms, const std::vector<std::int32_t>& molRes,
                               const Structure& native, const AtomMask& nativeAtoms,
                               const std::vector<std::int32_t>& nativeRes, const Alignment& alignment,
                               const MatchSide& side, ChainAlignment& chain, std::vector<std::int32_t>& partner);

}  // namespace ostrel
