/*
 * Checks makeNearGrid and mayBeNear against two independent references: the exact distance to the
 * kept atoms, and a floor-based recomputation of the cube index from the grid's own origin, cell
 * and dims. The distance check is one-sided: a point within reach must get true, while a point
 * beyond it may get either answer. Each test makes a grid from a structure, a mask and a reach,
 * then probes it with points.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "contacts/near_grid.h"
#include "test_molecule.h"

namespace ostrel {
namespace {

// With no atom kept the result stays infinite, so no reach covers the point.
double nearestAtom(const Structure& rec, const AtomMask& mask, double x, double y, double z) {
    double best = INFINITY;
    for (std::size_t a = 0; a < rec.x.size(); ++a) {
        if (mask[a] == 0) continue;
        const double dx = double(rec.x[a]) - x, dy = double(rec.y[a]) - y, dz = double(rec.z[a]) - z;
        best = std::min(best, std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    return best;
}

// A point the grid calls far has no receptor atom within reach; one within
// reach is never called far; the grid is not everywhere true.
TEST(NearGrid, FarMeansBeyondReach) {
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> u(-20, 20);
    test::Atoms atoms;
    for (int i = 0; i < 300; ++i) atoms.push_back({u(rng), u(rng) * 0.5f, u(rng) * 0.25f});
    const Structure rec = test::molecule({atoms});
    AtomMask mask(atoms.size(), 1);
    for (std::size_t i = 0; i < mask.size(); i += 7) mask[i] = 0;  // left out: never makes a point near
    for (const double reach : {5.0, 8.5, 12.3}) {
        SCOPED_TRACE(reach);
        const NearGrid grid = makeNearGrid(rec, mask, reach);
        ASSERT_FALSE(grid.everywhere);
        std::uniform_real_distribution<float> v(-45, 45);
        int far = 0, near = 0;
        for (int i = 0; i < 20000; ++i) {
            const float x = v(rng), y = v(rng), z = v(rng);
            const double d = nearestAtom(rec, mask, x, y, z);
            const bool maybe = mayBeNear(grid, x, y, z);
            if (d < reach) {
                EXPECT_TRUE(maybe) << x << " " << y << " " << z << " at " << d;
            }
            far += maybe ? 0 : 1;
            near += d < reach ? 1 : 0;
        }
        // Both counts keep the test from passing idly: a grid that answers true everywhere would
        // leave far at 0, and without near points the check above would never run.
        EXPECT_GT(far, 1000);
        EXPECT_GT(near, 300);
        // Points just inside the reach of one atom, in every direction.
        std::normal_distribution<double> n(0, 1);
        for (int i = 0; i < 5000; ++i) {
            const std::size_t a = std::size_t(i) % atoms.size();
            if (mask[a] == 0) continue;
            double d[3] = {n(rng), n(rng), n(rng)};
            const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            const double r = reach * (1 - 1e-6) / len;
            const float x = float(double(rec.x[a]) + d[0] * r), y = float(double(rec.y[a]) + d[1] * r),
                        z = float(double(rec.z[a]) + d[2] * r);
            // Rounding to float shifts the point a little, so its distance is measured again and
            // the grid is held to true only if the point is still within reach.
            EXPECT_TRUE(nearestAtom(rec, mask, x, y, z) >= reach || mayBeNear(grid, x, y, z)) << x << " " << y;
        }
    }
}

// The lookup is floor((v - origin) / cell) per axis, inside the grid: on cube
// faces, at the grid's ends and beyond them, and at random.
TEST(NearGrid, LookupIsTheFlooredCube) {
    const Structure rec = test::molecule({{{0, 0, 0}, {10, 3, -4}, {-6, 8, 2}}});
    const NearGrid grid = makeNearGrid(rec, AtomMask(3, 1), 7.5);
    ASSERT_FALSE(grid.everywhere);
    const auto byFloor = [&](float x, float y, float z) {
        const double v[3] = {double(x), double(y), double(z)};
        std::size_t at = 0;
        for (int k = 0; k < 3; ++k) {
            const double c = std::floor((v[k] - grid.origin[k]) / grid.cell);
            // Negated so that NaN, which fails both comparisons, counts as outside. The test must
            // precede the cast, which is undefined for out-of-range values.
            if (!(c >= 0 && c < grid.dims[k])) return false;
            // z runs fastest: in a grid of 4 x 3 x 2 cubes, cube (1, 2, 1) gives 1, then 1 * 3 + 2
            // = 5, then 5 * 2 + 1 = 11.
            at = at * std::size_t(grid.dims[k]) + std::size_t(c);
        }
        return grid.near[at] != 0;
    };
    std::vector<float> along[3];
    for (int k = 0; k < 3; ++k) {
        for (std::int32_t c = -1; c <= grid.dims[k] + 1; ++c) {
            const float face = float(grid.origin[k] + c * grid.cell);
            // Four values per step, in this order: just below the face, on it, just above it, and
            // mid-cube.
            along[k].insert(along[k].end(), {std::nextafter(face, -1e9f), face, std::nextafter(face, 1e9f),
                                             float(grid.origin[k] + (c + 0.5) * grid.cell)});
        }
    }
    for (const float x : along[0]) {
        for (const float y : along[1]) {
            // A stride of 3 over groups of four still visits each kind of value: indexes 0, 3, 6
            // and 9 are below, middle, above and face.
            for (std::size_t i = 0; i < along[2].size(); i += 3) {
                const float z = along[2][i];
                ASSERT_EQ(mayBeNear(grid, x, y, z), byFloor(x, y, z)) << x << " " << y << " " << z;
            }
        }
    }
    const float odd[] = {-0.0f, NAN, INFINITY, -INFINITY, 1e30f, -1e30f};
    for (const float v : odd) {
        EXPECT_EQ(mayBeNear(grid, v, 0, 0), byFloor(v, 0, 0)) << v;
        EXPECT_EQ(mayBeNear(grid, 0, v, 0), byFloor(0, v, 0)) << v;
        EXPECT_EQ(mayBeNear(grid, 0, 0, v), byFloor(0, 0, v)) << v;
    }
}

TEST(NearGrid, EdgeCases) {
    const Structure rec = test::molecule({{{0, 0, 0}, {10, 0, 0}}});
    const AtomMask none(2, 0), all(2, 1);
    const NearGrid empty = makeNearGrid(rec, none, 5);
    EXPECT_FALSE(empty.everywhere);
    EXPECT_FALSE(mayBeNear(empty, 0, 0, 0));
    // Two atoms 10 apart with a reach of 95 give a grid that answers true for any point, even one
    // a million away.
    const NearGrid huge = makeNearGrid(rec, all, 95);
    EXPECT_TRUE(huge.everywhere);
    EXPECT_TRUE(mayBeNear(huge, 1e6f, 0, 0));
    const NearGrid grid = makeNearGrid(rec, all, 5);
    EXPECT_TRUE(mayBeNear(grid, std::nextafter(5.0f, 0.0f), 0, 0));
    EXPECT_FALSE(mayBeNear(grid, 0, 0, -40));
    EXPECT_FALSE(mayBeNear(grid, NAN, 0, 0));
    // Just past the last cube of each axis: outside the map, never read from it.
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        double p[3] = {0, 0, 0};
        // Half a cube past the end: with 4 cubes on an axis this is 4.5 cells from the origin,
        // which floors to 4 while the last index is 3.
        p[k] = grid.origin[k] + (grid.dims[k] + 0.5) * grid.cell;
        EXPECT_FALSE(mayBeNear(grid, float(p[0]), float(p[1]), float(p[2])));
    }
}

}  // namespace
}  // namespace ostrel
