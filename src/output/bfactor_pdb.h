#pragma once
// A structure's ATOM lines with a per-atom value where viewers colour by it.
#include <string>
#include <vector>

#include "core/structure.h"

namespace ostrel {

// Each line as read with occupancy 1.00 in columns 55-60 and the value (%6.2f)
// in the temperature-factor columns 61-66; columns 1-54 and 67 on are kept.
// Lines are at least 54 columns long (the PDB reader refuses shorter ones).
std::string formatBfactorPDB(const std::vector<std::string>& atomLines, const std::vector<double>& atomValue);

// The structure as mmCIF (data block blockName) with the value in B_iso_or_equiv:
// the copy for names that do not fit PDB columns.
std::string formatBfactorMmcif(const Structure& pdb, const std::vector<double>& atomValue,
                               const std::string& blockName);

}  // namespace ostrel
