/*
 * Checks rocAuc in three ways: against small cases with known areas, on inputs where the area has
 * no value, and against a slow count over pairs on random data. The count shares no code with
 * rocAuc, so agreement between them is independent evidence.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "quality/native_interface.h"

namespace ostrel {
namespace {

// The definition itself: over every (positive, negative) pair, 1 when the positive
// scores higher, 1/2 on a tie.
double pairwiseAuc(const std::vector<double>& score, const std::vector<std::uint8_t>& positive) {
    double wins = 0, pairs = 0;
    for (std::size_t p = 0; p < score.size(); ++p) {
        if (positive[p] == 0) continue;
        for (std::size_t n = 0; n < score.size(); ++n) {
            if (positive[n] != 0) continue;
            pairs += 1;
            wins += score[p] > score[n] ? 1.0 : score[p] == score[n] ? 0.5 : 0.0;
        }
    }
    // Needs at least one positive and one negative, or this is 0 / 0.
    return wins / pairs;
}

// The 0.875 cases have positives 0.3 and 1.0 against negatives 0.0 and 0.3: three wins and one
// tie, 3.5 / 4.
TEST(RocAuc, KnownCases) {
    struct Case {
        const char* name;
        std::vector<double> score;
        std::vector<std::uint8_t> positive;
        double auc;
    } cases[] = {
        {"perfect", {0.1, 0.2, 0.8, 0.9}, {0, 0, 1, 1}, 1.0},
        {"reversed", {0.9, 0.8, 0.2, 0.1}, {0, 0, 1, 1}, 0.0},
        {"all tied", {0.5, 0.5, 0.5}, {1, 0, 0}, 0.5},
        {"one tie across the classes", {0.0, 0.3, 0.3, 1.0}, {0, 1, 0, 1}, 0.875},
        {"file order does not matter", {1.0, 0.3, 0.0, 0.3}, {1, 0, 0, 1}, 0.875},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(rocAuc(c.score, c.positive), c.auc);
    }
}

TEST(RocAuc, UndefinedIsNaN) {
    EXPECT_TRUE(std::isnan(rocAuc({0.1, 0.2}, {1, 1})));  // no negatives
    EXPECT_TRUE(std::isnan(rocAuc({0.1, 0.2}, {0, 0})));  // no positives
    EXPECT_TRUE(std::isnan(rocAuc({}, {})));
    EXPECT_TRUE(std::isnan(rocAuc({0.1, 0.2}, {1, 0, 0})));  // sizes differ
    EXPECT_TRUE(std::isnan(rocAuc({0.1, std::nan("")}, {1, 0})));
}

TEST(RocAuc, EqualsThePairwiseCountOnRandomScoresWithTies) {
    // The fixed seed repeats the same 200 rounds on every run, so a failing round can be
    // reproduced.
    std::mt19937 random(14);
    for (int round = 0; round < 200; ++round) {
        const std::size_t n = 2 + random() % 60;
        std::vector<double> score(n);
        std::vector<std::uint8_t> positive(n);
        for (std::size_t i = 0; i < n; ++i) {
            score[i] = static_cast<double>(random() % 7) / 6;  // few levels: many ties
            positive[i] = static_cast<std::uint8_t>(random() % 3 == 0);
        }
        // Forces one member of each class, since the random labels may all be equal; n is at least
        // 2, so both indices exist.
        positive[0] = 1, positive[1] = 0;
        SCOPED_TRACE(round);
        EXPECT_NEAR(rocAuc(score, positive), pairwiseAuc(score, positive), 1e-12);
    }
}

}  // namespace
}  // namespace ostrel
