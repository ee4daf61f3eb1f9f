/*
 * Picks cluster centres from a priority queue whose entries are not updated in place. When a
 * cluster takes its poses, forEachHolder finds the free poses that counted them as neighbours;
 * their counts fall and new entries are pushed beside the old ones. The taken marks and the
 * current counts then tell a live entry from an outdated one as it is popped.
 */
#include "cluster/greedy.h"

#include <cerrno>
#include <new>
#include <queue>

#include "core/error.h"

namespace ostrel {

namespace {

// A pose as it stood when pushed; count may since have fallen.
struct Candidate {
    std::int32_t count = 0;
    std::int32_t preference = 0;
    std::int32_t pose = 0;
};

// The priority queue's order: the top is the most neighbours, then the lowest preference.
bool lowerPriority(const Candidate& a, const Candidate& b) {
    return a.count < b.count || (a.count == b.count && a.preference > b.preference);
}

}  // namespace

// In a chain 0-1-2-3 of mutual neighbours with preferences 0 to 3, the counts are 1 2 2 1: pose 1
// wins the tie and takes 0 and 2, and pose 3 falls to 0. It stays unclustered with leastCount 1
// and forms a cluster alone with 0.
GreedyClusters greedyClusters(const NeighbourGraph& graph, const std::vector<std::int32_t>& preference,
                              std::int32_t leastCount) {
    try {
        const std::int32_t n = graph.upper.rows();
        const std::size_t size = static_cast<std::size_t>(n);
        std::vector<std::int32_t> count(size);
        std::vector<std::uint8_t> taken(size, 0);
        std::vector<std::int32_t> stamp(size, -1);  // the round that last changed a pose's count
        std::vector<Candidate> heap;
        heap.reserve(size);
        for (std::int32_t p = 0; p < n; ++p) {
            std::int32_t& c = count[static_cast<std::size_t>(p)];
            c = 0;
            forEachNeighbour(graph, p, [&](std::int32_t) { ++c; });
            heap.push_back({count[static_cast<std::size_t>(p)], preference[static_cast<std::size_t>(p)], p});
        }
        std::priority_queue<Candidate, std::vector<Candidate>, decltype(&lowerPriority)> queue(lowerPriority,
                                                                                               std::move(heap));
        GreedyClusters result;
        std::vector<std::int32_t> changed;
        for (std::int32_t round = 0; !queue.empty(); ++round) {
            const Candidate top = queue.top();
            queue.pop();
            const std::size_t c = static_cast<std::size_t>(top.pose);
            // An entry left from before the pose was taken or its count fell.
            if (taken[c] != 0 || top.count != count[c]) continue;
            // The first live entry has the highest count of the free poses, so no other can reach
            // leastCount either.
            if (top.count < leastCount) break;
            std::vector<std::int32_t> members{top.pose};
            taken[c] = 1;
            // All members are marked before any count is lowered, so the loop below passes over
            // them.
            forEachNeighbour(graph, top.pose, [&](std::int32_t q) {
                if (taken[static_cast<std::size_t>(q)] != 0) return;
                taken[static_cast<std::size_t>(q)] = 1;
                members.push_back(q);
            });
            changed.clear();
            for (const std::int32_t m : members) {
                forEachHolder(graph, m, [&](std::int32_t p) {
                    const std::size_t pi = static_cast<std::size_t>(p);
                    if (taken[pi] != 0) return;
                    --count[pi];
                    if (stamp[pi] != round) stamp[pi] = round, changed.push_back(p);
                });
            }
            // Pushed once the round's counts are final; an entry pushed after each decrement could
            // be outdated at once.
            for (const std::int32_t p : changed) {
                queue.push({count[static_cast<std::size_t>(p)], preference[static_cast<std::size_t>(p)], p});
            }
            result.clusters.push_back(std::move(members));
        }
        for (std::int32_t p = 0; p < n; ++p) {
            if (taken[static_cast<std::size_t>(p)] == 0) result.unclustered.push_back(p);
        }
        return result;
    } catch (const std::bad_alloc&) {
        failSystem("malloc", ENOMEM);
    }
}

}  // namespace ostrel
