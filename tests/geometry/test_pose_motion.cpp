// The rigid motion of a docking-file pose against placeLigand's placed atoms.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "geometry/pose_motion.h"
#include "geometry/rotation.h"
#include "io/docking_io.h"
#include "io/pdb_io.h"
#include "io/structure_io.h"

namespace ostrel {
namespace {

// Moves each atom in double precision and keeps the largest difference along a single axis, not
// the distance between points: gaps of 6e-5 on all three axes give 6e-5, though the points are
// about 1.04e-4 apart. A ligand without atoms gives 0.
double largestGap(const RigidMotion& m, const Structure& lig, const Structure& placed) {
    double worst = 0;
    for (std::size_t a = 0; a < lig.x.size(); ++a) {
        const auto p = apply(m, double(lig.x[a]), double(lig.y[a]), double(lig.z[a]));
        worst = std::max({worst, std::fabs(p[0] - double(placed.x[a])), std::fabs(p[1] - double(placed.y[a])),
                          std::fabs(p[2] - double(placed.z[a]))});
    }
    return worst;
}

// Every pose of the scored example, then random poses of every angle and distance.
TEST(PoseMotion, AgreesWithThePlacedAtomsToATenThousandthOfAnAngstrom) {
    const Structure rec = readStructure(OSTREL_EXAMPLES, "3hsy_A");
    const Structure lig = readStructure(OSTREL_EXAMPLES, "3hsy_B");
    const DockingResults dock = getDataForComplex(OSTREL_EXAMPLES "/scored/docking.txt");
    float ra = 0, rb = 0, rg = 0;
    referenceAngles(lig, ra, rb, rg);
    Structure placed = lig;
    double worst = 0;
    for (std::int32_t n = 1; n < dock.nbConf; ++n) {
        const Pose pose = poseOf(dock, n, ra, rb, rg);
        placeLigand(lig, rec, pose, placed);
        worst = std::max(worst, largestGap(poseMotion(lig, rec, pose), lig, placed));
    }
    std::mt19937 random(19);
    // The angles run past a full turn both ways (2 pi is about 6.28), so unreduced angles are
    // tried too.
    std::uniform_real_distribution<float> angle(-7.0f, 7.0f), distance(0.0f, 300.0f);
    for (int i = 0; i < 500; ++i) {
        Pose pose;
        pose.R = distance(random), pose.theta = angle(random), pose.phi = angle(random);
        pose.alpha = angle(random), pose.beta = angle(random), pose.gamma = angle(random);
        pose.alpha0 = angle(random), pose.beta0 = angle(random);
        placeLigand(lig, rec, pose, placed);
        worst = std::max(worst, largestGap(poseMotion(lig, rec, pose), lig, placed));
    }
    // Placed atoms are floats, spaced about 3e-5 apart between 256 and 512, so a double-precision
    // motion can't be held to equal bits at these distances.
    EXPECT_LT(worst, 1e-4);
}

TEST(PoseMotion, IsARotationAndKeepsTheCentreOnThePlacementCentre) {
    Structure lig, rec;
    lig.centerX = 3.5f, lig.centerY = -2.25f, lig.centerZ = 10.0f;
    rec.centerX = -1.0f, rec.centerY = 4.0f, rec.centerZ = 0.5f;
    Pose pose;
    pose.R = 42.0f, pose.theta = 1.1f, pose.phi = -2.0f;
    pose.alpha = 0.3f, pose.beta = -1.2f, pose.gamma = 2.5f, pose.alpha0 = 0.7f, pose.beta0 = 0.4f;
    const RigidMotion m = poseMotion(lig, rec, pose);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            double dot = 0;
            // Dot product of two rows: 1 for a row with itself and 0 for two different rows, which
            // is what keeps lengths and angles unchanged.
            for (int k = 0; k < 3; ++k) dot += m.r[std::size_t(3 * i + k)] * m.r[std::size_t(3 * j + k)];
            EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-6);
        }
    }
    float tx = 0, ty = 0, tz = 0;
    sphericalToCartesian(tx, ty, tz, rec.centerX, rec.centerY, rec.centerZ, pose.R, pose.theta, pose.phi);
    const auto c = apply(m, double(lig.centerX), double(lig.centerY), double(lig.centerZ));
    // The expected centre is the float result widened to double. Floats near 42 are about 4e-6
    // apart, so 1e-12 holds only if the motion's shift is formed from that same rounded centre.
    EXPECT_NEAR(c[0], double(tx), 1e-12);
    EXPECT_NEAR(c[1], double(ty), 1e-12);
    EXPECT_NEAR(c[2], double(tz), 1e-12);
}

}  // namespace
}  // namespace ostrel
