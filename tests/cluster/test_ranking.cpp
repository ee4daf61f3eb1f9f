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
    const ClusterResult r =
        rankClusters(formed(), poses, ClusterMethod::fcc, ClusterRanking::size, ClusterModel::centre, true);
    ASSERT_EQ(r.clusters.size(), 4u);
    const Cluster& first = r.clusters[0];  // sizes 4, 4, 1, 1: cluster 2 has the lower centre energy (-7 < -2)
    EXPECT_EQ(first.number, 2);
    EXPECT_EQ(first.members, (std::vector<std::int32_t>{11, 13, 19, 14}));  // the centre, then -7, -4, -3
    EXPECT_EQ(first.centreEnergy, -7.0f);
    EXPECT_DOUBLE_EQ(first.meanEnergyBest4, (-7.0 - 7.0 - 4.0 - 3.0) / 4);
    EXPECT_EQ(r.clusters[1].number, 1);
    EXPECT_EQ(r.clusters[1].members, (std::vector<std::int32_t>{12, 15, 18, 10}));  // -6, then -2 and -1
    EXPECT_EQ(r.clusters[2].number, 3);  // singletons: centre energy -9 before -1
    EXPECT_EQ(r.clusters[3].number, 4);
    EXPECT_DOUBLE_EQ(r.clusters[2].meanEnergyBest4, -9.0);
    for (std::size_t k = 0; k < r.clusters.size(); ++k) EXPECT_EQ(r.clusters[k].rank, std::int32_t(k + 1));
    EXPECT_EQ(r.rankOf(13), 1);
    EXPECT_EQ(r.rankOf(17), 3);
    EXPECT_EQ(r.rankOf(20), std::nullopt);
}

TEST(Ranking, ByEnergyAndUnclustered) {
    GreedyClusters g = formed();
    g.clusters.pop_back();
    g.unclustered = {6};
    const ClusterResult r =
        rankClusters(g, poses, ClusterMethod::fcc, ClusterRanking::energy, ClusterModel::centre, true);
    // Means: cluster 1 -2.75, cluster 2 -5.25, cluster 3 -9.
    ASSERT_EQ(r.clusters.size(), 3u);
    EXPECT_EQ(r.clusters[0].number, 3);
    EXPECT_EQ(r.clusters[1].number, 2);
    EXPECT_EQ(r.clusters[2].number, 1);
    EXPECT_EQ(r.unclustered, (std::vector<std::int32_t>{16}));
    EXPECT_EQ(r.rankOf(16), std::nullopt);
    EXPECT_EQ(r.conformations.size(), poses.size());
}

TEST(Ranking, WithoutEnergiesSizeThenClusterNumber) {
    std::vector<ClusteredPose> flat = poses;
    for (ClusteredPose& p : flat) p.energy = 0;
    const ClusterResult r =
        rankClusters(formed(), flat, ClusterMethod::rmsd, ClusterRanking::size, ClusterModel::centre, false);
    EXPECT_EQ(r.clusters[0].number, 1);
    EXPECT_EQ(r.clusters[1].number, 2);
    EXPECT_EQ(r.clusters[0].members, (std::vector<std::int32_t>{12, 10, 15, 18}));  // by number when energies tie
}

TEST(Ranking, DefaultsFollowTheMethod) {
    ClusterSettings s;
    s.method = ClusterMethod::fcc;
    EXPECT_EQ(rankingOf(s, true), ClusterRanking::best);
    EXPECT_EQ(rankingOf(s, false), ClusterRanking::size);
    EXPECT_EQ(representativeOf(s, true), ClusterModel::best);
    EXPECT_EQ(representativeOf(s, false), ClusterModel::centre);
    s.method = ClusterMethod::rmsd;
    EXPECT_EQ(rankingOf(s, true), ClusterRanking::size);
    EXPECT_EQ(representativeOf(s, true), ClusterModel::centre);
    s.rankBy = ClusterRanking::energy;
    s.representative = ClusterModel::best;
    EXPECT_EQ(rankingOf(s, true), ClusterRanking::energy);
    EXPECT_EQ(representativeOf(s, true), ClusterModel::best);
}

// Cluster 1: one deep member (-10) among three at 0, its centre at 0 (mean -2.5);
// cluster 2: four at -6 (mean -6); cluster 3: the same best energy as cluster
// 1, reached by its centre; cluster 4 a singleton at -8.
const std::vector<ClusteredPose> deep = {{1, 0},  {2, 0},  {3, -10}, {4, 0},   {5, -6}, {6, -6},
                                         {7, -6}, {8, -6}, {9, -10}, {10, -1}, {11, -8}};

