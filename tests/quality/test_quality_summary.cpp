#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "quality/quality_summary.h"

namespace ostrel {
namespace {

// The best ranks are the lowest energies, ties to the lower slot, and do not
// depend on how the poses were shared among workers.
TEST(QualitySummary, TopRanksDoNotDependOnTheWorkers) {
    std::mt19937 rng(5);
    std::vector<RankedPose> poses;
    for (std::int32_t conf = 1; conf <= 1000; ++conf) {
        const float energy = float(std::uniform_int_distribution<int>(-40, 0)(rng));  // many ties
        poses.push_back({energy, conf, static_cast<CapriClass>(conf % 4)});
    }
    std::vector<RankedPose> expected = poses;
    std::sort(expected.begin(), expected.end(), rankedBefore);
    expected.resize(100);

    for (const int workers : {1, 3, 16}) {
        SCOPED_TRACE(workers);
        std::vector<QualitySummary> parts(static_cast<std::size_t>(workers));
        std::vector<RankedPose> shuffled = poses;
        std::shuffle(shuffled.begin(), shuffled.end(), rng);
        for (std::size_t i = 0; i < shuffled.size(); ++i) parts[i % parts.size()].add(shuffled[i]);
        QualitySummary all;
        for (const QualitySummary& part : parts) all.merge(part);
        EXPECT_EQ(all.total(), 1000);
        EXPECT_EQ(all.count(CapriClass::high), 250);
        const std::vector<RankedPose> best = all.best();
        ASSERT_EQ(best.size(), expected.size());
        for (std::size_t i = 0; i < best.size(); ++i) EXPECT_EQ(best[i].conf, expected[i].conf);
    }
}

TEST(QualitySummary, TopClassesCountTheBestRanks) {
    QualitySummary summary;
    // Slot order (all energies 0): classes high, incorrect, medium, then acceptable.
    summary.add({0, 4, CapriClass::acceptable});
    summary.add({0, 2, CapriClass::incorrect});
    summary.add({0, 1, CapriClass::high});
    summary.add({0, 3, CapriClass::medium});
    const std::vector<TopClasses> tops = topClasses(summary);
    ASSERT_EQ(tops.size(), 4u);
    EXPECT_EQ(tops[0].rank, 1);
    EXPECT_EQ(tops[0].considered, 1);
    EXPECT_EQ(tops[0].best, CapriClass::high);
    EXPECT_EQ(tops[1].rank, 5);
    EXPECT_EQ(tops[1].considered, 4);
    EXPECT_EQ(tops[2].considered, 4);
    EXPECT_EQ(tops[2].counts, (std::array<std::int32_t, 4>{1, 1, 1, 1}));
    EXPECT_EQ(tops[3].rank, 100);

    QualitySummary worse;
    worse.add({-5, 9, CapriClass::incorrect});
    worse.add({-1, 8, CapriClass::acceptable});
    const std::vector<TopClasses> ranked = topClasses(worse);
    EXPECT_EQ(ranked[0].best, CapriClass::incorrect);
    EXPECT_EQ(ranked[1].best, CapriClass::acceptable);

    const std::vector<TopClasses> none = topClasses(QualitySummary{});
    EXPECT_EQ(none[0].considered, 0);
    EXPECT_FALSE(none[0].best.has_value());
}

// The ranks asked for, and the best clusters' centres at 1, 5 and 10.
TEST(QualitySummary, TopClassesAtOtherRanksAndOfCentres) {
    QualitySummary summary;
    for (std::int32_t conf = 1; conf <= 7; ++conf) {
        summary.add({static_cast<float>(-conf), conf, conf == 3 ? CapriClass::high : CapriClass::incorrect});
    }
    const std::vector<TopClasses> tops = topClasses(summary, {1, 5, 10, 100});
    ASSERT_EQ(tops.size(), 4u);
    EXPECT_EQ(tops[0].best, CapriClass::incorrect);  // conformation 7, the lowest energy
    EXPECT_EQ(tops[1].rank, 5);
    EXPECT_EQ(tops[1].considered, 5);
    EXPECT_EQ(tops[1].counts, (std::array<std::int32_t, 4>{4, 0, 0, 1}));
    EXPECT_EQ(tops[2].considered, 7);

    const std::vector<TopClasses> centres =
        topCentreClasses({CapriClass::acceptable, CapriClass::incorrect, CapriClass::incorrect, CapriClass::incorrect,
                          CapriClass::incorrect, CapriClass::medium});
    ASSERT_EQ(centres.size(), 3u);
    EXPECT_EQ(centres[0].best, CapriClass::acceptable);
    EXPECT_EQ(centres[1].considered, 5);
    EXPECT_EQ(centres[1].best, CapriClass::acceptable);  // the medium centre is 6th
    EXPECT_EQ(centres[2].considered, 6);
    EXPECT_EQ(centres[2].best, CapriClass::medium);
}

// The first rank of each class or better, over every pose whatever its rank:
// a high pose is also the first medium one; a class never met has none.
TEST(QualitySummary, FirstRanksOfEachClassOrBetter) {
    struct Case {
        std::vector<CapriClass> ranked;
        FirstRanks first;
    } cases[] = {
        {{}, {}},
        {{CapriClass::incorrect, CapriClass::acceptable, CapriClass::incorrect, CapriClass::high}, {2, 4, 4}},
        {{CapriClass::medium, CapriClass::high, CapriClass::acceptable}, {1, 1, 2}},
        {{CapriClass::incorrect, CapriClass::incorrect}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(firstRanksOf(c.ranked), c.first);

    // Poses in any order are ranked first: lower energy, then the lower slot,
    // far past the 100 the summary keeps.
    std::vector<RankedPose> poses;
    for (std::int32_t conf = 1; conf <= 300; ++conf) {
        const CapriClass c = conf == 7   ? CapriClass::medium
                             : conf == 8 ? CapriClass::acceptable
                                         : CapriClass::incorrect;
        poses.push_back({static_cast<float>(conf % 2 == 0 ? conf : 1000 + conf), conf, c});
    }
    // Even slots first (150 of them, 8 the 4th); 7 is the 154th.
    EXPECT_EQ(firstRanks(poses), (FirstRanks{4, 154, std::nullopt}));
}

}  // namespace
}  // namespace ostrel
