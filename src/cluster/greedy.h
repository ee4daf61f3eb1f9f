#pragma once
// The greedy clustering both methods share: the pose with the most neighbours
// not yet in a cluster becomes a centre, and it and those neighbours form a
// cluster; again, until the best count falls below a least count.
#include <cstdint>
#include <vector>

#include "cluster/neighbours.h"

namespace ostrel {

struct GreedyClusters {
    // Pose indices per cluster in the order formed: the centre first, then its
    // neighbours that were left, in the graph's order.
    std::vector<std::vector<std::int32_t>> clusters;
    std::vector<std::int32_t> unclustered;  // ascending
};

// preference[p] breaks a tie of counts: the lower value becomes the centre
// (each pose's value distinct). leastCount 0 clusters every pose.
GreedyClusters greedyClusters(const NeighbourGraph& graph, const std::vector<std::int32_t>& preference,
                              std::int32_t leastCount);

}  // namespace ostrel
