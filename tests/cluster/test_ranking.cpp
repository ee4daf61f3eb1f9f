// From the greedy's clusters to the ranked result.
#include <gtest/gtest.h>

#include "cluster/ranking.h"

namespace ostrel {
namespace {

// Conformations 10 to 19 by index.
const std::vector<ClusteredPose> poses = {{10, -1}, {11, -7}, {12, -2}, {13, -7}, {14, -3},
                                          {15, -6}, {16, -1}, {17, -9}, {18, -2}, {19, -4}};

// Clusters as the greedy leaves them: indices into poses and not conformation numbers, centre
// first. A cluster's number is its position here plus one, so {1, 3, 4, 9} is cluster 2.
GreedyClusters formed() {
    GreedyClusters g;
    g.clusters = {{2, 0, 5, 8}, {1, 3, 4, 9}, {7}, {6}};
    return g;
}

TEST(Ranking, MembersAndEnergies) {
    const ClusterResult r = rankClusters(formed(), poses, ClusterMethod::fcc, ClusterRanking::size, true);
    ASSERT_EQ(r.clusters.size(), 4u);
    const Cluster& first = r.clusters[0];  // sizes 4, 4, 1, 1: cluster 2 has the lower centre energy (-7 < -2)
    EXPECT_EQ(first.number, 2);
    EXPECT_EQ(first.members, (std::vector<std::int32_t>{11, 13, 19, 14}));  // the centre, then -7, -4, -3
    EXPECT_EQ(first.centreEnergy, -7.0f);
    // The mean is -5.25, over all four members here.
    EXPECT_DOUBLE_EQ(first.meanEnergyBest4, (-7.0 - 7.0 - 4.0 - 3.0) / 4);
    EXPECT_EQ(r.clusters[1].number, 1);
    // The centre 12 stays in front although 15 has the lower energy; only the members after it are
    // sorted by energy.
    EXPECT_EQ(r.clusters[1].members, (std::vector<std::int32_t>{12, 15, 18, 10}));  // -6, then -2 and -1
    EXPECT_EQ(r.clusters[2].number, 3);  // singletons: centre energy -9 before -1
    EXPECT_EQ(r.clusters[3].number, 4);
    // With fewer than four members the mean covers those present: -9 / 1, not -9 / 4.
    EXPECT_DOUBLE_EQ(r.clusters[2].meanEnergyBest4, -9.0);
    for (std::size_t k = 0; k < r.clusters.size(); ++k) EXPECT_EQ(r.clusters[k].rank, std::int32_t(k + 1));
    // rankOf takes a conformation number and returns the rank of its cluster, not the cluster's
    // number: 13 is in cluster 2, which ranks first.
    EXPECT_EQ(r.rankOf(13), 1);
    EXPECT_EQ(r.rankOf(17), 3);
    // No pose has number 20.
    EXPECT_EQ(r.rankOf(20), std::nullopt);
}

TEST(Ranking, ByEnergyAndUnclustered) {
    GreedyClusters g = formed();
    // Index 6 moves from its own cluster to the unclustered list, as a higher minimum size would
    // leave it.
    g.clusters.pop_back();
    g.unclustered = {6};
    const ClusterResult r = rankClusters(g, poses, ClusterMethod::fcc, ClusterRanking::energy, true);
    // Means: cluster 1 -2.75, cluster 2 -5.25, cluster 3 -9.
    ASSERT_EQ(r.clusters.size(), 3u);
    EXPECT_EQ(r.clusters[0].number, 3);
    EXPECT_EQ(r.clusters[1].number, 2);
    EXPECT_EQ(r.clusters[2].number, 1);
    // Unclustered poses are also translated from index to conformation number: 6 becomes 16.
    EXPECT_EQ(r.unclustered, (std::vector<std::int32_t>{16}));
    EXPECT_EQ(r.rankOf(16), std::nullopt);
    // Unclustered poses remain in the result's list of conformations even though they have no
    // rank.
    EXPECT_EQ(r.conformations.size(), poses.size());
}

TEST(Ranking, WithoutEnergiesSizeThenClusterNumber) {
    std::vector<ClusteredPose> flat = poses;
    // With every energy equal, neither the centre energy nor the member energies can settle an
    // order.
    for (ClusteredPose& p : flat) p.energy = 0;
    const ClusterResult r = rankClusters(formed(), flat, ClusterMethod::rmsd, ClusterRanking::size, false);
    // Clusters 1 and 2 both have four members, so the lower cluster number wins; with energies the
    // same pair came out the other way round.
    EXPECT_EQ(r.clusters[0].number, 1);
    EXPECT_EQ(r.clusters[1].number, 2);
    EXPECT_EQ(r.clusters[0].members, (std::vector<std::int32_t>{12, 10, 15, 18}));  // by number when energies tie
}

TEST(Ranking, DefaultsFollowTheMethod) {
    ClusterSettings s;
    s.method = ClusterMethod::fcc;
    // rankBy is still unset, so the method decides: fcc ranks by energy, but falls back to size
    // when there are no energies to rank by.
    EXPECT_EQ(rankingOf(s, true), ClusterRanking::energy);
    EXPECT_EQ(rankingOf(s, false), ClusterRanking::size);
    s.method = ClusterMethod::rmsd;
    EXPECT_EQ(rankingOf(s, true), ClusterRanking::size);
    // An explicit choice overrides the method's default.
    s.rankBy = ClusterRanking::energy;
    EXPECT_EQ(rankingOf(s, true), ClusterRanking::energy);
}

}  // namespace
}  // namespace ostrel
