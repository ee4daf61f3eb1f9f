// The cluster table's text.
#include <gtest/gtest.h>

#include "output/cluster_table.h"

namespace ostrel {
namespace {

// Made by hand rather than by clustering, so the table's text is tested alone. The conformations
// and their ranks run in parallel, with rank 0 for one in no cluster: 3, 7 and 9 have rank 1, 4
// has rank 2, and 1 and 5 have 0.
ClusterResult twoClusters(ClusterMethod method, bool withEnergy) {
    ClusterResult r;
    r.method = method;
    r.rankedBy = withEnergy && method == ClusterMethod::fcc ? ClusterRanking::energy : ClusterRanking::size;
    r.withEnergy = withEnergy;
    Cluster a;
    // Rank and number differ on purpose in both clusters, so exchanged columns would show. The
    // members are not sorted: the first one, 7, is what the table prints as the centre.
    a.rank = 1, a.number = 2, a.members = {7, 3, 9}, a.centreEnergy = -12.5f, a.meanEnergyBest4 = -10.25;
    Cluster b;
    b.rank = 2, b.number = 1, b.members = {4}, b.centreEnergy = -1.0f, b.meanEnergyBest4 = -1.0;
    r.clusters = {a, b};
    r.unclustered = method == ClusterMethod::fcc ? std::vector<std::int32_t>{5, 1} : std::vector<std::int32_t>{};
    r.conformations = {1, 3, 4, 5, 7, 9};
    r.rankOfConformation = {0, 1, 2, 0, 1, 1};
    return r;
}

// Only the method and the energy column are set, so the cutoff, strictness, minimum size and
// contact distance in the text come from values this test leaves alone; changing a default means
// changing this text. The unclustered row has a dash for its rank, leaves the centre and energy
// cells empty, and lists its members in the order given.
TEST(ClusterTable, FccWithEnergies) {
    ClusterTableHead head;
    head.settings.method = ClusterMethod::fcc;
    head.energyColumn = 11;
    EXPECT_EQ(formatClusterTable(head, twoClusters(ClusterMethod::fcc, true)),
              "# method: fcc\n"
              "# fcc cutoff: 0.6\n"
              "# strictness: 0.75\n"
              "# minimum size: 4\n"
              "# contacts: residue pairs with a heavy-atom pair closer than 5 A\n"
              "# energy column: 11\n"
              "# ranked by: energy (mean of the 4 best members)\n"
              "# conformations clustered: 6\n"
              "# clusters: 2\n"
              "# unclustered: 2\n"
              "rank\tcluster\tsize\tcentre\tcentre_energy\tmean_energy_best4\tmembers\n"
              "1\t2\t3\t7\t-12.5000\t-10.2500\t7,3,9\n"
              "2\t1\t1\t4\t-1.0000\t-1.0000\t4\n"
              "-\tunclustered\t2\t\t\t\t5,1\n");
}

// Without energies the two cells stay empty but keep their tabs, so the members remain in the
// seventh column. With nothing unclustered the count line says 0 and the last row is left out.
TEST(ClusterTable, RmsdWithoutEnergies) {
    ClusterTableHead head;
    head.settings.method = ClusterMethod::rmsd;
    head.settings.radius = 7.5;
    head.cutoff = 8;
    head.caAtoms = 42;
    EXPECT_EQ(formatClusterTable(head, twoClusters(ClusterMethod::rmsd, false)),
              "# method: rmsd\n"
              "# radius: 7.5\n"
              "# CA atoms: 42 (of the ligand residues within 8 A of the receptor in a clustered pose)\n"
              "# energy column: none\n"
              "# ranked by: size\n"
              "# conformations clustered: 6\n"
              "# clusters: 2\n"
              "# unclustered: 0\n"
              "rank\tcluster\tsize\tcentre\tcentre_energy\tmean_energy_best4\tmembers\n"
              "1\t2\t3\t7\t\t\t7,3,9\n"
              "2\t1\t1\t4\t\t\t4\n");
}

// A ZDOCK run's energies are minus its scores: the energy line says so.
TEST(ClusterTable, ZdockEnergiesAreNamed) {
    ClusterTableHead head;
    head.settings.method = ClusterMethod::rmsd;
    head.zdock = true;
    const std::string table = formatClusterTable(head, twoClusters(ClusterMethod::rmsd, true));
    // The line ends at both sides of the searched text make it match a whole line, so a longer or
    // shorter wording fails.
    EXPECT_NE(table.find("\n# energy column: none (the energies are minus the ZDOCK scores)\n"), std::string::npos);
    EXPECT_NE(table.find("\n1\t2\t3\t7\t-12.5000\t-10.2500\t7,3,9\n"), std::string::npos);
}

// With a native: each cluster's centre measured, in four last columns (empty
// for a centre not measured, and on the unclustered row).
TEST(ClusterTable, CentreQualityColumns) {
    ClusterTableHead head;
    head.settings.method = ClusterMethod::fcc;
    head.energyColumn = 11;
    PoseQuality q;
    // The values show the rounding: 0.8766 is printed with three decimals as 0.877, and the DockQ
    // value 0.71234 with four as 0.7123.
    q.irmsd = 0.8766, q.lrmsd = 3.25, q.dockq = 0.71234, q.capri = CapriClass::medium;
    // One entry for each cluster, in the same order as the clusters. An empty entry stands for a
    // centre not measured and becomes four empty cells.
    const std::vector<std::optional<PoseQuality>> quality = {q, std::nullopt};
    const std::string table = formatClusterTable(head, twoClusters(ClusterMethod::fcc, true), &quality);
    // The 17 is the length of the searched line with its line end, so the comparison starts at the
    // quality line and leaves out the settings tested above.
    EXPECT_EQ(table.substr(table.find("# unclustered: 2\n") + 17),
              "# quality: the centre's against the native, as in the quality table\n"
              "rank\tcluster\tsize\tcentre\tcentre_energy\tmean_energy_best4\tmembers\tirmsd\tlrmsd\tdockq\tcapri\n"
              "1\t2\t3\t7\t-12.5000\t-10.2500\t7,3,9\t0.877\t3.250\t0.7123\tmedium\n"
              "2\t1\t1\t4\t-1.0000\t-1.0000\t4\t\t\t\t\n"
              "-\tunclustered\t2\t\t\t\t5,1\t\t\t\t\n");
}

}  // namespace
}  // namespace ostrel
