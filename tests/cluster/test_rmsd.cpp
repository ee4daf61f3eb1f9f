// RMSD clustering: the RMSD from two rigid motions against placed atoms, the
// grid over the moved means against every pair, and the greedy's ties.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <set>

#include "cluster/greedy.h"
#include "cluster/ranking.h"
#include "cluster/rmsd.h"
#include "geometry/pose_motion.h"
#include "geometry/rotation.h"
#include "io/docking_io.h"
#include "io/pdb_io.h"
#include "io/structure_io.h"

namespace ostrel {
namespace {

// Checks RMSD clustering from the formula up to the greedy. poseRmsd, which needs only two motions
// and the moments of the chosen atoms, is first compared with atoms placed one by one; it then
// serves as the reference for the neighbour lists of rmsdNeighbours, whose grid relies on the RMSD
// being no smaller than the distance between the moved means. Those lists finally go to
// greedyClusters to check its ties. The atoms for the moments are picked here, as indices into the
// ligand.
std::vector<std::int32_t> someCAs(const Structure& lig, int every) {
    std::vector<std::int32_t> atoms;
    int k = 0;
    for (std::size_t a = 0; a < lig.atomName.size(); ++a) {
        // k advances only after the name has matched, so the step counts CA atoms and not all
        // atoms: every = 7 keeps the CAs 0, 7, 14 and so on.
        if (std::strcmp(atomType(lig.atomName[a]), "CA ") == 0 && k++ % every == 0) atoms.push_back(std::int32_t(a));
    }
    return atoms;
}

// The direct value: atom i of a against atom i of b, with no superposition. Both must be
// placements of the same ligand, and atoms must not be empty, since the sum is divided by its
// size.
double rmsdOfPlaced(const Structure& a, const Structure& b, const std::vector<std::int32_t>& atoms) {
    double sum = 0;
    for (const std::int32_t i : atoms) {
        const std::size_t k = std::size_t(i);
        const double dx = double(a.x[k]) - double(b.x[k]), dy = double(a.y[k]) - double(b.y[k]),
                     dz = double(a.z[k]) - double(b.z[k]);
        sum += dx * dx + dy * dy + dz * dz;
    }
    return std::sqrt(sum / double(atoms.size()));
}

TEST(Rmsd, FromTheMotionsEqualsTheRmsdOfThePlacedAtoms) {
    const Structure rec = readStructure(OSTREL_EXAMPLES, "3hsy_A");
    const Structure lig = readStructure(OSTREL_EXAMPLES, "3hsy_B");
    const DockingResults dock = getDataForComplex(OSTREL_EXAMPLES "/scored/docking.txt");
    float ra = 0, rb = 0, rg = 0;
    referenceAngles(lig, ra, rb, rg);
    std::mt19937 random(3);
    std::uniform_int_distribution<std::int32_t> slot(1, dock.nbConf - 1);
    // a and b only receive placed coordinates; lig itself stays unmoved, because each placement
    // and each motion starts from it.
    Structure a = lig, b = lig;
    // All CAs first, then every seventh, so that the moments are also checked for a subset of the
    // atoms.
    for (const int every : {1, 7}) {
        const std::vector<std::int32_t> atoms = someCAs(lig, every);
        const AtomMoments m = atomMoments(lig, atoms);
        for (int pair = 0; pair < 300; ++pair) {
            // Every tenth pair is a pose with itself, where the RMSD should vanish and rounding
            // matters most.
            const std::int32_t i = slot(random), j = pair % 10 == 0 ? i : slot(random);
            const Pose pi = poseOf(dock, i, ra, rb, rg), pj = poseOf(dock, j, ra, rb, rg);
            placeLigand(lig, rec, pi, a);
            placeLigand(lig, rec, pj, b);
            const double fast = poseRmsd(poseMotion(lig, rec, pi), poseMotion(lig, rec, pj), m);
            EXPECT_NEAR(fast, rmsdOfPlaced(a, b, atoms), 1e-4) << i << " " << j;
        }
    }
}

// Four normal draws scaled to length 1 give a rotation spread evenly over all orientations; each
// component of the shift lies within spread of 0.
RigidMotion randomMotion(std::mt19937& random, double spread) {
    std::normal_distribution<double> normal(0, 1);
    double q[4] = {normal(random), normal(random), normal(random), normal(random)};
    const double n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    // The matrix below is a rotation only for a unit quaternion.
    for (double& v : q) v /= n;
    const double w = q[0], x = q[1], y = q[2], z = q[3];
    RigidMotion m;
    m.r = {1 - 2 * (y * y + z * z), 2 * (x * y - w * z),     2 * (x * z + w * y),
           2 * (x * y + w * z),     1 - 2 * (x * x + z * z), 2 * (y * z - w * x),
           2 * (x * z - w * y),     2 * (y * z + w * x),     1 - 2 * (x * x + y * y)};
    std::uniform_real_distribution<double> move(-spread, spread);
    m.t = {move(random), move(random), move(random)};
    return m;
}

// Every pair against the same formula: the grid leaves out no pair within the radius.
TEST(Rmsd, GridKeepsEveryPairWithinTheRadius) {
    std::mt19937 random(11);
    AtomMoments m;
    m.count = 10;
    m.mean = {12, -3, 40};
    // A symmetric 3 x 3 matrix written row by row; entries across the diagonal must stay equal
    // when the numbers are changed.
    m.spread = {30, 4, -2, 4, 18, 1, -2, 1, 9};
    for (const double radius : {4.0, 9.0, 25.0}) {
        SCOPED_TRACE(radius);
        // Motions near a few of each other: many pairs lie about the radius.
        std::vector<RigidMotion> motions;
        for (int k = 0; k < 400; ++k) {
            RigidMotion r = randomMotion(random, 30);
            // Motions come in threes: 0 is fresh, 1 lies near 0, 2 near 1, and 3 is fresh again. A
            // near one keeps the rotation, so its RMSD to the one before is just the length of the
            // shift. For radius 4 each axis moves by about 2, some 3.5 in all, close to the limit.
            if (k % 3 != 0 && !motions.empty()) {
                const RigidMotion& near = motions[std::size_t(k - 1)];
                r.r = near.r;
                for (std::size_t c = 0; c < 3; ++c)
                    r.t[c] = near.t[c] + std::normal_distribution<double>(0, radius / 2)(random);
            }
            motions.push_back(r);
        }
        const NeighbourGraph g = rmsdNeighbours(motions, m, radius, 1);
        std::size_t pairs = 0;
        for (std::size_t i = 0; i < motions.size(); ++i) {
            std::set<std::int32_t> expected;
            for (std::size_t j = 0; j < motions.size(); ++j) {
                // The same <= as in the neighbour search, on the same doubles, so the rows can be
                // compared without a tolerance.
                if (i != j && poseRmsd(motions[i], motions[j], m) <= radius) expected.insert(std::int32_t(j));
            }
            const std::vector<std::int32_t> row = neighboursOf(g, std::int32_t(i));
            ASSERT_EQ(row, std::vector<std::int32_t>(expected.begin(), expected.end())) << i;
            pairs += expected.size();
        }
        // Guards against a comparison of mostly empty rows; each pair is counted from both ends.
        EXPECT_GT(pairs, 200u);
        const NeighbourGraph threaded = rmsdNeighbours(motions, m, radius, 3);
        EXPECT_EQ(threaded.upper.entries, g.upper.entries);
        EXPECT_EQ(threaded.lower.entries, g.lower.entries);
    }
}

// Two poses exactly the radius apart are neighbours (<=); a hair farther, not.
// The same turn, shifts along x: the RMSD is the shift, exactly.
TEST(Rmsd, PosesExactlyTheRadiusApartAreNeighbours) {
    AtomMoments m;
    m.count = 10;
    m.mean = {12, -3, 40};
    m.spread = {30, 4, -2, 4, 18, 1, -2, 1, 9};
    RigidMotion a, atRadius, beyond;
    // A quarter turn about z, shared by all three, so the rotated atoms cancel and only the
    // difference of the shifts is left: 5 - 1 = 4, without rounding.
    a.r = atRadius.r = beyond.r = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    a.t = {1, 2, 3};
    atRadius.t = {5, 2, 3};
    beyond.t = {5.0000001, 2, 3};
    ASSERT_EQ(poseRmsd(a, atRadius, m), 4.0);
    for (const int threads : {1, 2}) {
        const NeighbourGraph g = rmsdNeighbours({a, atRadius, beyond}, m, 4.0, threads);
        EXPECT_EQ(neighboursOf(g, 0), (std::vector<std::int32_t>{1}));
        // The middle pose sees both others: the first at exactly 4, the last at 0.0000001.
        EXPECT_EQ(neighboursOf(g, 1), (std::vector<std::int32_t>{0, 2}));
        EXPECT_EQ(neighboursOf(g, 2), (std::vector<std::int32_t>{1}));
    }
}

TEST(Rmsd, NeverBelowTheDistanceOfTheMovedMeans) {
    std::mt19937 random(5);
    AtomMoments m;
    m.count = 3;
    m.mean = {1, 2, 3};
    m.spread = {5, 1, 0, 1, 2, 0, 0, 0, 0.5};
    for (int k = 0; k < 1000; ++k) {
        const RigidMotion a = randomMotion(random, 20), b = randomMotion(random, 20);
        // The point moved must equal m.mean, here (1, 2, 3).
        const auto ca = apply(a, 1, 2, 3), cb = apply(b, 1, 2, 3);
        const double d = std::sqrt((ca[0] - cb[0]) * (ca[0] - cb[0]) + (ca[1] - cb[1]) * (ca[1] - cb[1]) +
                                   (ca[2] - cb[2]) * (ca[2] - cb[2]));
        // No tolerance: a grid over the moved means may leave out a pair farther apart than the
        // radius only if its RMSD cannot be smaller than that distance.
        EXPECT_GE(poseRmsd(a, b, m), d);
        // Symmetric to the last bit, so a pair on the radius gets the same answer from either
        // side.
        EXPECT_EQ(poseRmsd(a, b, m), poseRmsd(b, a, m));
    }
    EXPECT_EQ(poseRmsd(RigidMotion{}, RigidMotion{}, m), 0.0);
}

// rmsd's greedy takes, among equal counts, the lower energy, then the lower conformation.
TEST(Rmsd, TiesGoToTheLowerEnergyThenTheLowerNumber) {
    std::vector<RigidMotion> motions(6);
    for (std::size_t k = 0; k < 3; ++k) motions[k].t = {0, 0, double(k)};    // 0 1 2 within 2 Å
    for (std::size_t k = 3; k < 6; ++k) motions[k].t = {100, 0, double(k)};  // 3 4 5 likewise
    AtomMoments m;
    m.count = 1;
    // The ends of each group are 2 apart, within 2.5, so every pose has both others of its group
    // as neighbours; the groups are about 100 apart.
    const NeighbourGraph g = rmsdNeighbours(motions, m, 2.5, 1);
    std::vector<ClusteredPose> poses = {{1, -5}, {2, -9}, {3, -5}, {4, -1}, {5, -9}, {6, -9}};
    // Threshold 0, so size stops nothing and only the order of choice is tested.
    GreedyClusters c = greedyClusters(g, tiePreference(ClusterMethod::rmsd, poses), 0);
    ASSERT_EQ(c.clusters.size(), 2u);
    // Every count is 2: conformation 2 (-9) before 1 (-5), and before 5 and 6 (-9 too).
    EXPECT_EQ(c.clusters[0].front(), 1);
    EXPECT_EQ(c.clusters[1].front(), 4);  // conformation 5 before 6, both -9
    EXPECT_TRUE(c.unclustered.empty());
    // With equal energies the rule falls through to the number: index 0 leads the first group and
    // index 3 the second.
    for (ClusteredPose& p : poses) p.energy = 0;  // without -energy: the lower conformation
    c = greedyClusters(g, tiePreference(ClusterMethod::rmsd, poses), 0);
    EXPECT_EQ(c.clusters[0].front(), 0);
    EXPECT_EQ(c.clusters[1].front(), 3);
}

}  // namespace
}  // namespace ostrel
