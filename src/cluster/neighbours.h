#pragma once
// Who counts as whose neighbour among the clustered poses (indices 0 .. n-1),
// as the greedy clustering takes it: each pose's neighbours and, for the
// counts to follow as poses are taken, the poses each one is a neighbour of.
#include <cstdint>
#include <span>
#include <vector>

namespace ostrel {

// Rows of pose indices, one row per pose.
struct PoseRows {
    std::vector<std::int64_t> start{0};  // row p is entries [start[p], start[p + 1])
    std::vector<std::int32_t> entries;

    std::int32_t rows() const { return static_cast<std::int32_t>(start.size()) - 1; }
    std::span<const std::int32_t> row(std::int32_t p) const {
        const std::size_t b = static_cast<std::size_t>(start[static_cast<std::size_t>(p)]);
        const std::size_t e = static_cast<std::size_t>(start[static_cast<std::size_t>(p) + 1]);
        return {entries.data() + b, e - b};
    }
};

struct NeighbourGraph {
    PoseRows neighbours;  // row p: the neighbours of p
    PoseRows reverse;     // row p: the poses that have p as a neighbour
};

// Two poses lo < hi and which way each is the other's neighbour.
struct NeighbourPair {
    std::int32_t lo = 0, hi = 0;
    bool hiNearLo = false;  // hi is a neighbour of lo
    bool loNearHi = false;  // lo is a neighbour of hi
};

// The graph of n poses from pairs found in any order, each pair once; the
// rows list the pairs' poses in the order the pairs are given.
NeighbourGraph neighbourGraph(std::int32_t n, const std::vector<std::vector<NeighbourPair>>& pairs);

}  // namespace ostrel
