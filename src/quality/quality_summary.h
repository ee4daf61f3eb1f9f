#pragma once
// What the quality of a run's poses adds up to: conformations per CAPRI class
// and the classes among the best-ranked ones. Memory stays the same whatever
// the number of conformations.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "quality/quality.h"

namespace ostrel {

// The ranks the summary reports, with a clustering or without.
inline constexpr std::array<std::int32_t, 4> summaryRanks = {1, 5, 10, 100};
// The best clusters whose centres the summary reports.
inline constexpr std::array<std::int32_t, 3> clusterSummaryRanks = {1, 5, 10};

struct RankedPose {
    float energy = 0;
    std::int32_t conf = 0;
    CapriClass capri = CapriClass::incorrect;
};

// Lower energy first, then the lower slot: the order of -top. Without -energy
// every energy is 0 and this is slot order.
bool rankedBefore(const RankedPose& a, const RankedPose& b);

class QualitySummary {
public:
    void add(const RankedPose& pose);
    void merge(const QualitySummary& other);

    std::int64_t count(CapriClass c) const { return counts_[static_cast<std::size_t>(c)]; }
    const ClassCounts& counts() const { return counts_; }
    std::int64_t total() const;
    // The best-ranked poses, at most the largest summary rank, best first.
    std::vector<RankedPose> best() const;

private:
    void keep(const RankedPose& pose);
    ClassCounts counts_{};
    std::vector<RankedPose> best_;  // a heap whose top is the worst kept
};

std::vector<TopClasses> topClasses(const QualitySummary& summary);
// The same at the ranks given (none above the largest summary rank).
std::vector<TopClasses> topClasses(const QualitySummary& summary, const std::vector<std::int32_t>& ranks);
// Classes among poses listed best-ranked first, at summaryRanks.
std::vector<TopClasses> topClassesOf(const std::vector<CapriClass>& ranked);
// The first ranks of each class among poses in any order: ranked by rankedBefore.
FirstRanks firstRanks(std::vector<RankedPose> poses);
// The same of classes listed best-ranked first.
FirstRanks firstRanksOf(const std::vector<CapriClass>& ranked);

// Classes among the best clusters' centres, at clusterSummaryRanks: centres
// holds each cluster's centre class, best cluster first.
std::vector<TopClasses> topCentreClasses(const std::vector<CapriClass>& centres);

}  // namespace ostrel
