#pragma once
// One conformation's interface as its writers take it: the final candidate
// lists, whose residues marked 1 are the interface.
#include <cstdint>

#include "core/struct.h"

namespace ostrel {

struct InterfaceLists {
    const candidate_list& lig;
    std::int32_t nbLig;
    const candidate_list& rec;
    std::int32_t nbRec;
};

}  // namespace ostrel
