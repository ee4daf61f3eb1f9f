#pragma once
// How the tables' "# energy column:" line names where the energies come from.
#include <cstdint>
#include <string>

namespace ostrel {

// A -zdock run's energies are minus ZDOCK's scores: no column of a docking file.
inline constexpr const char* zdockEnergyColumn = "none (the energies are minus the ZDOCK scores)";

// "11", "none", or zdockEnergyColumn.
inline std::string energyColumnText(std::int32_t energyColumn, bool zdock) {
    if (energyColumn > 0) return std::to_string(energyColumn);
    return zdock ? zdockEnergyColumn : "none";
}

}  // namespace ostrel
