// The receptor's reach map lets a ligand residue's sphere pass whenever an atom
// inside it could lie within the cutoff of a receptor atom.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "io/structure_io.h"
#include "search/receptor_reach.h"
#include "search/spheres.h"

namespace ostrel {
namespace {

// How far a point lies outside the nearest receptor residue sphere (each holds
// every atom of its residue): what the map promises to judge by.
double outsideSpheres(const SphereSet& spheres, double x, double y, double z) {
    double best = std::numeric_limits<double>::infinity();
    for (const ResidueSphere& s : spheres.spheres) {
        if (!s.usable) continue;
        const double dx = static_cast<double>(s.x) - x, dy = static_cast<double>(s.y) - y,
                     dz = static_cast<double>(s.z) - z;
        best = std::min(best, std::sqrt(dx * dx + dy * dy + dz * dz) - static_cast<double>(s.radius));
    }
    return best;
}

// The exact distance from a point to the nearest receptor atom.
double nearestAtom(const Structure& rec, double x, double y, double z) {
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t a = 0; a < rec.x.size(); ++a) {
        const double dx = static_cast<double>(rec.x[a]) - x, dy = static_cast<double>(rec.y[a]) - y,
                     dz = static_cast<double>(rec.z[a]) - z;
        best = std::min(best, std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    return best;
}

TEST(ReceptorReach, EverySphereThatMayReachTheReceptorPassesAndFarOnesDoNot) {
    const Structure rec = readStructure(OSTREL_EXAMPLES, "3hsy_A");
    SphereSet spheres;
    computeResidueSpheres(rec, spheres);
    double largest = 0;  // the receptor's largest residue sphere
    for (const ResidueSphere& s : spheres.spheres) largest = std::max(largest, static_cast<double>(s.radius));
    for (const float cutoff : {10.0f, 4.0f}) {
        SCOPED_TRACE(cutoff);
        const double ligandRadius = 6.0;
        for (const int threads : {1, 4}) {
            const ReceptorReach map = makeReceptorReach(rec, spheres, cutoff, ligandRadius, threads);
            ASSERT_TRUE(map.usable);
            std::mt19937 random(9);
            std::uniform_int_distribution<std::size_t> atom(0, rec.x.size() - 1);
            std::normal_distribution<double> offset(0.0, 18.0);
            int mayReach = 0, passed = 0, far = 0, farPassed = 0;
            for (int i = 0; i < 8000; i += 4) {
                float x[4], y[4], z[4];
                for (int k = 0; k < 4; ++k) {
                    const std::size_t a = atom(random);
                    x[k] = static_cast<float>(static_cast<double>(rec.x[a]) + offset(random));
                    y[k] = static_cast<float>(static_cast<double>(rec.y[a]) + offset(random));
                    z[k] = static_cast<float>(static_cast<double>(rec.z[a]) + offset(random));
                }
                const unsigned bits = map.mayBeNear4(x, y, z);
                for (int k = 0; k < 4; ++k) {
                    const double d = nearestAtom(rec, static_cast<double>(x[k]), static_cast<double>(y[k]),
                                                 static_cast<double>(z[k]));
                    const bool near = (bits >> k & 1u) != 0;
                    // An atom within ligandRadius of the centre may lie within
                    // the cutoff of an atom in a receptor residue's sphere.
                    const double outside = outsideSpheres(spheres, static_cast<double>(x[k]), static_cast<double>(y[k]),
                                                          static_cast<double>(z[k]));
                    if (outside <= static_cast<double>(cutoff) + ligandRadius) {
                        ++mayReach;
                        passed += near;
                        ASSERT_TRUE(near) << "a sphere " << outside << " A from the receptor's spheres";
                    }
                    // Beyond the reach (from a residue's centre up to twice its
                    // radius from its nearest atom) and a cube's diagonal: none passes.
                    if (d > static_cast<double>(cutoff) + ligandRadius + 2 * largest + 3 * std::sqrt(3.0) + 0.1) {
                        ++far;
                        farPassed += near;
                    }
                }
            }
            EXPECT_GT(mayReach, 500);
            EXPECT_EQ(passed, mayReach);
            EXPECT_GT(far, 500);
            EXPECT_EQ(farPassed, 0);
        }
    }
}

// The same map for any thread count, and none at all for a receptor with an atom that is not finite.
TEST(ReceptorReach, TheSameForAnyThreadCountAndNoneForAnAtomThatIsNotFinite) {
    Structure rec = readStructure(OSTREL_EXAMPLES, "3hsy_A");
    SphereSet spheres;
    computeResidueSpheres(rec, spheres);
    const ReceptorReach one = makeReceptorReach(rec, spheres, 10.0f, 5.0, 1);
    const ReceptorReach many = makeReceptorReach(rec, spheres, 10.0f, 5.0, 7);
    EXPECT_EQ(one.near, many.near);
    rec.x[17] = std::numeric_limits<float>::quiet_NaN();
    computeResidueSpheres(rec, spheres);
    const ReceptorReach none = makeReceptorReach(rec, spheres, 10.0f, 5.0, 1);
    EXPECT_FALSE(none.usable);
    const float p[4] = {1e6f, 1e6f, 1e6f, 1e6f};
    EXPECT_EQ(none.mayBeNear4(p, p, p), 15u);  // every sphere near
}

}  // namespace
}  // namespace ostrel
