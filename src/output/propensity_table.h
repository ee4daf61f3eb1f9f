#pragma once
// The propensity table: what was counted, then one row per residue of both molecules.
#include <cstdint>
#include <string>
#include <vector>

#include "core/structure.h"
#include "values/slot_values.h"

namespace ostrel {

struct PropensityTableHead {
    std::int64_t nbConf = 0;
    // The counted slots lie in these ranges, ascending and apart; a run over
    // one docking file has one, from its lowest to its highest counted slot.
    std::vector<SlotRange> slots;
    float cutoff = 10.0f;           // Å
    std::int32_t energyColumn = 0;  // 0: none
    std::int32_t topN = 0;          // 0: all
    bool hasAuc = false;            // with a native complex
    double receptorAuc = 0, ligandAuc = 0;
    bool zdock = false;  // the energies are minus ZDOCK's scores
};

// One molecule's rows; fraction and nip may be empty (written as empty fields).
struct PropensitySide {
    const char* side;  // "rec" or "lig"
    const std::vector<Residue>& residues;
    const std::vector<std::int64_t>& counts;
    const std::vector<double>& fraction;
    const std::vector<double>& nip;
};

inline constexpr const char* propensityHeader = "side\tchain\tresName\tresSeq\tiCode\tcount\tfraction\tnip\n";

// An ROC AUC with 4 decimals, or "none" for NaN (a class without members, nothing counted).
std::string aucText(double auc);

std::string formatPropensityTable(const PropensityTableHead& head, const PropensitySide& rec,
                                  const PropensitySide& lig);

}  // namespace ostrel
