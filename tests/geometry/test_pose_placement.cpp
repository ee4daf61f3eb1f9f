// A placement made as it is asked for, against the whole placement.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "core/allocate.h"
#include "core/error.h"
#include "geometry/pose_placement.h"
#include "geometry/rigid_placement.h"
#include "geometry/rotation.h"
#include "geometry/zdock_motion.h"
#include "io/docking_io.h"
#include "io/pdb_io.h"
#include "test_zdock.h"

namespace ostrel {
namespace {

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// One way of asking: which residues, which copies.
struct Asked {
    std::vector<std::int32_t> residues;
    std::vector<std::int32_t> copies;
};

Asked someAsking(const Structure& lig, std::mt19937& random) {
    Asked asked;
    std::bernoulli_distribution residue(0.2), copy(0.1);
    for (std::int32_t r = 0; r < lig.nbRes; ++r) {
        if (residue(random)) asked.residues.push_back(r);
    }
    for (std::int32_t a = 0; a < lig.nbAtom; ++a) {
        if (copy(random)) asked.copies.push_back(a);
    }
    std::shuffle(asked.residues.begin(), asked.residues.end(), random);  // any order
    return asked;
}

// Asks as given, in a random order of the two kinds, and checks every atom
// asked for (and every copy) against the whole placement, bit for bit, and,
// with poisoning, that every other atom reads NaN.
void checkAsking(PosePlacement& lazy, const Structure& whole, const Structure& lig, const Asked& asked, bool poisoned,
                 std::mt19937& random) {
    std::vector<std::uint8_t> placed(static_cast<std::size_t>(lig.nbAtom), 0);
    PointColumns read, copies;
    gatherPoints(lig, asked.copies, read);
    int order[2] = {0, 1};
    std::shuffle(std::begin(order), std::end(order), random);
    for (const int kind : order) {
        if (kind == 0) {
            for (const std::int32_t r : asked.residues) {
                lazy.residue(r);
                const Residue& res = lig.residues[static_cast<std::size_t>(r)];
                for (std::int32_t a = res.firstAtom; a < res.firstAtom + res.nbAtom; ++a) {
                    placed[static_cast<std::size_t>(a)] = 1;
                }
            }
        } else {
            lazy.placeCopies(read, copies);
        }
    }
    const Structure& p = lazy.placed();
    ASSERT_TRUE(sameBits(p.centerX, whole.centerX) && sameBits(p.centerY, whole.centerY) &&
                sameBits(p.centerZ, whole.centerZ));
    for (std::size_t a = 0; a < placed.size(); ++a) {
        if (placed[a] != 0) {
            ASSERT_TRUE(sameBits(p.x[a], whole.x[a]) && sameBits(p.y[a], whole.y[a]) && sameBits(p.z[a], whole.z[a]))
                << "atom " << a;
        } else if (poisoned) {
            ASSERT_TRUE(std::isnan(p.x[a]) && std::isnan(p.y[a]) && std::isnan(p.z[a])) << "atom " << a;
        }
    }
    ASSERT_EQ(copies.x.size(), asked.copies.size());
    for (std::size_t k = 0; k < asked.copies.size(); ++k) {
        const std::size_t a = static_cast<std::size_t>(asked.copies[k]);
        ASSERT_TRUE(sameBits(copies.x[k], whole.x[a]) && sameBits(copies.y[k], whole.y[a]) &&
                    sameBits(copies.z[k], whole.z[a]))
            << "copy of atom " << a;
    }
    lazy.all();
    EXPECT_TRUE(lazy.allPlaced());
    for (std::size_t a = 0; a < placed.size(); ++a) {
        ASSERT_TRUE(sameBits(p.x[a], whole.x[a]) && sameBits(p.y[a], whole.y[a]) && sameBits(p.z[a], whole.z[a]))
            << "atom " << a << " after all()";
    }
}

// Docking-file poses of the example ligand and of a ligand with hydrogens
// (residues of odd sizes), one conformation after another in one placement, so
// that what a pose leaves never counts for the next.
TEST(PosePlacement, WhatIsAskedForHasTheWholePlacementsBitsOnDockingPoses) {
    const Structure rec = readStructure(OSTREL_EXAMPLES, "3hsy_A");
    const DockingResults dock = getDataForComplex(OSTREL_EXAMPLES "/docking.txt");
    for (const Structure& lig :
         {readStructure(OSTREL_EXAMPLES, "3hsy_B"), readStructure(OSTREL_FIXTURES, "1a1p_hydrogens")}) {
        float ra = 0, rb = 0, rg = 0;
        referenceAngles(lig, ra, rb, rg);
        for (const bool poisoned : {false, true}) {
            SCOPED_TRACE(poisoned ? "poisoned" : "plain");
            PosePlacement lazy(lig, poisoned);
            Structure whole = allocate_placedCopy(lig);
            std::mt19937 random(3);
            for (std::int32_t n = 1; n < dock.nbConf; n += 7) {
                const Pose pose = poseOf(dock, n, ra, rb, rg);
                placeLigand(lig, rec, pose, whole);
                lazy.start(poseTurns(lig, rec, pose));
                checkAsking(lazy, whole, lig, someAsking(lig, random), poisoned, random);
            }
        }
    }
}

TEST(PosePlacement, WhatIsAskedForHasTheWholePlacementsBitsOnZdockPoses) {
    const test::Zdock1CGI z;
    const ZdockFrame frame = zdockFrame(z.poses);
    for (const bool poisoned : {false, true}) {
        SCOPED_TRACE(poisoned ? "poisoned" : "plain");
        PosePlacement lazy(z.lig, poisoned);
        Structure whole = allocate_placedCopy(z.lig);
        std::mt19937 random(5);
        for (std::int32_t pose = 1; pose <= 54000; pose += 997) {
            const RigidMotion m = zdockMotion(z.poses, frame, pose);
            placeRigid(z.lig, m, whole);
            lazy.start(m);
            checkAsking(lazy, whole, z.lig, someAsking(z.lig, random), poisoned, random);
        }
    }
}

// Asking before a conformation is started is a fault of the code, not a stale read.
TEST(PosePlacement, AskingBeforeAConformationIsAnInternalError) {
    const Structure lig = readStructure(OSTREL_EXAMPLES, "3hsy_B");
    PosePlacement lazy(lig);
    try {
        lazy.residue(0);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message, "internal error: atoms asked for before a conformation was started\n");
    }
}

}  // namespace
}  // namespace ostrel
