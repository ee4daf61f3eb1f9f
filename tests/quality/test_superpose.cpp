/*
 * Checks rigid superposition of flat x, y, z coordinate lists against motions that are known
 * beforehand and against a second solver, Horn's. Random sets come from generators with fixed
 * seeds, moved turns and shifts them, superpose finds the motion back, and rmsdAfter measures what
 * distance remains. Other cases hold the plain RMSD to a hand-worked value and the paired call to
 * the two single ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "quality/superpose.h"
#include "horn_rmsd.h"

namespace ostrel {
namespace {

// Turn about axis (unit) by angle, about centre, then shift.
std::vector<double> moved(const std::vector<double>& p, const double axis[3], double angle, const double centre[3],
                          const double shift[3]) {
    const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    const double x = axis[0], y = axis[1], z = axis[2];
    // Rodrigues' formula, which holds only for an axis of length one. For the axis (0, 0, 1) the
    // rows become (c, -s, 0), (s, c, 0) and (0, 0, 1), a counterclockwise turn about z.
    const double r[3][3] = {{t * x * x + c, t * x * y - s * z, t * x * z + s * y},
                            {t * x * y + s * z, t * y * y + c, t * y * z - s * x},
                            {t * x * z - s * y, t * y * z + s * x, t * z * z + c}};
    std::vector<double> out(p.size());
    for (std::size_t i = 0; i < p.size(); i += 3) {
        for (int a = 0; a < 3; ++a) {
            double v = centre[a] + shift[a];
            for (int b = 0; b < 3; ++b) v += r[a][b] * (p[i + b] - centre[b]);
            out[i + a] = v;
        }
    }
    return out;
}

std::vector<double> randomPoints(std::mt19937& rng, std::size_t n, double spread) {
    std::uniform_real_distribution<double> u(-spread, spread);
    std::vector<double> p(3 * n);
    for (double& v : p) v = u(rng);
    return p;
}

// A rigid copy superposes to nothing, whatever the turn.
TEST(Superpose, RigidCopyGivesZero) {
    std::mt19937 rng(7);
    // Each axis has length one, as moved needs: for the last, 0.2304 + 0.36 + 0.4096 = 1.
    const double axes[][3] = {{0, 0, 1}, {1, 0, 0}, {0.6, 0.8, 0}, {0.48, 0.6, 0.64}};
    const double angles[] = {0.0, 0.3, 2.0, 3.14159};
    for (const auto& axis : axes) {
        for (const double angle : angles) {
            SCOPED_TRACE(angle);
            const std::vector<double> p = randomPoints(rng, 40, 20);
            const double centre[3] = {5, -3, 8}, shift[3] = {12, 0.5, -7};
            const std::vector<double> q = moved(p, axis, angle, centre, shift);
            EXPECT_LT(rmsdAfter(superpose(p, q), p, q), 1e-9);
            EXPECT_NEAR(rmsd(p, p), 0, 0);
        }
    }
}

// Noisy copies: the Kabsch RMSD equals Horn's, and no other motion tried does better.
TEST(Superpose, MatchesAnIndependentQuaternionSolution) {
    std::mt19937 rng(11);
    std::normal_distribution<double> noise(0, 0.8);
    for (int trial = 0; trial < 50; ++trial) {
        SCOPED_TRACE(trial);
        // Sizes run from 3 to 52 points. Three points lie in a plane, so the first trial also
        // covers a flat set.
        const std::size_t n = 3 + static_cast<std::size_t>(trial);
        const std::vector<double> p = randomPoints(rng, n, 15);
        const double axis[3] = {0.48, -0.6, 0.64}, centre[3] = {1, 2, 3}, shift[3] = {-4, 9, 2};
        std::vector<double> q = moved(p, axis, 0.1 * trial, centre, shift);
        for (double& v : q) v += noise(rng);
        const Superposition m = superpose(p, q);
        const double kabsch = rmsdAfter(m, p, q);
        EXPECT_NEAR(kabsch, test::hornRmsd(p, q), 1e-9);
        // Expansion along the first row. An orthogonal matrix has determinant 1 or -1, and -1
        // would be a reflection, which no rigid motion can make.
        const double det =
            m.rotation[0][0] * (m.rotation[1][1] * m.rotation[2][2] - m.rotation[1][2] * m.rotation[2][1]) -
            m.rotation[0][1] * (m.rotation[1][0] * m.rotation[2][2] - m.rotation[1][2] * m.rotation[2][0]) +
            m.rotation[0][2] * (m.rotation[1][0] * m.rotation[2][1] - m.rotation[1][1] * m.rotation[2][0]);
        EXPECT_NEAR(det, 1, 1e-12);
    }
}

// A mirror image is no rigid copy: the proper rotation leaves a residue, as Horn's does.
TEST(Superpose, MirrorImageIsNotReflectedBack) {
    std::mt19937 rng(3);
    const std::vector<double> p = randomPoints(rng, 12, 10);
    std::vector<double> q = p;
    // Negating z mirrors the set. These twelve random points do not share a plane; a flat set
    // could be turned onto its mirror image and would give zero.
    for (std::size_t i = 0; i < q.size(); i += 3) q[i + 2] = -q[i + 2];
    const double kabsch = rmsdAfter(superpose(p, q), p, q);
    EXPECT_GT(kabsch, 0.5);
    EXPECT_NEAR(kabsch, test::hornRmsd(p, q), 1e-9);
}

TEST(Superpose, RmsdAsTheSetsStand) {
    const std::vector<double> a = {0, 0, 0, 1, 1, 1};
    const std::vector<double> b = {3, 0, 0, 1, 1, 5};  // distances 3 and 4
    // (9 + 16) / 2 = 12.5: the mean is over the two points, not over the six coordinates.
    EXPECT_DOUBLE_EQ(rmsd(a, b), std::sqrt(12.5));
    EXPECT_DOUBLE_EQ(rmsdAfter(Superposition{}, a, b), std::sqrt(12.5));
}

// The pair worked out side by side gives each RMSD to the bit, whichever set is longer.
TEST(Superpose, RmsdPairMatchesEachAlone) {
    std::mt19937 rng(11);
    const std::size_t sizes[][2] = {{1, 1}, {1, 40}, {40, 1}, {37, 37}, {500, 123}, {123, 500}};
    for (const auto& n : sizes) {
        SCOPED_TRACE(std::to_string(n[0]) + " and " + std::to_string(n[1]) + " points");
        const std::vector<double> a = randomPoints(rng, n[0], 40), b = randomPoints(rng, n[0], 40);
        const std::vector<double> moving = randomPoints(rng, n[1], 40);
        const double axis[3] = {0.48, 0.6, 0.64}, centre[3] = {1, -2, 3}, shift[3] = {5, 0.25, -7};
        const std::vector<double> target = moved(moving, axis, 0.7, centre, shift);
        // Fitted to an unrelated set, so the motion does not bring moving onto target and the RMSD
        // compared below is well away from zero.
        const Superposition motion = superpose(moving, randomPoints(rng, n[1], 40));
        const RmsdPair both = rmsdAndRmsdAfter(a, b, motion, moving, target);
        // Exact equality: a paired sum that added its terms in another order could differ in the
        // last bits and fail here.
        EXPECT_EQ(both.asPlaced, rmsd(a, b));
        EXPECT_EQ(both.after, rmsdAfter(motion, moving, target));
    }
}

}  // namespace
}  // namespace ostrel