GreedyClusters deepClusters() {
    GreedyClusters g;
    g.clusters = {{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9}, {10}};
    return g;
}

std::vector<std::int32_t> numbersInRankOrder(const ClusterResult& r) {
    std::vector<std::int32_t> numbers;
    for (const Cluster& c : r.clusters) numbers.push_back(c.number);
    return numbers;
}

TEST(Ranking, BestMemberRanksAndStands) {
    const ClusterResult best =
        rankClusters(deepClusters(), deep, ClusterMethod::fcc, ClusterRanking::best, ClusterModel::best, true);
    // -10, -10 (tie to the lower cluster number), -8, -6.
    EXPECT_EQ(numbersInRankOrder(best), (std::vector<std::int32_t>{1, 3, 4, 2}));
    const Cluster& first = best.clusters[0];
    EXPECT_EQ(first.centre(), 1);
    EXPECT_EQ(first.model, 3);  // the deep member, not the centre
    EXPECT_EQ(first.modelEnergy, -10.0f);
    EXPECT_EQ(first.bestEnergy, -10.0f);
    EXPECT_EQ(first.centreEnergy, 0.0f);
    EXPECT_EQ(best.clusters[1].model, 9);  // its centre is its best member
    EXPECT_EQ(best.clusters[3].model, 5);  // a tie of all four: the lower conformation, here the centre
    EXPECT_TRUE(best.showsModel());

    // The mean of the 4 best puts the even cluster first; the centre stands for each.
    const ClusterResult mean =
        rankClusters(deepClusters(), deep, ClusterMethod::fcc, ClusterRanking::energy, ClusterModel::centre, true);
    EXPECT_EQ(numbersInRankOrder(mean), (std::vector<std::int32_t>{4, 2, 3, 1}));  // -8, -6, -5.5, -2.5
    EXPECT_EQ(mean.clusters[3].model, 1);
    EXPECT_EQ(mean.clusters[3].bestEnergy, -10.0f);
    EXPECT_FALSE(mean.showsModel());

    // Ranking and representative are independent.
    const ClusterResult sized =
        rankClusters(deepClusters(), deep, ClusterMethod::fcc, ClusterRanking::size, ClusterModel::best, true);
    EXPECT_EQ(numbersInRankOrder(sized), (std::vector<std::int32_t>{2, 1, 3, 4}));  // 4, 4 (-6 before 0), 2, 1
    EXPECT_EQ(sized.clusters[1].model, 3);
    EXPECT_TRUE(sized.showsModel());
}

// By score: the member of lowest score ranks its cluster and, as the best
// member, stands for it, whatever the energies say.
TEST(Ranking, ByScoreTheBestScoredMember) {
    std::vector<ClusteredPose> scored = deep;
    const double scores[] = {5, 1, 9, 1, -2, 7, 7, 7, 0, 3, 4};  // conformations 1 to 11
    for (std::size_t i = 0; i < scored.size(); ++i) scored[i].score = scores[i];
    const ClusterResult r =
        rankClusters(deepClusters(), scored, ClusterMethod::fcc, ClusterRanking::score, ClusterModel::best, true);
    // Best scores: cluster 2 -2 (conformation 5), 3 0 (9), 1 1 (2 and 4 tie: 2), 4 4.
    EXPECT_EQ(numbersInRankOrder(r), (std::vector<std::int32_t>{2, 3, 1, 4}));
    EXPECT_EQ(r.clusters[0].model, 5);
    EXPECT_DOUBLE_EQ(r.clusters[0].bestScore, -2.0);
    EXPECT_EQ(r.clusters[2].model, 2);
    EXPECT_EQ(r.clusters[2].modelEnergy, 0.0f);
    EXPECT_EQ(r.clusters[2].bestEnergy, -10.0f);  // the energy's best member stays what it was
    const ClusterResult centres =
        rankClusters(deepClusters(), scored, ClusterMethod::fcc, ClusterRanking::score, ClusterModel::centre, true);
    EXPECT_EQ(numbersInRankOrder(centres), (std::vector<std::int32_t>{2, 3, 1, 4}));
    EXPECT_EQ(centres.clusters[2].model, 1);
}

}  // namespace
}  // namespace ostrel
