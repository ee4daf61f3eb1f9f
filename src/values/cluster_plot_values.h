#pragma once
// What the clusters' picture shows when there is no native to measure
// against: per ranked cluster its members' energies and its size.
#include <cstdint>
#include <string>
#include <vector>

namespace ostrel {

struct ClusterColumn {
    std::int32_t rank = 0;
    std::int32_t size = 0;
    std::vector<float> energies;  // every member's
    float modelEnergy = 0;        // the member that stands for the cluster
};

struct ClusterPlot {
    std::string title;
    std::string scoreName;                // the energy axis: "energy (field 11)", "energy (minus the ZDOCK score)"
    std::string modelNote;                // the legend's words for the marked member
    std::vector<ClusterColumn> clusters;  // rank order, the best first
    std::int32_t allClusters = 0;         // how many the run has (more than shown when cut)
};

}  // namespace ostrel
