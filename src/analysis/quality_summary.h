#pragma once
// What the quality of a run's poses adds up to: conformations per CAPRI class
// and the classes among the best-ranked ones. Memory stays the same whatever
// the number of conformations.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "analysis/quality.h"

namespace ostrel {

// ROC AUC of the propensity fraction against each molecule's native interface.
struct ProteinAucs {
    double receptor = 0;
    double ligand = 0;
};

// The ranks the summary reports: the top 1, 10 and 100.
inline constexpr std::array<std::int32_t, 3> summaryRanks = {1, 10, 100};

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
    std::int64_t total() const;
    // The best-ranked poses, at most the largest summary rank, best first.
    std::vector<RankedPose> best() const;

private:
    void keep(const RankedPose& pose);
    std::array<std::int64_t, 4> counts_{};
    std::vector<RankedPose> best_;  // a heap whose top is the worst kept
};

// Classes among the best n of a summary.
struct TopClasses {
    std::int32_t rank = 0;
    std::int32_t considered = 0;  // n, or fewer when fewer poses were counted
    std::array<std::int32_t, 4> counts{};
    std::optional<CapriClass> best;
};

std::vector<TopClasses> topClasses(const QualitySummary& summary);

}  // namespace ostrel
