/*
 * Checks rigid placement of a ligand against apply() on single atoms: the whole placement,
 * placements of index ranges, and the fields that are copied instead of moved. Random motions from
 * fixed seeds supply the cases, and coordinates are mostly compared by their bits, because the
 * placement has to round exactly as apply() followed by one cast does. Placed structures are
 * allocated from the ligand and then overwritten, so reuse is covered as well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "core/allocate.h"
#include "geometry/rigid_placement.h"
#include "geometry/zdock_motion.h"
#include "test_molecule.h"
#include "test_zdock.h"

namespace ostrel {
namespace {

// Compares the representation, not the value: 0.0f and -0.0f differ here although == holds for
// them, and a NaN matches a NaN of the same bits.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The generator is taken by reference, so each call moves on to a new motion. Braced lists are
// evaluated left to right, which fixes the order of the draws.
RigidMotion someMotion(std::mt19937& random) {
    std::uniform_real_distribution<double> angle(-3.2, 3.2), shift(-80, 80);
    RigidMotion m;
    m.r = eulerRotation({angle(random), angle(random), angle(random)});
    m.t = {shift(random), shift(random), shift(random)};
    return m;
}

// Four atoms at a time give what apply() gives one atom at a time, to the bit,
// and a range places those atoms and nothing else: pieces add up to the whole.
TEST(RigidPlacement, EveryAtomAsApplyRoundedOnceAndRangesAlone) {
    const test::Zdock1CGI z;
    std::mt19937 random(7);
    Structure whole = allocate_placedCopy(z.lig);
    for (int trial = 0; trial < 20; ++trial) {
        const RigidMotion m = someMotion(random);
        placeRigid(z.lig, m, whole);
        for (std::size_t a = 0; a < z.lig.x.size(); ++a) {
            const auto p = apply(m, static_cast<double>(z.lig.x[a]), static_cast<double>(z.lig.y[a]),
                                 static_cast<double>(z.lig.z[a]));
            ASSERT_TRUE(sameBits(whole.x[a], static_cast<float>(p[0])) &&
                        sameBits(whole.y[a], static_cast<float>(p[1])) &&
                        sameBits(whole.z[a], static_cast<float>(p[2])))
                << "atom " << a;
        }
        const auto c = apply(m, static_cast<double>(z.lig.centerX), static_cast<double>(z.lig.centerY),
                             static_cast<double>(z.lig.centerZ));
        EXPECT_TRUE(sameBits(whole.centerX, static_cast<float>(c[0])) &&
                    sameBits(whole.centerY, static_cast<float>(c[1])) &&
                    sameBits(whole.centerZ, static_cast<float>(c[2])));

        // Odd starts and ends, empty pieces, a piece of fewer than four atoms.
        Structure pieces = allocate_placedCopy(z.lig);
        // The identity fills the pieces with the unmoved ligand, so an atom that no range reaches
        // shows up in the final comparison with the whole.
        placeRigid(z.lig, RigidMotion{}, pieces);
        const std::size_t n = z.lig.x.size();
        // Neighbouring entries form half-open ranges: [0, 0) is empty, [0, 3) has three atoms, [3,
        // 10) seven and [10, 11) one. The entries must not decrease, so the ligand needs at least
        // 204 atoms.
        const std::size_t cuts[] = {0, 0, 3, 10, 11, 200, 203, n - 1, n};
        for (std::size_t k = 0; k + 1 < std::size(cuts); ++k) {
            const std::vector<float> before = pieces.x;
            placeAtoms(z.lig, m, cuts[k], cuts[k + 1], pieces);
            for (std::size_t a = 0; a < n; ++a) {
                if (a < cuts[k] || a >= cuts[k + 1]) {
                    ASSERT_TRUE(sameBits(pieces.x[a], before[a])) << a;
                }
            }
        }
        EXPECT_EQ(std::memcmp(pieces.x.data(), whole.x.data(), n * sizeof(float)), 0);
        EXPECT_EQ(std::memcmp(pieces.y.data(), whole.y.data(), n * sizeof(float)), 0);
        EXPECT_EQ(std::memcmp(pieces.z.data(), whole.z.data(), n * sizeof(float)), 0);
    }
}

TEST(RigidPlacement, CopiesTheResiduesAndLeavesTheLigandAsRead) {
    const test::Zdock1CGI z;
    const Structure before = z.lig;
    Structure placed = allocate_placedCopy(z.lig);
    std::mt19937 random(3);
    placeRigid(z.lig, someMotion(random), placed);
    placed.residues[4].isCandidate = 1;  // a search's mark, cleared by the next placement
    placeRigid(z.lig, someMotion(random), placed);
    ASSERT_EQ(placed.residues.size(), z.lig.residues.size());
    EXPECT_EQ(placed.residues[4].isCandidate, 0);
    EXPECT_EQ(std::memcmp(placed.residues.data(), z.lig.residues.data(), z.lig.residues.size() * sizeof(Residue)), 0);
    EXPECT_EQ(placed.atomName, z.lig.atomName);
    EXPECT_EQ(placed.idAtom, z.lig.idAtom);
    EXPECT_EQ(z.lig.x, before.x);
    EXPECT_EQ(z.lig.centerX, before.centerX);
    checkCounts(placed);

    // The identity leaves every atom where it was; a ligand without atoms keeps its centre.
    placeRigid(z.lig, RigidMotion{}, placed);
    EXPECT_EQ(placed.x, z.lig.x);
    EXPECT_EQ(placed.z, z.lig.z);
    Structure empty = allocate_pdb(0);
    Structure emptyPlaced = allocate_placedCopy(empty);
    // The value 5 is set by hand so that a centre that was moved or reset would be noticed.
    emptyPlaced.centerX = 5;
    placeRigid(empty, someMotion(random), emptyPlaced);
    EXPECT_EQ(emptyPlaced.centerX, 5.0f);
}

}  // namespace
}  // namespace ostrel
