#pragma once
// One conformation's interface as its writers take it: the final candidate
// lists, whose residues marked 1 are the interface.
#include <cstdint>

#include "core/structure.h"

namespace ostrel {

struct InterfaceLists {
    const CandidateList& lig;
    std::int32_t nbLig;
    const CandidateList& rec;
    std::int32_t nbRec;
};

}  // namespace ostrel
