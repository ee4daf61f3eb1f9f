#pragma once
// A clustering's finished result: the clusters in rank order and, per
// clustered conformation, the rank of its cluster. What the cluster table and
// the models are written from, and what other outputs can be handed after
// the clustering (a pose's cluster, the classes of the best clusters' centres).
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/run_settings.h"

namespace ostrel {

struct Cluster {
    std::int32_t rank = 0;    // 1 the best
    std::int32_t number = 0;  // the order in which the greedy formed it, from 1
    // Conformation numbers: the centre first, then the others, best energy first
    // (ties to the lower number).
    std::vector<std::int32_t> members;
    float centreEnergy = 0;      // the -energy field of the centre
    double meanEnergyBest4 = 0;  // mean energy of the 4 best members (all when fewer)
    float bestEnergy = 0;        // the best member's energy
    double bestScore = 0;        // ranked by score: the lowest score of a member
    std::int32_t model = 0;      // the conformation that stands for the cluster: the centre or the best member
    float modelEnergy = 0;

    std::int32_t centre() const { return members.front(); }
    std::int32_t size() const { return static_cast<std::int32_t>(members.size()); }
};

struct ClusterResult {
    ClusterMethod method = ClusterMethod::none;
    ClusterRanking rankedBy = ClusterRanking::size;  // as applied: size, energy, best or score
    ClusterModel model = ClusterModel::centre;       // as applied: centre or best
    bool withEnergy = false;                         // energies come from -energy
    std::vector<Cluster> clusters;                   // rank order
    std::vector<std::int32_t> unclustered;           // conformation numbers, best energy first
    // Every clustered conformation, ascending, and its cluster's rank (0: unclustered).
    std::vector<std::int32_t> conformations;
    std::vector<std::int32_t> rankOfConformation;

    // The table and the summary name the model and the best energy only when
    // either is asked for: the centre's tables stay as they were.
    bool showsModel() const {
        return model == ClusterModel::best || rankedBy == ClusterRanking::best || rankedBy == ClusterRanking::score;
    }

    // The rank of conf's cluster; none when conf is unclustered or was not clustered.
    std::optional<std::int32_t> rankOf(std::int32_t conf) const {
        const auto at = std::lower_bound(conformations.begin(), conformations.end(), conf);
        if (at == conformations.end() || *at != conf) return std::nullopt;
        const std::int32_t rank = rankOfConformation[static_cast<std::size_t>(at - conformations.begin())];
        return rank > 0 ? std::optional<std::int32_t>(rank) : std::nullopt;
    }
};

}  // namespace ostrel
