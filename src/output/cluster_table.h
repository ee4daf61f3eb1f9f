#pragma once
// The cluster table: comment lines on the method and its parameters, then one
// row per cluster in rank order and, for fcc, a last row of the poses left over.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/run_settings.h"
#include "values/cluster_values.h"
#include "values/quality_values.h"

namespace ostrel {

// "OUT/REC-LIG_clusters.tsv"
std::string clusterTableName(const RunSettings& settings);

struct ClusterTableHead {
    ClusterSettings settings;       // the method and its parameters
    std::int32_t energyColumn = 0;  // 0: no energies
    float cutoff = 10.0f;           // Å, rmsd: what makes a ligand residue part of the interface
    std::int32_t caAtoms = 0;       // rmsd: the CA atoms the RMSD runs over
    bool everyCa = false;           // rmsd: no residue came within the cutoff, every CA taken
    bool zdock = false;             // the energies are minus ZDOCK's scores
};

inline constexpr const char* clusterColumns =
    "rank\tcluster\tsize\tcentre\tcentre_energy\tmean_energy_best4\tmembers\n";
// When the best member ranks or stands for the clusters (ClusterResult::showsModel).
inline constexpr const char* clusterModelColumns =
    "rank\tcluster\tsize\tcentre\tcentre_energy\tmean_energy_best4\tbest_energy\tmodel\tmembers\n";
// Ranked by score: the best member is the one of lowest score.
inline constexpr const char* clusterScoreColumns =
    "rank\tcluster\tsize\tcentre\tcentre_energy\tmean_energy_best4\tbest_score\tmodel\tmembers\n";

// How the clusters were ranked: "energy (mean of the 4 best members)", "size".
std::string clusterRankingText(const ClusterResult& result);
// The pose each cluster offers: "the centre", "the best member by energy ...".
std::string clusterModelText(const ClusterResult& result);

// quality, with -native: per cluster in rank order, the measures of its model
// (its centre, or its best member), in four last columns.
std::string formatClusterTable(const ClusterTableHead& head, const ClusterResult& result,
                               const std::vector<std::optional<PoseQuality>>* quality = nullptr);

}  // namespace ostrel
