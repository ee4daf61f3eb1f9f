// The report page's cluster section from hand-made results.
#include <gtest/gtest.h>

#include "clustering/cluster_report.h"

namespace ostrel {
namespace {

// Builds cluster results by hand and checks the section that clusterReport makes of them: its
// lines of text, its one table and the file it names. Each cluster's values follow from its rank,
// so an expected cell can be worked out directly: rank 1 has the 12 members 100 to 111, and every
// other rank r has the single member 100 x r. The same helper serves a long result that must be
// cut and a short one that need not be.
ClusterResult manyClusters(std::int32_t n) {
    ClusterResult r;
    r.method = ClusterMethod::rmsd;
    r.rankedBy = ClusterRanking::size;
    r.withEnergy = true;
    for (std::int32_t rank = 1; rank <= n; ++rank) {
        Cluster c;
        c.rank = rank;
        // Numbers run against the ranks, so that swapped columns would show: of 25 clusters, rank
        // 1 is number 25.
        c.number = n + 1 - rank;
        c.centreEnergy = -static_cast<float>(rank);
        c.meanEnergyBest4 = -0.5 * rank;
        for (std::int32_t m = 0; m < (rank == 1 ? 12 : 1); ++m) c.members.push_back(100 * rank + m);
        r.clusters.push_back(c);
        for (const std::int32_t m : c.members) r.conformations.push_back(m);
    }
    return r;
}

// The best 20 of many, the members of a large cluster cut to the first 5, and
// each model named from the page's folder, wherever -models put it.
TEST(ClusterReport, BestClustersWithTheirModels) {
    RunSettings settings;
    settings.receptor = "R";
    settings.ligand = "L";
    settings.outputDir = "/data/run/out";
    settings.cluster.method = ClusterMethod::rmsd;
    ClusterTableHead head;
    head.settings = settings.cluster;
    head.caAtoms = 57;
    const ClusterResult result = manyClusters(25);
    std::vector<std::string> models;
    // One model for each cluster shown, in rank order; the clusters beyond the limit have none.
    for (std::size_t i = 0; i < reportedClusters; ++i) {
        models.push_back("/data/run/models/R-L_cluster_" + std::to_string(i + 1) + ".pdb");
    }
    const ReportSection s = clusterReport({settings, head, result, models, {}});
    EXPECT_EQ(s.heading, "Clusters");
    // 36 conformations are the 12 members of the first cluster and one for each of the other 24.
    EXPECT_EQ(s.lines, (std::vector<std::string>{
                           "RMSD clustering of 36 conformations (radius 9 Å over 57 CA atoms of the ligand): "
                           "25 clusters.",
                           "Ranked by size, then the centre's energy.",
                           "The 20 best of 25 clusters are shown; the cluster table holds them all."}));
    ASSERT_EQ(s.tables.size(), 1u);
    const ReportTable& t = s.tables[0];
    EXPECT_EQ(t.columns, (std::vector<std::string>{"rank", "cluster", "size", "centre", "centre energy",
                                                   "mean energy of the best 4", "members", "model"}));
    EXPECT_EQ(t.linkColumn, 7);
    ASSERT_EQ(t.rows.size(), 20u);
    // The model's link climbs out of the output folder /data/run/out and down into its sibling
    // models.
    EXPECT_EQ(t.rows[0], (std::vector<std::string>{"1", "25", "12", "100", "-1.0000", "-0.5000",
                                                   "100, 101, 102, 103, 104, … (12)", "../models/R-L_cluster_1.pdb"}));
    // The last row is rank 20; its one member needs no cut and no count after it.
    EXPECT_EQ(t.rows[19][6], "2000");
    ASSERT_EQ(s.files.size(), 1u);
    EXPECT_EQ(s.files[0].name, "R-L_clusters.tsv");

    // With a native, each centre's iRMSD, LRMSD, DockQ and class; without -models, no model column.
    PoseQuality q;
    q.irmsd = 1.23456;
    q.lrmsd = 10.5;
    q.dockq = 0.61234;
    q.capri = CapriClass::medium;
    // Only the first cluster has a quality; the others stay empty.
    std::vector<std::optional<PoseQuality>> quality(reportedClusters);
    quality[0] = q;
    const ReportSection measured = clusterReport({settings, head, manyClusters(2), {}, quality});
    const ReportTable& m = measured.tables.at(0);
    EXPECT_EQ(m.linkColumn, -1);
    EXPECT_EQ(std::vector<std::string>(m.columns.end() - 4, m.columns.end()),
              (std::vector<std::string>{"centre iRMSD (\u00c5)", "centre LRMSD (\u00c5)", "centre DockQ",
                                        "centre CAPRI class"}));
    // Seven columns come before the quality when there is no model column, so it starts at index
    // 7.
    EXPECT_EQ(std::vector<std::string>(m.rows[0].begin() + 7, m.rows[0].end()),
              (std::vector<std::string>{"1.235", "10.500", "0.6123", "medium"}));
    // A cluster without a quality keeps blank cells, so its row stays as wide as the header.
    EXPECT_EQ(m.rows[1][7], "");
    EXPECT_EQ(m.rows[1][9], "");
    // Two clusters fit in the table, so the line about showing only the best 20 is left out.
    EXPECT_EQ(measured.lines.size(), 2u);
}

}  // namespace
}  // namespace ostrel
