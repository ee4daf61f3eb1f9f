#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

#include "core/allocate.h"
#include "geometry/rigid_placement.h"
#include "geometry/zdock_motion.h"
#include "io/zdock_io.h"
#include "test_util.h"
#include "test_zdock.h"

namespace ostrel {
namespace {

using Matrix = std::array<double, 9>;

TEST(ZdockMotion, EulerRotationIsRzRxRzAndARotation) {
    const double pi = std::acos(-1.0);
    std::mt19937 random(1);
    std::uniform_real_distribution<double> angle(-7, 7), coordinate(-50, 50);
    for (int trial = 0; trial < 200; ++trial) {
        const std::array<double, 3> a = {angle(random), angle(random), angle(random)};
        const Matrix e = eulerRotation(a);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                double dot = 0;
                for (int k = 0; k < 3; ++k) dot += e[3 * i + k] * e[3 * j + k];
                EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-14);
            }
        }
        const double det = e[0] * (e[4] * e[8] - e[5] * e[7]) - e[1] * (e[3] * e[8] - e[5] * e[6]) +
                           e[2] * (e[3] * e[7] - e[4] * e[6]);
        EXPECT_NEAR(det, 1.0, 1e-14);
        const test::Vec v = {coordinate(random), coordinate(random), coordinate(random)};
        const test::Vec want = test::eulerTurn(a, v);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR((e[3 * k] * v[0] + e[3 * k + 1] * v[1]) + e[3 * k + 2] * v[2], want[k], 1e-12);
        }
    }
    // Right-handed: a quarter turn about z takes x to y; about x (the middle angle), y to z.
    const Matrix z = eulerRotation({pi / 2, 0, 0});
    EXPECT_NEAR(z[3], 1.0, 1e-15);  // the image of x has y component 1
    const Matrix x = eulerRotation({0, pi / 2, 0});
    EXPECT_NEAR(x[7], 1.0, 1e-15);  // the image of y has z component 1
    // The first angle turns last: Rz(a1) Rx(pi/2) takes y to z, then z stays.
    const Matrix zx = eulerRotation({pi / 3, pi / 2, 0});
    EXPECT_NEAR(zx[7], 1.0, 1e-15);
}

// ZDOCK's own models of its three best poses of 1CGI, their ligand part, at
// the three decimals of their files.
TEST(ZdockMotion, PosesOneToThreeMatchZdocksModels) {
    const test::Zdock1CGI z;
    const ZdockFrame frame = zdockFrame(z.poses);
    Structure placed = allocate_placedCopy(z.lig);
    for (std::int32_t pose = 1; pose <= 3; ++pose) {
        SCOPED_TRACE(pose);
        LineReader model = LineReader::openFile(std::string(OSTREL_FIXTURES "/zdock/1CGI.complex.") +
                                                std::to_string(pose) + ".ligand.pdb");
        const Structure want = parsePDB(model);
        placeRigid(z.lig, zdockMotion(z.poses, frame, pose), placed);
        ASSERT_EQ(want.x.size(), z.lig.x.size());
        double worst = 0;
        for (std::size_t a = 0; a < want.x.size(); ++a) {
            ASSERT_EQ(std::string(want.atomName[a].data()), std::string(z.lig.atomName[a].data()));
            for (const auto& [got, expected] : {std::pair{placed.x[a], want.x[a]}, std::pair{placed.y[a], want.y[a]},
                                                std::pair{placed.z[a], want.z[a]}}) {
                worst = std::max(worst, std::fabs(static_cast<double>(got) - static_cast<double>(expected)));
            }
        }
        EXPECT_LE(worst, 0.001) << "pose " << pose;
        RecordProperty("worst_deviation_pose_" + std::to_string(pose), std::to_string(worst));
    }
}

// The same placement worked out the other way round (grid centre, turns, shift)
// agrees on many poses, far ones included, and the grid's upper half shifts back.
TEST(ZdockMotion, AgreesWithThePlacementWorkedOutOnItsOwn) {
    const test::Zdock1CGI z;
    const ZdockFrame frame = zdockFrame(z.poses);
    Structure placed = allocate_placedCopy(z.lig);
    const std::int32_t poses = static_cast<std::int32_t>(z.poses.score.size());
    double worst = 0;
    for (std::int32_t pose = 1; pose <= poses; pose += 97) {
        placeRigid(z.lig, zdockMotion(z.poses, frame, pose), placed);
        const auto want = test::placedByHand(z.poses, z.lig, pose);
        for (std::size_t a = 0; a < want.size(); ++a) {
            worst = std::max({worst, std::fabs(static_cast<double>(placed.x[a] - want[a][0])),
                              std::fabs(static_cast<double>(placed.y[a] - want[a][1])),
                              std::fabs(static_cast<double>(placed.z[a] - want[a][2]))});
        }
    }
    EXPECT_LE(worst, 2e-5);
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", worst);
    RecordProperty("worst_difference", text);

    ZdockResults grid = z.poses;
    grid.gridSize = 5;
    grid.spacing = 1;
    grid.angles.assign(1, {0, 0, 0});
    grid.ligandRotation = {0, 0, 0};
    grid.receptorCentre = {0, 0, 0};
    grid.ligandCentre = {0, 0, 0};
    for (const auto& [g, shift] : {std::pair{0, 0.0}, std::pair{2, 2.0}, std::pair{3, -2.0}, std::pair{4, -1.0}}) {
        grid.grid.assign(1, {g, g, g});
        const RigidMotion m = zdockMotion(grid, zdockFrame(grid), 1);
        EXPECT_EQ(m.t[0], -shift) << g;
    }
    // An even grid: index N/2 is the first of the negative shifts.
    grid.gridSize = 6;
    for (const auto& [g, shift] : {std::pair{2, 2.0}, std::pair{3, -3.0}, std::pair{5, -1.0}}) {
        grid.grid.assign(1, {g, g, g});
        const RigidMotion m = zdockMotion(grid, zdockFrame(grid), 1);
        EXPECT_EQ(m.t[0], -shift) << g;
        EXPECT_EQ(m.t[2], -shift) << g;
    }
}

// The five-line header: with the receptor's initial rotation Q the motion is
// Q transposed times the four-line one; with no rotation, the four-line one.
TEST(ZdockMotion, FiveLineHeaderTurnsBackByTheReceptorRotation) {
    const test::Zdock1CGI z;
    const ZdockFrame plain = zdockFrame(z.poses);
    for (const std::array<double, 3>& q : {std::array<double, 3>{0, 0, 0}, std::array<double, 3>{0.3, -1.1, 2.5}}) {
        ZdockResults five = z.poses;
        five.receptorTurned = true;
        five.receptorRotation = q;
        const ZdockFrame frame = zdockFrame(five);
        const Matrix e = eulerRotation(q);
        for (const std::int32_t pose : {1, 2, 777, 54000}) {
            const RigidMotion m4 = zdockMotion(z.poses, plain, pose);
            const RigidMotion m5 = zdockMotion(five, frame, pose);
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) {
                    const double want = e[i] * m4.r[j] + e[3 + i] * m4.r[3 + j] + e[6 + i] * m4.r[6 + j];
                    EXPECT_NEAR(m5.r[3 * i + j], want, 1e-14);
                }
                const double want = e[i] * m4.t[0] + e[3 + i] * m4.t[1] + e[6 + i] * m4.t[2];
                EXPECT_NEAR(m5.t[i], want, 1e-12);
            }
        }
    }
}

}  // namespace
}  // namespace ostrel
