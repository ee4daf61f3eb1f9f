#pragma once
// Success over a set of runs: how soon each ranking of a run's poses reaches a
// pose of each CAPRI class, read from the per-pose rows of its quality table.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "values/quality_values.h"

namespace ostrel {

// The rankings, in the order of the table's columns.
enum class SuccessRanking : std::uint8_t { energy, score, cluster };
inline constexpr std::array<const char*, 3> successRankingNames = {"energy", "score", "cluster"};
// The ranks whose best class a case reports (100 by energy only) and the ranks counted over cases.
inline constexpr std::array<std::size_t, 4> successTopRanks = {1, 5, 10, 100};
inline constexpr std::array<std::size_t, 3> successCountRanks = {1, 5, 10};

// One ranking of one run.
struct RankingSuccess {
    FirstRanks first;                               // acceptable or better, medium or better, high
    std::array<std::optional<CapriClass>, 4> best;  // at successTopRanks; none when nothing is ranked
};

struct CaseSuccess {
    std::string name;   // the quality table's file name without "_quality.tsv"
    std::string label;  // its class label, empty when it has none
    std::int64_t conformations = 0;
    // None when the run has no such ranking (no score column, no clustering).
    std::array<std::optional<RankingSuccess>, 3> rankings;
};

// Reads a REC-LIG_quality.tsv; without a score column, the score column of the
// REC-LIG_scores.tsv beside it (-score), when there is one (poses it lacks rank
// last); and, when it has a cluster column, the
// REC-LIG_clusters.tsv beside it (clusters in rank order, each by the pose in
// its model column, or its centre in tables without one). By energy and by
// score lower is better, ties in slot order; without energies, slot order.
CaseSuccess readCaseSuccess(const std::string& qualityPath);

// The quality tables named: files as they are, and every *_quality.tsv of a
// folder, by name.
std::vector<std::string> qualityTables(const std::vector<std::string>& paths);

// Labels cases by a table whose first column is the case and whose header names
// a "class" column; returns how many cases it labels.
std::size_t labelCases(const std::string& classesPath, std::vector<CaseSuccess>& cases);

// Cases with an acceptable or better pose among the first K (successCountRanks),
// per ranking; none for a ranking that no case of the set has.
struct SetSuccess {
    std::string set;  // "all", or a class label
    std::int64_t cases = 0;
    std::array<std::optional<std::array<std::int64_t, 3>>, 3> hits;
};

// Over all cases, then per class label in the order labels first appear.
std::vector<SetSuccess> countSuccess(const std::vector<CaseSuccess>& cases);

}  // namespace ostrel
