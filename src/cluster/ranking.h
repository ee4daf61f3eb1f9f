#pragma once
// From the greedy's clusters to the finished result: members in energy order,
// the clusters' energies, and their ranks.
#include <cstdint>
#include <vector>

#include "cluster/greedy.h"
#include "core/run_settings.h"
#include "values/cluster_values.h"

namespace ostrel {

// A clustered pose, by its index in the clustering.
struct ClusteredPose {
    std::int32_t conf = 0;
    float energy = 0;  // 0 without -energy
    double score = 0;  // -score's, lower is better; 0 without it
};

// The preference that breaks a greedy tie of counts: fcc takes the highest
// conformation number (HADDOCK's sort), rmsd the lower energy, then the lower
// conformation (ClusPro).
std::vector<std::int32_t> tiePreference(ClusterMethod method, const std::vector<ClusteredPose>& poses);

// The ranking a method's settings ask for: -rankBy, else the best member's
// energy for fcc when there are energies, else size (on the forty Benchmark 4
// runs, fcc gains most from its best member, rmsd from its size and centre).
ClusterRanking rankingOf(const ClusterSettings& settings, bool withEnergy);
// The pose a cluster offers: -representative, else the best member for fcc
// when there are energies, else the centre.
ClusterModel representativeOf(const ClusterSettings& settings, bool withEnergy);

// size: the larger first, then the lower centre energy, then the cluster
// number; energy: the lower mean of the 4 best members, then the cluster number;
// best: the lower best member's energy, then the cluster number; score: the
// same by score, and the best member (as model) is the one of lowest score.
// poses are the clustering's, in ascending conformation order.
ClusterResult rankClusters(const GreedyClusters& greedy, const std::vector<ClusteredPose>& poses, ClusterMethod method,
                           ClusterRanking ranking, ClusterModel model, bool withEnergy);

}  // namespace ostrel
