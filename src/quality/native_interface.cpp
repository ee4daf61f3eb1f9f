/*
 * Rates a per-residue score by sorting it once and counting ranks, without tracing a curve.
 */
#include "quality/native_interface.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace ostrel {

double rocAuc(const std::vector<double>& score, const std::vector<std::uint8_t>& positive) {
    const double none = std::numeric_limits<double>::quiet_NaN();
    if (score.size() != positive.size()) return none;
    // A NaN would break the sort's ordering and, being unequal to itself, keep the tie loop below
    // from advancing.
    if (std::any_of(score.begin(), score.end(), [](double s) { return std::isnan(s); })) return none;
    std::vector<std::size_t> order(score.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return score[a] < score[b]; });
    // Mann-Whitney: the positives' ranks, tied scores sharing their mean rank.
    double rankSum = 0;
    double positives = 0;
    for (std::size_t i = 0; i < order.size();) {
        std::size_t j = i;
        double tiedPositives = 0;
        while (j < order.size() && score[order[j]] == score[order[i]]) {
            if (positive[order[j]] != 0) ++tiedPositives;
            ++j;
        }
        // Sorted positions i to j-1 hold ranks i+1 to j: i = 1, j = 3 gives (2 + 3) / 2 = 2.5.
        const double meanRank = (static_cast<double>(i + 1) + static_cast<double>(j)) / 2;
        rankSum += tiedPositives * meanRank;
        positives += tiedPositives;
        i = j;
    }
    const double negatives = static_cast<double>(score.size()) - positives;
    // Empty input also ends here, before the division by zero.
    if (positives == 0 || negatives == 0) return none;
    // Subtracting the positives' lowest possible rank sum leaves the pairs they win: ranks 2.5 and
    // 4 among four give (6.5 - 3) / 4 = 0.875.
    return (rankSum - positives * (positives + 1) / 2) / (positives * negatives);
}

}  // namespace ostrel
