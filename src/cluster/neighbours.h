#pragma once
// Who counts as whose neighbour among the clustered poses (indices 0 .. n-1),
// as the greedy clustering takes it. Every pair that is a neighbour either way
// is kept once in the row of each of its poses, with the way it holds: the
// rows of the poses above a pose ("upper", found by the neighbour search) and
// those below it (the same pairs turned about), four bytes a pair each.
#include <cstdint>
#include <span>
#include <vector>

namespace ostrel {

// An entry: the other pose's index and two marks.
inline constexpr std::uint32_t entryIsNeighbour = 1u << 31;  // the other pose is a neighbour of the row's
inline constexpr std::uint32_t rowIsNeighbour = 1u << 30;    // the row's pose is a neighbour of the other
inline constexpr std::uint32_t entryPose = rowIsNeighbour - 1;
inline constexpr std::int64_t maxPoses = std::int64_t{entryPose} + 1;

struct PoseRows {
    std::vector<std::int64_t> start{0};  // row p is entries [start[p], start[p + 1])
    std::vector<std::uint32_t> entries;

    std::int32_t rows() const { return static_cast<std::int32_t>(start.size()) - 1; }
    std::span<const std::uint32_t> row(std::int32_t p) const {
        const std::size_t b = static_cast<std::size_t>(start[static_cast<std::size_t>(p)]);
        const std::size_t e = static_cast<std::size_t>(start[static_cast<std::size_t>(p) + 1]);
        return {entries.data() + b, e - b};
    }
};

struct NeighbourGraph {
    PoseRows upper;  // row p: the poses above p that form a pair with it, in the order found
    PoseRows lower;  // row p: those below it, ascending
};

// What a chunk of the neighbour search found: the upper rows of its poses, in order.
struct UpperRows {
    std::vector<std::int64_t> length;  // per pose of the chunk
    std::vector<std::uint32_t> entries;
    void add(std::int32_t other, bool otherIsNeighbour, bool rowIsNeighbourOfOther) {
        entries.push_back(static_cast<std::uint32_t>(other) | (otherIsNeighbour ? entryIsNeighbour : 0u) |
                          (rowIsNeighbourOfOther ? rowIsNeighbour : 0u));
    }
};

// The graph of n poses from the chunks' upper rows, chunk after chunk; each
// chunk is released as soon as it is copied.
NeighbourGraph neighbourGraph(std::int32_t n, std::vector<UpperRows>& chunks);

// Calls f(q) for every neighbour q of p.
template <typename F>
void forEachNeighbour(const NeighbourGraph& g, std::int32_t p, F&& f) {
    for (const PoseRows* rows : {&g.lower, &g.upper}) {
        for (const std::uint32_t e : rows->row(p)) {
            if ((e & entryIsNeighbour) != 0) f(static_cast<std::int32_t>(e & entryPose));
        }
    }
}

// Calls f(q) for every pose q that has p as a neighbour.
template <typename F>
void forEachHolder(const NeighbourGraph& g, std::int32_t p, F&& f) {
    for (const PoseRows* rows : {&g.lower, &g.upper}) {
        for (const std::uint32_t e : rows->row(p)) {
            if ((e & rowIsNeighbour) != 0) f(static_cast<std::int32_t>(e & entryPose));
        }
    }
}

// The neighbours of p, sorted.
std::vector<std::int32_t> neighboursOf(const NeighbourGraph& g, std::int32_t p);

}  // namespace ostrel
