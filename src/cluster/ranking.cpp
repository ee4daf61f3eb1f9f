#include "cluster/ranking.h"

#include <algorithm>
#include <numeric>

namespace ostrel {

namespace {

// The lower value of field first (energy or score), ties to the lower conformation number.
template <auto field>
struct Better {
    const std::vector<ClusteredPose>& poses;
    bool operator()(std::int32_t a, std::int32_t b) const {
        const ClusteredPose& pa = poses[static_cast<std::size_t>(a)];
        const ClusteredPose& pb = poses[static_cast<std::size_t>(b)];
        return pa.*field < pb.*field || (pa.*field == pb.*field && pa.conf < pb.conf);
    }
};
using BetterEnergy = Better<&ClusteredPose::energy>;
using BetterScore = Better<&ClusteredPose::score>;

}  // namespace

std::vector<std::int32_t> tiePreference(ClusterMethod method, const std::vector<ClusteredPose>& poses) {
    std::vector<std::int32_t> order(poses.size());
    std::iota(order.begin(), order.end(), 0);
    if (method == ClusterMethod::fcc) {
        std::sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
            return poses[static_cast<std::size_t>(a)].conf > poses[static_cast<std::size_t>(b)].conf;
        });
    } else {
        std::sort(order.begin(), order.end(), BetterEnergy{poses});
    }
    std::vector<std::int32_t> preference(poses.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        preference[static_cast<std::size_t>(order[k])] = static_cast<std::int32_t>(k);
    return preference;
}

ClusterRanking rankingOf(const ClusterSettings& settings, bool withEnergy) {
    if (settings.rankBy != ClusterRanking::byDefault) return settings.rankBy;
    return settings.method == ClusterMethod::fcc && withEnergy ? ClusterRanking::best : ClusterRanking::size;
}

ClusterModel representativeOf(const ClusterSettings& settings, bool withEnergy) {
    if (settings.representative != ClusterModel::byDefault) return settings.representative;
    return settings.method == ClusterMethod::fcc && withEnergy ? ClusterModel::best : ClusterModel::centre;
}

ClusterResult rankClusters(const GreedyClusters& greedy, const std::vector<ClusteredPose>& poses, ClusterMethod method,
                           ClusterRanking ranking, ClusterModel model, bool withEnergy) {
    ClusterResult result;
    result.method = method;
    result.rankedBy = ranking;
    result.model = model;
    result.withEnergy = withEnergy;
    const BetterEnergy better{poses};
    auto confOf = [&](std::int32_t p) { return poses[static_cast<std::size_t>(p)].conf; };
    for (std::size_t c = 0; c < greedy.clusters.size(); ++c) {
        std::vector<std::int32_t> members = greedy.clusters[c];
        std::sort(members.begin() + 1, members.end(), better);
        Cluster cluster;
        cluster.number = static_cast<std::int32_t>(c + 1);
        cluster.centreEnergy = poses[static_cast<std::size_t>(members.front())].energy;
        std::vector<std::int32_t> best = members;
        const std::size_t kept = std::min<std::size_t>(4, best.size());
        std::partial_sort(best.begin(), best.begin() + static_cast<std::ptrdiff_t>(kept), best.end(), better);
        double sum = 0;
        for (std::size_t k = 0; k < kept; ++k)
            sum += static_cast<double>(poses[static_cast<std::size_t>(best[k])].energy);
        cluster.meanEnergyBest4 = sum / static_cast<double>(kept);
        std::int32_t bestMember = best.front();
        cluster.bestEnergy = poses[static_cast<std::size_t>(bestMember)].energy;
        if (ranking == ClusterRanking::score) {
            bestMember = *std::min_element(members.begin(), members.end(), BetterScore{poses});
            cluster.bestScore = poses[static_cast<std::size_t>(bestMember)].score;
        }
        const std::int32_t offered = model == ClusterModel::best ? bestMember : members.front();
        cluster.model = confOf(offered);
        cluster.modelEnergy = poses[static_cast<std::size_t>(offered)].energy;
        for (const std::int32_t m : members) cluster.members.push_back(confOf(m));
        result.clusters.push_back(std::move(cluster));
    }
    std::sort(result.clusters.begin(), result.clusters.end(), [&](const Cluster& a, const Cluster& b) {
        if (ranking == ClusterRanking::energy) {
            if (a.meanEnergyBest4 != b.meanEnergyBest4) return a.meanEnergyBest4 < b.meanEnergyBest4;
        } else if (ranking == ClusterRanking::best) {
            if (a.bestEnergy != b.bestEnergy) return a.bestEnergy < b.bestEnergy;
        } else if (ranking == ClusterRanking::score) {
            if (a.bestScore != b.bestScore) return a.bestScore < b.bestScore;
        } else {
            if (a.size() != b.size()) return a.size() > b.size();
            if (a.centreEnergy != b.centreEnergy) return a.centreEnergy < b.centreEnergy;
        }
        return a.number < b.number;
    });
    for (std::size_t r = 0; r < result.clusters.size(); ++r) result.clusters[r].rank = static_cast<std::int32_t>(r + 1);

    std::vector<std::int32_t> unclustered = greedy.unclustered;
    std::sort(unclustered.begin(), unclustered.end(), better);
    for (const std::int32_t p : unclustered) result.unclustered.push_back(confOf(p));

    // Poses come in conformation order: the per-conformation ranks need no sort.
    result.conformations.reserve(poses.size());
    for (const ClusteredPose& p : poses) result.conformations.push_back(p.conf);
    result.rankOfConformation.assign(poses.size(), 0);
    for (const Cluster& cluster : result.clusters) {
        for (const std::int32_t conf : cluster.members) {
            const auto at = std::lower_bound(result.conformations.begin(), result.conformations.end(), conf);
            result.rankOfConformation[static_cast<std::size_t>(at - result.conformations.begin())] = cluster.rank;
        }
    }
    return result;
}

}  // namespace ostrel
