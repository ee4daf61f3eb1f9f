#pragma once
// The native file matched to the ligand as DockQ matches them: chains paired,
// each pair's residue sequences aligned, then atoms by name within aligned
// residues. Residue numbers play no part.
#include <cstdint>
#include <string>
#include <vector>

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

}  // namespace ostrel
