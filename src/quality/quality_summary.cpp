/*
 * Tallies poses by CAPRI class and answers which classes the best-ranked ones hold. Each pose
 * added is counted and then offered to a bounded heap; merging another summary adds its counts and
 * offers its kept poses the same way. The free functions reduce ranked poses to a list of classes,
 * best first, from which they read the classes within given top ranks or the first rank at which a
 * class is reached.
 */
#include "quality/quality_summary.h"

#include <algorithm>

namespace ostrel {

namespace {
// The last summary rank must be the largest: it sets how many poses the heap holds, and a larger
// rank listed earlier would be answered from too few.
constexpr std::size_t kept = static_cast<std::size_t>(summaryRanks.back());
}

bool rankedBefore(const RankedPose& a, const RankedPose& b) {
    return a.energy < b.energy || (a.energy == b.energy && a.conf < b.conf);
}

void QualitySummary::keep(const RankedPose& pose) {
    if (best_.size() < kept) {
        best_.push_back(pose);
        std::push_heap(best_.begin(), best_.end(), rankedBefore);
    } else if (rankedBefore(pose, best_.front())) {
        // The front is the worst pose kept; pop_heap moves it to the back, where the better
        // newcomer replaces it.
        std::pop_heap(best_.begin(), best_.end(), rankedBefore);
        best_.back() = pose;
        std::push_heap(best_.begin(), best_.end(), rankedBefore);
    }
}

void QualitySummary::add(const RankedPose& pose) {
    ++counts_[static_cast<std::size_t>(pose.capri)];
    keep(pose);
}

void QualitySummary::merge(const QualitySummary& other) {
    // Every slot is counted once and conf breaks every tie, so the poses kept
    // do not depend on which worker saw them.
    for (std::size_t c = 0; c < counts_.size(); ++c) counts_[c] += other.counts_[c];
    // These go through keep, not add, since their classes are already in the counts summed above.
    for (const RankedPose& pose : other.best_) keep(pose);
}

std::int64_t QualitySummary::total() const {
    std::int64_t n = 0;
    for (const std::int64_t c : counts_) n += c;
    return n;
}

std::vector<RankedPose> QualitySummary::best() const {
    std::vector<RankedPose> sorted = best_;
    std::sort(sorted.begin(), sorted.end(), rankedBefore);
    return sorted;
}

namespace {

// ranked: classes best-ranked first.
std::vector<TopClasses> topsOf(const std::vector<CapriClass>& ranked, const std::vector<std::int32_t>& ranks) {
    std::vector<TopClasses> tops;
    for (const std::int32_t rank : ranks) {
        TopClasses top;
        top.rank = rank;
        // With 3 poses, rank 5 considers 3, so the loop below stays in range.
        top.considered = static_cast<std::int32_t>(std::min(ranked.size(), static_cast<std::size_t>(rank)));
        for (std::int32_t i = 0; i < top.considered; ++i) {
            const CapriClass c = ranked[static_cast<std::size_t>(i)];
            ++top.counts[static_cast<std::size_t>(c)];
            if (!top.best || c > *top.best) top.best = c;
        }
        tops.push_back(top);
    }
    return tops;
}

}  // namespace

std::vector<TopClasses> topClasses(const QualitySummary& summary) {
    return topClasses(summary, std::vector<std::int32_t>(summaryRanks.begin(), summaryRanks.end()));
}

std::vector<TopClasses> topClasses(const QualitySummary& summary, const std::vector<std::int32_t>& ranks) {
    std::vector<CapriClass> ranked;
    for (const RankedPose& pose : summary.best()) ranked.push_back(pose.capri);
    return topsOf(ranked, ranks);
}

std::vector<TopClasses> topClassesOf(const std::vector<CapriClass>& ranked) {
    return topsOf(ranked, std::vector<std::int32_t>(summaryRanks.begin(), summaryRanks.end()));
}

FirstRanks firstRanks(std::vector<RankedPose> poses) {
    std::sort(poses.begin(), poses.end(), rankedBefore);
    std::vector<CapriClass> ranked;
    ranked.reserve(poses.size());
    for (const RankedPose& pose : poses) ranked.push_back(pose.capri);
    return firstRanksOf(ranked);
}

FirstRanks firstRanksOf(const std::vector<CapriClass>& ranked) {
    FirstRanks first;
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        for (std::size_t c = 0; c < first.size(); ++c) {
            // Slot c takes the 1-based rank of the first class whose value exceeds c; values 0, 2,
            // 1 give slot 0 rank 2.
            if (!first[c] && static_cast<std::size_t>(ranked[i]) > c) first[c] = static_cast<std::int64_t>(i) + 1;
        }
    }
    return first;
}

std::vector<TopClasses> topCentreClasses(const std::vector<CapriClass>& centres) {
    return topsOf(centres, std::vector<std::int32_t>(clusterSummaryRanks.begin(), clusterSummaryRanks.end()));
}

}  // namespace ostrel
