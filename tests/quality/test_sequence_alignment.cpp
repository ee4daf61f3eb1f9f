// The global alignment against every alignment of short sequences, and the
// cases a renumbered or shortened native gives.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

#include "quality/sequence_alignment.h"

namespace ostrel {
namespace {

// Checks alignGlobal against an independent scorer, first on random short sequences and then on
// fixed cases with known pairs. The scorer rebuilds a score from the pairs alone, and an
// exhaustive search takes its maximum as the reference. Every score is a multiple of 0.5, so
// doubles are compared exactly. A gap costs 4 for its first residue and 0.5 for each further one,
// so four residues cost 5.5; length zero is set apart because the formula would give -3.5.
double gapScore(std::int32_t length) { return length == 0 ? 0.0 : -4.0 - 0.5 * (length - 1); }

// The best score of an alignment with these pairs: 5 per identical pair, and
// the residues left out between two pairs (or before the first, after the
// last) as one gap in each sequence.
double scoreOf(std::string_view a, std::string_view b, const std::vector<AlignedPair>& pairs) {
    double score = 0;
    // The first residue of each sequence not yet accounted for; the distance from here to the next
    // pair is the gap.
    std::int32_t i = 0, j = 0;
    for (const AlignedPair& p : pairs) {
        score += gapScore(p.first - i) + gapScore(p.second - j);
        score += a[std::size_t(p.first)] == b[std::size_t(p.second)] ? 5 : 0;
        i = p.first + 1, j = p.second + 1;
    }
    // What remains after the last pair is charged like an inner gap. With no pairs at all, this
    // charges each whole sequence as one gap.
    return score + gapScore(std::int32_t(a.size()) - i) + gapScore(std::int32_t(b.size()) - j);
}

// Every set of pairs with both indices rising, tried.
double bestByHand(std::string_view a, std::string_view b) {
    // The alignment without pairs is the starting value, which also covers empty sequences, where
    // the loops never run.
    double best = scoreOf(a, b, {});
    std::vector<AlignedPair> pairs;
    std::function<void(std::int32_t, std::int32_t)> extend = [&](std::int32_t i0, std::int32_t j0) {
        for (std::int32_t i = i0; i < std::int32_t(a.size()); ++i) {
            for (std::int32_t j = j0; j < std::int32_t(b.size()); ++j) {
                pairs.push_back({i, j});
                best = std::max(best, scoreOf(a, b, pairs));
                // Going on from i + 1 and j + 1 keeps both indices rising, so each set is built
                // once; the pop afterwards restores the prefix for the next choice.
                extend(i + 1, j + 1);
                pairs.pop_back();
            }
        }
    };
    extend(0, 0);
    return best;
}

// A gapless stretch: run(22, 18, 11) pairs 22 with 18 up to 32 with 28.
std::vector<AlignedPair> run(std::int32_t a0, std::int32_t b0, std::int32_t length) {
    std::vector<AlignedPair> pairs;
    for (std::int32_t k = 0; k < length; ++k) pairs.push_back({a0 + k, b0 + k});
    return pairs;
}

TEST(SequenceAlignment, BestScoreOfEveryAlignmentOfShortSequences) {
    std::mt19937 random(18);
    const char letters[] = "AGX";
    for (int trial = 0; trial < 400; ++trial) {
        std::string a, b;
        // Lengths 0 to 6 include empty sequences and keep the search small: two sequences of six
        // have 924 sets of pairs.
        const int na = int(random() % 7), nb = int(random() % 7);
        // The remainder by 3 never reaches the terminating zero of the letters array.
        for (int i = 0; i < na; ++i) a += letters[random() % 3];
        for (int i = 0; i < nb; ++i) b += letters[random() % 3];
        SCOPED_TRACE(a + " / " + b);
        const Alignment got = alignGlobal(a, b);
        EXPECT_EQ(got.score, bestByHand(a, b));
        // Several alignments can share the best score, so the pairs are only required to earn the
        // score reported with them.
        EXPECT_EQ(scoreOf(a, b, got.pairs), got.score);
        for (std::size_t k = 1; k < got.pairs.size(); ++k) {
            EXPECT_LT(got.pairs[k - 1].first, got.pairs[k].first);
            EXPECT_LT(got.pairs[k - 1].second, got.pairs[k].second);
        }
        // A sequence against itself takes a path of its own.
        const Alignment self = alignGlobal(a, a);
        EXPECT_EQ(self.score, bestByHand(a, a));
        // Pairing each residue with itself is the only best answer here, as any other alignment
        // loses a match, so the pairs can be compared too.
        EXPECT_EQ(self.pairs, run(0, 0, na));
    }
}

std::vector<AlignedPair> join(std::vector<AlignedPair> a, const std::vector<AlignedPair>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(SequenceAlignment, CasesOfANativeAgainstItsLigand) {
    const std::string chain = "MKTAYIAKQRQISFVKSHFSRQLEERLGLIEVQ";
    struct Case {
        const char* what;
        std::string a, b;
        std::vector<AlignedPair> pairs;
        double score;
    };
    // Scores are written as matches minus gaps. Losing a loop of four leaves 29 pairs, 145, less
    // 5.5; a second copy of the chain is one gap of 33, costing 4 + 32 * 0.5 = 20.
    const Case cases[] = {
        {"the same chain", chain, chain, run(0, 0, 33), 165},
        {"the native lacks the first three residues", chain, chain.substr(3), run(3, 0, 30), 150 - 5},
        {"the native lacks a loop of four", chain, chain.substr(0, 18) + chain.substr(22),
         join(run(0, 0, 18), run(22, 18, 11)), 145 - 5.5},
        {"a lost loop SFVK followed by S: the earlier S pairs", chain, chain.substr(0, 12) + chain.substr(16),
         join(run(0, 0, 13), run(17, 13, 16)), 145 - 5.5},
        {"end gaps cost as inner ones: a tail of two", chain + "GG", chain, run(0, 0, 33), 165 - 4.5},
        {"one residue changed: a mismatch, no gap", chain, chain.substr(0, 10) + "W" + chain.substr(11), run(0, 0, 33),
         160},
        {"two copies of the chain: the first pairs", chain + chain, chain, run(0, 0, 33), 165 - 20},
        {"a residue that could pair at either of two places: the earlier",
         "AGGA",
         "AGA",
         {{0, 0}, {1, 1}, {3, 2}},
         15 - 4},
        {"the other way round", "AGA", "AGGA", {{0, 0}, {1, 1}, {2, 3}}, 15 - 4},
        // Two alignments of one score, A with A or C with C: tracing back from
        // the ends, a's last residue is left out first.
        {"equal scores: a's residue left out first", "AC", "CDA", {{0, 2}}, 5 - 4 - 4.5},
        {"equal scores, the other way round", "CDA", "AC", {{0, 1}}, 5 - 4 - 4.5},
        {"nothing to align", "", "", {}, 0},
        {"against nothing", "AGA", "", {}, -5},
        {"unknown residues pair as X", "XAX", "XAX", run(0, 0, 3), 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Alignment got = alignGlobal(c.a, c.b);
        EXPECT_EQ(got.pairs, c.pairs);
        EXPECT_EQ(got.score, c.score);
    }
}

TEST(SequenceAlignment, OneLetterCodes) {
    auto code = [](const char* name) {
        TextField<10> field{};
        // The field starts zeroed and the copy stops one short of its size, so the text stays
        // terminated.
        std::strncpy(field.data(), name, field.size() - 1);
        return oneLetterCode(field);
    };
    EXPECT_EQ(code("ALA"), 'A');
    EXPECT_EQ(code("TRP"), 'W');
    EXPECT_EQ(code("GLN"), 'Q');
    EXPECT_EQ(code("VAL"), 'V');
    // A leading blank does not hide the residue name.
    EXPECT_EQ(code(" GLY"), 'G');
    // Modified residues are not mapped to their parent amino acid, and lower case below is not
    // folded: both give X.
    EXPECT_EQ(code("MSE"), 'X');
    EXPECT_EQ(code(" DA"), 'X');
    EXPECT_EQ(code("HOH"), 'X');
    EXPECT_EQ(code("ala"), 'X');
    EXPECT_EQ(code(""), 'X');
}

}  // namespace
}  // namespace ostrel
