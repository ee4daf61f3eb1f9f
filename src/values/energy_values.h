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

// What a title adds for a run over the best topN: " (the 50 best by field 11)",
// " (the 50 best by ZDOCK score)"; empty for a run over all.
inline std::string bestByText(std::int32_t topN, std::int32_t energyColumn, bool zdock) {
    if (topN <= 0) return {};
    return " (the " + std::to_string(topN) + " best by " +
           (zdock ? std::string("ZDOCK score") : "field " + std::to_string(energyColumn)) + ")";
}

}  // namespace ostrel
