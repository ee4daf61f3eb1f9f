#include "cluster/neighbours.h"

#include <cerrno>
#include <new>

#include "core/error.h"

namespace ostrel {

namespace {

void startRows(PoseRows& rows, const std::vector<std::int64_t>& counts) {
    rows.start.assign(counts.size() + 1, 0);
    for (std::size_t p = 0; p < counts.size(); ++p) rows.start[p + 1] = rows.start[p] + counts[p];
    rows.entries.resize(static_cast<std::size_t>(rows.start.back()));
}

}  // namespace

NeighbourGraph neighbourGraph(std::int32_t n, const std::vector<std::vector<NeighbourPair>>& pairs) {
    try {
        const std::size_t size = static_cast<std::size_t>(n);
        std::vector<std::int64_t> near(size, 0), reverse(size, 0);
        for (const std::vector<NeighbourPair>& chunk : pairs) {
            for (const NeighbourPair& p : chunk) {
                if (p.hiNearLo) ++near[static_cast<std::size_t>(p.lo)], ++reverse[static_cast<std::size_t>(p.hi)];
                if (p.loNearHi) ++near[static_cast<std::size_t>(p.hi)], ++reverse[static_cast<std::size_t>(p.lo)];
            }
        }
        NeighbourGraph g;
        startRows(g.neighbours, near);
        startRows(g.reverse, reverse);
        std::vector<std::int64_t> fillNear(g.neighbours.start.begin(), g.neighbours.start.end() - 1);
        std::vector<std::int64_t> fillReverse(g.reverse.start.begin(), g.reverse.start.end() - 1);
        auto add = [](PoseRows& rows, std::vector<std::int64_t>& fill, std::int32_t row, std::int32_t entry) {
            rows.entries[static_cast<std::size_t>(fill[static_cast<std::size_t>(row)]++)] = entry;
        };
        for (const std::vector<NeighbourPair>& chunk : pairs) {
            for (const NeighbourPair& p : chunk) {
                if (p.hiNearLo) add(g.neighbours, fillNear, p.lo, p.hi), add(g.reverse, fillReverse, p.hi, p.lo);
                if (p.loNearHi) add(g.neighbours, fillNear, p.hi, p.lo), add(g.reverse, fillReverse, p.lo, p.hi);
            }
        }
        return g;
    } catch (const std::bad_alloc&) {
        failSystem("malloc", ENOMEM);
    }
}

}  // namespace ostrel
