// FCC clustering: hand-made contact sets with known clusters, and the fast
// neighbour search and greedy against a direct, slow computation.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "cluster/fcc.h"
#include "cluster/greedy.h"
#include "cluster/ranking.h"

namespace ostrel {
namespace {

// Contact k stands for the pair (k / 7, k % 7).
ContactSets setsOf(const std::vector<std::vector<int>>& contacts) {
    ContactSets sets;
    // Each list is copied so that it can be sorted. Contact 20 becomes (2, 6) and 21 becomes (3,
    // 0), so ascending k gives pairs ascending by first and then second residue.
    for (std::vector<int> c : contacts) {
        std::sort(c.begin(), c.end());
        std::vector<ResiduePair> pairs;
        for (const int k : c) pairs.push_back({k / 7, k % 7});
        sets.add(pairs);
    }
    return sets;
}

// The reverse of neighboursOf: every pose q that has p in its own list. The result is sorted, so a
// test needs no assumption about the order in which forEachHolder visits.
std::vector<std::int32_t> holdersOf(const NeighbourGraph& g, std::int32_t p) {
    std::vector<std::int32_t> r;
    forEachHolder(g, p, [&](std::int32_t q) { r.push_back(q); });
    std::sort(r.begin(), r.end());
    return r;
}

// Poses numbered 1.. in index order: fcc's tie goes to the higher number.
GreedyClusters clusterFcc(const ContactSets& sets, double cutoff, double strictness, int minSize) {
    std::vector<ClusteredPose> poses;
    // All energies are 0, so only the pose number can decide between equal counts.
    for (std::int32_t p = 0; p < sets.size(); ++p) poses.push_back({p + 1, 0.0f});
    // The greedy's threshold counts neighbours without the centre, so a cluster of at least 4
    // poses needs a centre with 3 neighbours.
    return greedyClusters(fccNeighbours(sets, cutoff, strictness, 1), tiePreference(ClusterMethod::fcc, poses),
                          minSize - 1);
}

TEST(Fcc, ReciprocalFirstThenTheProduct) {
    // Compared bit for bit: the order of the operations decides on which side of a cutoff a
    // fraction falls.
    EXPECT_EQ(fccOf(3, 5), 3 * (1.0 / 5));
    EXPECT_GE(fccOf(3, 5), 0.6);        // 0.6000000000000001
    EXPECT_LT(fccOf(5, 7), 5.0 / 7.0);  // 0.7142857142857142 against ...43
    // Without a case of its own, an empty set would give 0 times infinity, which is NaN.
    EXPECT_EQ(fccOf(0, 0), 0.0);
}

TEST(Fcc, NeighboursAtTheCutoffAndThroughStrictness) {
    // 0 and 1 share 3 of their 5 contacts: FCC exactly 0.6 both ways, on the cutoff.
    // 2 (5 contacts) lies inside 3 (10): FCC(2 -> 3) = 1, FCC(3 -> 2) = 0.5.
    // 4 and 5 share 5 of 7: 5 x (1/7) falls just below 5/7.
    const ContactSets sets = setsOf({{1, 2, 3, 4, 5},
                                     {1, 2, 3, 6, 7},
                                     {20, 21, 22, 23, 24},
                                     {20, 21, 22, 23, 24, 25, 26, 27, 28, 29},
                                     {40, 41, 42, 43, 44, 45, 46},
                                     {40, 41, 42, 43, 44, 47, 48}});
    // The relation has a direction: q is in p's list when FCC(p -> q) reaches the cutoff and FCC(q
    // -> p) reaches cutoff x strictness, here 0.45. Sets of unequal size can therefore be
    // neighbours one way only.
    const NeighbourGraph g = fccNeighbours(sets, 0.6, 0.75, 1);
    EXPECT_EQ(neighboursOf(g, 0), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(neighboursOf(g, 1), (std::vector<std::int32_t>{0}));
    EXPECT_EQ(neighboursOf(g, 2), (std::vector<std::int32_t>{3}));  // 0.5 >= 0.6 x 0.75
    EXPECT_EQ(neighboursOf(g, 3), (std::vector<std::int32_t>{}));   // 0.5 < 0.6
    EXPECT_EQ(holdersOf(g, 3), (std::vector<std::int32_t>{2}));
    EXPECT_EQ(neighboursOf(g, 4), (std::vector<std::int32_t>{5}));  // 0.714... >= 0.6

    // At strictness 1 both directions must reach the full cutoff, so the relation becomes
    // symmetric. The pair 2 and 3 drops out, while 0 and 1 stay with 0.6 both ways.
    const NeighbourGraph strict = fccNeighbours(sets, 0.6, 1.0, 1);
    EXPECT_EQ(neighboursOf(strict, 2), (std::vector<std::int32_t>{}));  // 0.5 < 0.6 x 1
    EXPECT_EQ(neighboursOf(strict, 0), (std::vector<std::int32_t>{1}));

    // The cutoff is the plain quotient 5/7, which the product 5 x (1/7) misses by its last digit,
    // so poses 4 and 5 lose each other.
    const NeighbourGraph sevenths = fccNeighbours(sets, 5.0 / 7.0, 0.75, 1);
    EXPECT_EQ(neighboursOf(sevenths, 4), (std::vector<std::int32_t>{}));
    EXPECT_EQ(neighboursOf(sevenths, 3), (std::vector<std::int32_t>{}));
}

TEST(Fcc, TieGoesToTheHigherNumberAndMinSizeStops) {
    // Two groups of four identical poses (3 neighbours each), one of three, one alone.
    const ContactSets sets =
        setsOf({{1, 2}, {1, 2}, {1, 2}, {1, 2}, {9, 10}, {9, 10}, {9, 10}, {9, 10}, {20}, {20}, {20}, {30}});
    // At least 3 neighbours are needed. Poses 0 to 3 and 4 to 7 have exactly 3 each, so index 7 is
    // taken first and index 3 next; the group of three then stops the greedy.
    const GreedyClusters g = clusterFcc(sets, 0.6, 0.75, 4);
    ASSERT_EQ(g.clusters.size(), 2u);
    EXPECT_EQ(g.clusters[0].front(), 7);  // conformation 8, the highest of the tie
    EXPECT_EQ(g.clusters[1].front(), 3);
    // Only the centre's place at the front is fixed; the other members are compared without regard
    // to order.
    EXPECT_EQ(std::set<std::int32_t>(g.clusters[0].begin(), g.clusters[0].end()), (std::set<std::int32_t>{4, 5, 6, 7}));
    EXPECT_EQ(g.unclustered, (std::vector<std::int32_t>{8, 9, 10, 11}));  // 2 neighbours < minSize - 1

    // The threshold falls to 2 neighbours, which the group 8 to 10 just meets; pose 11 has none
    // and stays out.
    const GreedyClusters three = clusterFcc(sets, 0.6, 0.75, 3);
    EXPECT_EQ(three.clusters.size(), 3u);
    EXPECT_EQ(three.unclustered, (std::vector<std::int32_t>{11}));
    // With a threshold of 0 a pose without neighbours forms a cluster of its own, so nothing can
    // remain unclustered.
    const GreedyClusters one = clusterFcc(sets, 0.6, 0.75, 1);
    EXPECT_EQ(one.clusters.size(), 4u);
    EXPECT_TRUE(one.unclustered.empty());
}

TEST(Fcc, APoseWithoutContactsIsNobodysNeighbour) {
    // The two empty poses have identical sets, yet they share no contact: their FCC is 0, below
    // the cutoff, so they are not neighbours of each other either.
    const ContactSets sets = setsOf({{}, {1, 2, 3}, {1, 2, 3}, {}});
    const NeighbourGraph g = fccNeighbours(sets, 0.6, 0.75, 1);
    EXPECT_TRUE(neighboursOf(g, 0).empty());
    EXPECT_TRUE(holdersOf(g, 0).empty());
    EXPECT_EQ(neighboursOf(g, 1), (std::vector<std::int32_t>{2}));
    const GreedyClusters single = clusterFcc(sets, 0.6, 0.75, 1);
    ASSERT_EQ(single.clusters.size(), 3u);  // the pair, then the empty poses alone, the higher number first
    EXPECT_EQ(single.clusters[1], (std::vector<std::int32_t>{3}));
    EXPECT_EQ(single.clusters[2], (std::vector<std::int32_t>{0}));
}

// The definition, pair by pair.
std::vector<std::set<std::int32_t>> slowNeighbours(const std::vector<std::vector<int>>& c, double cutoff,
                                                   double strictness) {
    // Ordered sets, so that a row can be compared directly with the ascending list from
    // neighboursOf.
    std::vector<std::set<std::int32_t>> near(c.size());
    for (std::size_t i = 0; i < c.size(); ++i) {
        for (std::size_t j = 0; j < c.size(); ++j) {
            // A pose must not count itself, or every count would be one too high against minSize -
            // 1.
            if (i == j) continue;
            std::vector<int> common;
            // set_intersection needs both lists sorted; the random test fills them from a
            // std::set.
            std::set_intersection(c[i].begin(), c[i].end(), c[j].begin(), c[j].end(), std::back_inserter(common));
            // Reciprocal first, as in fccOf, so that a value on the cutoff rounds the same way
            // here. The test for an empty set avoids dividing by zero.
            const double ij = c[i].empty() ? 0 : double(common.size()) * (1.0 / double(c[i].size()));
            const double ji = c[j].empty() ? 0 : double(common.size()) * (1.0 / double(c[j].size()));
            if (ij >= cutoff && ji >= cutoff * strictness) near[i].insert(std::int32_t(j));
        }
    }
    return near;
}

// Counts taken again from scratch every round.
GreedyClusters slowGreedy(const std::vector<std::set<std::int32_t>>& near, int minSize) {
    std::vector<bool> taken(near.size(), false);
    GreedyClusters g;
    for (;;) {
        // A start of -1 lies below every real count, so a pose with no free neighbour can still be
        // chosen. If all are taken, best stays -1 and the loop ends.
        int best = -1, bestCount = -1;
        for (std::size_t p = 0; p < near.size(); ++p) {
            if (taken[p]) continue;
            int count = 0;
            // Only neighbours still free count, so a pose's count shrinks as earlier clusters take
            // its neighbours.
            for (const std::int32_t q : near[p]) count += taken[std::size_t(q)] ? 0 : 1;
            if (count >= bestCount) best = int(p), bestCount = count;  // ties to the later pose
        }
        // The best count is the highest left, so once it is too small no other free pose can start
        // a cluster.
        if (best < 0 || bestCount < minSize - 1) break;
        // The centre goes first, since the tests read it with front().
        std::vector<std::int32_t> members{best};
        taken[std::size_t(best)] = true;
        for (const std::int32_t q : near[std::size_t(best)]) {
            if (!taken[std::size_t(q)]) taken[std::size_t(q)] = true, members.push_back(q);
        }
        g.clusters.push_back(members);
    }
    for (std::size_t p = 0; p < near.size(); ++p) {
        if (!taken[p]) g.unclustered.push_back(std::int32_t(p));
    }
    return g;
}

TEST(Fcc, FastSearchAndGreedyAgreeWithTheDirectComputation) {
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        // Poses drawn around a few sites, so that clusters of every size form.
        const int n = 150 + round * 10;
        std::vector<std::vector<int>> c(static_cast<std::size_t>(n));
        for (auto& set : c) {
            // Sites lie 12 apart but span 16 contacts, so adjacent sites overlap: site 0 covers 0
            // to 15 and site 12 covers 12 to 27.
            const int site = std::uniform_int_distribution<int>(0, 5)(random) * 12;
            const int size = std::uniform_int_distribution<int>(0, 12)(random);
            std::set<int> drawn;
            // Repeated draws collapse in the set, so size is an upper bound; a size of 0 gives a
            // pose without contacts.
            for (int k = 0; k < size; ++k) drawn.insert(site + std::uniform_int_distribution<int>(0, 15)(random));
            set.assign(drawn.begin(), drawn.end());
        }
        // The first four rounds already meet all four pairs of cutoff and strictness, while
        // minSize runs through 1 to 5.
        const double cutoff = round % 2 == 0 ? 0.6 : 0.5;
        const double strictness = round % 3 == 0 ? 0.75 : 1.0;
        const int minSize = 1 + round % 5;
        const ContactSets sets = setsOf(c);
        const NeighbourGraph g = fccNeighbours(sets, cutoff, strictness, 1);
        const auto slow = slowNeighbours(c, cutoff, strictness);
        for (std::int32_t p = 0; p < n; ++p) {
            ASSERT_EQ(neighboursOf(g, p),
                      std::vector<std::int32_t>(slow[std::size_t(p)].begin(), slow[std::size_t(p)].end()));
        }
        const NeighbourGraph threaded = fccNeighbours(sets, cutoff, strictness, 4);
        // Four threads must give the same entries in the same order, not merely the same
        // neighbours.
        ASSERT_EQ(threaded.upper.entries, g.upper.entries);
        ASSERT_EQ(threaded.lower.entries, g.lower.entries);
        for (std::int32_t p = 0; p < n; ++p) {
            // The slow lists are inverted to get the holders, which differ from the neighbours
            // wherever strictness 0.75 leaves a one-way pair.
            std::vector<std::int32_t> holders;
            for (std::int32_t q = 0; q < n; ++q) {
                if (slow[std::size_t(q)].count(p) != 0) holders.push_back(q);
            }
            ASSERT_EQ(holdersOf(g, p), holders);
        }

        const GreedyClusters fast = clusterFcc(sets, cutoff, strictness, minSize);
        const GreedyClusters direct = slowGreedy(slow, minSize);
        ASSERT_EQ(fast.clusters.size(), direct.clusters.size());
        // The clusters' order and their centres must agree exactly, since one different choice
        // changes the counts of every later round.
        for (std::size_t k = 0; k < fast.clusters.size(); ++k) {
            EXPECT_EQ(fast.clusters[k].front(), direct.clusters[k].front());
            EXPECT_EQ(std::set<std::int32_t>(fast.clusters[k].begin(), fast.clusters[k].end()),
                      std::set<std::int32_t>(direct.clusters[k].begin(), direct.clusters[k].end()));
        }
        EXPECT_EQ(fast.unclustered, direct.unclustered);
    }
}

}  // namespace
}  // namespace ostrel
