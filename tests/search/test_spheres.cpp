#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/allocate.h"
#include "geometry/rotation.h"
#include "io/pdb_io.h"
#include "io/structure_io.h"
#include "search/spheres.h"
#include "test_pose.h"

namespace ostrel {
namespace {

// Exact distance in double between two float points.
double exactDistance(float ax, float ay, float az, float bx, float by, float bz) {
    const double dx = static_cast<double>(ax) - static_cast<double>(bx);
    const double dy = static_cast<double>(ay) - static_cast<double>(by);
    const double dz = static_cast<double>(az) - static_cast<double>(bz);
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The spheres moved with the ligand hold every placed atom, for poses near and
// far, with hydrogens, at any angles; and they are about as tight as measured ones.
TEST(RigidSpheres, HoldEveryPlacedAtom) {
    const pdb_values rec = readPDB(OSTREL_EXAMPLES, "3hsy_A");
    for (const pdb_values& lig : {readPDB(OSTREL_EXAMPLES, "3hsy_B"), readPDB(OSTREL_FIXTURES, "1a1p_hydrogens")}) {
        const RigidSpheres rigid = rigidSpheres(lig);
        ASSERT_TRUE(rigid.usable);
        docking_results dock = allocate_dockingResults(1);
        std::mt19937 random(17);
        std::uniform_real_distribution<float> angle(-7.0f, 7.0f), polar(0.0f, 3.2f);
        pdb_values placed = allocate_pdb(lig.nbRes);
        SphereSet set, measured;
        for (const float distance : {0.0f, 30.0f, 400.0f, 90000.0f}) {
            SCOPED_TRACE(distance);
            for (int trial = 0; trial < 60; ++trial) {
                dock.alpha[0] = angle(random);
                dock.beta[0] = angle(random);
                rotate_quill(lig, rec, test::poseFrom(distance, polar(random), angle(random), angle(random), angle(random), angle(random), dock, 0), placed);
                placeRigidSpheres(placed, rigid, set);
                ASSERT_TRUE(set.usable);
                computePlacedSpheres(placed, rigid.central, measured);
                for (std::size_t r = 0; r < placed.residues.size(); ++r) {
                    const residue& res = placed.residues[r];
                    const ResidueSphere& s = set.spheres[r];
                    const ResidueSphere& g = set.segments[r / segmentSize];
                    ASSERT_TRUE(s.usable && g.usable);
                    EXPECT_LE(s.radius, measured.spheres[r].radius + 0.05f + 2e-5f * distance);
                    for (std::int32_t a = res.firstAtom; a < res.firstAtom + res.nbAtom; ++a) {
                        const std::size_t i = static_cast<std::size_t>(a);
                        ASSERT_LE(exactDistance(placed.x[i], placed.y[i], placed.z[i], s.x, s.y, s.z),
                                  static_cast<double>(s.radius));
                        ASSERT_LE(exactDistance(placed.x[i], placed.y[i], placed.z[i], g.x, g.y, g.z),
                                  static_cast<double>(g.radius));
                    }
                }
            }
        }
    }
}

TEST(RigidSpheres, UnusableWithoutAFinitePlacement) {
    const pdb_values rec = readPDB(OSTREL_EXAMPLES, "3hsy_A");
    const pdb_values lig = readPDB(OSTREL_EXAMPLES, "3hsy_B");
    const RigidSpheres rigid = rigidSpheres(lig);
    docking_results dock = allocate_dockingResults(1);
    SphereSet set;
    // Beyond the coordinates the margins are made for, and an angle that is not a number.
    for (const float distance : {2e6f, std::nanf("")}) {
        SCOPED_TRACE(distance);
        const pdb_values placed = rotate_quill(lig, rec, test::poseFrom(distance, 1.0f, 1.0f, 0.5f, 0.5f, 0.5f, dock, 0));
        placeRigidSpheres(placed, rigid, set);
        EXPECT_FALSE(set.usable);
    }
    pdb_values broken = lig;
    broken.x[3] = std::nanf("");
    EXPECT_FALSE(rigidSpheres(broken).usable);
}

}  // namespace
}  // namespace ostrel
