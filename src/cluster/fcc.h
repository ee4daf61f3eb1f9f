#pragma once
// Clustering by the fraction of common contacts (FCC), as HADDOCK clusters.
#include <cstdint>
#include <span>
#include <vector>

#include "cluster/neighbours.h"
#include "search/contact_index.h"

namespace ostrel {

// The contact sets of the clustered poses, one row each, every row sorted
// without repeats (as poseContacts gives them).
struct ContactSets {
    std::vector<std::int64_t> start{0};  // pose p's contacts are pairs[start[p], start[p + 1])
    std::vector<ResiduePair> pairs;

    std::int32_t size() const { return static_cast<std::int32_t>(start.size()) - 1; }
    std::span<const ResiduePair> of(std::int32_t p) const {
        const std::size_t b = static_cast<std::size_t>(start[static_cast<std::size_t>(p)]);
        const std::size_t e = static_cast<std::size_t>(start[static_cast<std::size_t>(p) + 1]);
        return {pairs.data() + b, e - b};
    }
    void add(std::span<const ResiduePair> contacts) {
        pairs.insert(pairs.end(), contacts.begin(), contacts.end());
        start.push_back(static_cast<std::int64_t>(pairs.size()));
    }
};

// FCC(i -> j) = |Ci and Cj| x (1 / |Ci|), the reciprocal first, as HADDOCK
// computes it, so that a pair at the cutoff falls on the same side; 0 for a
// pose without contacts.
inline double fccOf(std::int64_t common, std::int64_t size) {
    return size > 0 ? static_cast<double>(common) * (1.0 / static_cast<double>(size)) : 0.0;
}

// j is a neighbour of i when FCC(i -> j) >= cutoff and FCC(j -> i) >= cutoff x
// strictness. Every pair sharing a contact is found through an index from
// contact to poses, so the cost follows the real overlaps; the pairs of
// disjoint poses are never looked at. Up to threads threads; the graph is the
// same for any number.
NeighbourGraph fccNeighbours(const ContactSets& sets, double cutoff, double strictness, int threads);

}  // namespace ostrel
