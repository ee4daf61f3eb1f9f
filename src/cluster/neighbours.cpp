/*
 * Joins the chunks' upper rows into one array, then derives the lower rows from it by a counting
 * sort on the other pose. The chunks must come in pose order and hold one length per pose, empty
 * rows included.
 */
#include "cluster/neighbours.h"

#include <algorithm>
#include <cerrno>
#include <new>

#include "core/error.h"

namespace ostrel {

NeighbourGraph neighbourGraph(std::int32_t n, std::vector<UpperRows>& chunks) {
    try {
        const std::size_t size = static_cast<std::size_t>(n);
        NeighbourGraph g;
        std::size_t total = 0;
        for (const UpperRows& c : chunks) total += c.entries.size();
        g.upper.start.reserve(size + 1);
        g.upper.entries.reserve(total);
        for (UpperRows& c : chunks) {
            // Lengths become running starts: 2, 0, 3 give 0, 2, 2, 5.
            for (const std::int64_t length : c.length) g.upper.start.push_back(g.upper.start.back() + length);
            g.upper.entries.insert(g.upper.entries.end(), c.entries.begin(), c.entries.end());
            c = UpperRows();
        }
        if (g.upper.start.size() != size + 1) fail("internal error: the neighbour rows do not cover the poses\n");

        // The same pairs from the other pose, the two marks swapped.
        std::vector<std::int64_t> count(size + 1, 0);
        for (const std::uint32_t e : g.upper.entries) ++count[(e & entryPose) + 1];
        for (std::size_t p = 0; p < size; ++p) count[p + 1] += count[p];
        // Copied now, because count becomes the write position of each row below.
        g.lower.start = count;
        g.lower.entries.resize(total);
        for (std::int32_t p = 0; p < n; ++p) {
            for (const std::uint32_t e : g.upper.row(p)) {
                // Rows are read in ascending p, which leaves each lower row ascending. If row 2
                // marks 5 as its neighbour, row 5 receives 2 with rowIsNeighbour.
                const std::uint32_t swapped = static_cast<std::uint32_t>(p) |
                                              ((e & rowIsNeighbour) != 0 ? entryIsNeighbour : 0u) |
                                              ((e & entryIsNeighbour) != 0 ? rowIsNeighbour : 0u);
                g.lower.entries[static_cast<std::size_t>(count[e & entryPose]++)] = swapped;
            }
        }
        return g;
    } catch (const std::bad_alloc&) {
        failSystem("malloc", ENOMEM);
    }
}

// Sorted here because an upper row keeps the order in which its pairs were found.
std::vector<std::int32_t> neighboursOf(const NeighbourGraph& g, std::int32_t p) {
    std::vector<std::int32_t> out;
    forEachNeighbour(g, p, [&](std::int32_t q) { out.push_back(q); });
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace ostrel
