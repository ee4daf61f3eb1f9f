#pragma once
// The scores table: comment lines that say what every column holds (unit and
// rule), the column names, and one row per counted conformation in slot order.
#include <cstdint>
#include <span>
#include <string>

#include "core/run_settings.h"
#include "score/pose_score.h"
#include "score/score_weights.h"

namespace ostrel {

// "OUT/REC-LIG_scores.tsv"
std::string scoreTableName(const RunSettings& settings);

inline constexpr const char* scoreColumns =
    "conf\tenergy\tcontacts\trec_interface\tlig_interface\tclashes\thbonds\tsalt_bridges\tbsa\tic_cc\tic_cp\t"
    "ic_ca\tic_pp\tic_pa\tic_aa\tnis_a\tnis_c\tnis_p\tprodigy_dg\telec\tvdw\tdesolv\tmj\tscore\n";

struct ScoreHead {
    std::int32_t energyColumn = 0;
    bool zdock = false;
    std::span<const ScoreWeight> weights;
    std::int32_t unknownResidues = 0;  // both molecules
    std::int32_t unknownAtoms = 0;
};

// The comment lines, then the column names.
std::string formatScoreHead(const ScoreHead& head);

// Appends one row; the energy is empty without one.
void formatScoreRow(const PoseScore& s, std::string& out);

}  // namespace ostrel
