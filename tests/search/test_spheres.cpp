/*
 * Checks that bounding spheres carried along with a rigid ligand still contain its atoms once it
 * has been placed. Each containment test derives rigid spheres once from the unplaced ligand,
 * places the whole structure for many poses, moves the spheres to match, and measures each atom's
 * distance to its residue's sphere and to the sphere of its segment. Poses come from docking
 * angles, from ZDOCK's pose list and from random rotations with shifts, at distances from zero to
 * hundreds of thousands. The spheres are centred either on the placed structure or on a
 * placement's frame alone, and the usable flags are checked where input is not finite or lies too
 * far out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "core/allocate.h"
#include "geometry/pose_placement.h"
#include "geometry/rigid_placement.h"
#include "geometry/rotation.h"
#include "geometry/zdock_motion.h"
#include "io/pdb_io.h"
#include "io/structure_io.h"
#include "search/spheres.h"
#include "test_pose.h"
#include "test_zdock.h"

namespace ostrel {
namespace {

// Exact distance in double between two float points.
double exactDistance(float ax, float ay, float az, float bx, float by, float bz) {
    // Widening before the subtraction keeps float rounding out of the measurement, so a failed
    // bound is not an artefact of how the distance was taken.
    const double dx = static_cast<double>(ax) - static_cast<double>(bx);
    const double dy = static_cast<double>(ay) - static_cast<double>(by);
    const double dz = static_cast<double>(az) - static_cast<double>(bz);
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The spheres moved with the ligand hold every placed atom, for poses near and
// far, with hydrogens, at any angles; and they are about as tight as measured ones.
TEST(RigidSpheres, HoldEveryPlacedAtom) {
    const Structure rec = readStructure(OSTREL_EXAMPLES, "3hsy_A");
    for (const Structure& lig :
         {readStructure(OSTREL_EXAMPLES, "3hsy_B"), readStructure(OSTREL_FIXTURES, "1a1p_hydrogens")}) {
        // Made once from the unplaced ligand and then used for each pose, since a rigid motion
        // leaves distances within the ligand unchanged apart from rounding.
        const RigidSpheres rigid = rigidSpheres(lig);
        ASSERT_TRUE(rigid.usable);
        DockingResults dock = allocate_dockingResults(1);
        std::mt19937 random(17);
        // The angles run past a full turn either way (2π is about 6.28), and the polar angle
        // slightly past π, so angles outside the usual range are exercised too.
        std::uniform_real_distribution<float> angle(-7.0f, 7.0f), polar(0.0f, 3.2f);
        Structure placed = allocate_pdb(lig.nbRes);
        SphereSet set, measured;
        for (const float distance : {0.0f, 30.0f, 400.0f, 90000.0f}) {
            SCOPED_TRACE(distance);
            for (int trial = 0; trial < 60; ++trial) {
                // Entry 0 of dock is rewritten on each trial before it goes to poseFrom along with
                // that index.
                dock.alpha[0] = angle(random);
                dock.beta[0] = angle(random);
                placeLigand(lig, rec,
                            test::poseFrom(distance, polar(random), angle(random), angle(random), angle(random),
                                           angle(random), dock, 0),
                            placed);
                // Needs the ligand placed first: the spheres are laid on the atoms of this pose,
                // with radii that come from rigid.
                placeRigidSpheres(placed, rigid, set);
                ASSERT_TRUE(set.usable);
                // The yardstick for tightness: spheres measured on the placed atoms themselves,
                // about the same central atoms, so only the radii are compared.
                computePlacedSpheres(placed, rigid.central, measured);
                for (std::size_t r = 0; r < placed.residues.size(); ++r) {
                    const Residue& res = placed.residues[r];
                    const ResidueSphere& s = set.spheres[r];
                    // Integer division maps consecutive residues to one segment: residues 0 to
                    // segmentSize - 1 share segment 0, and residue segmentSize opens segment 1.
                    const ResidueSphere& g = set.segments[r / segmentSize];
                    ASSERT_TRUE(s.usable && g.usable);
                    // The slack grows with distance because float coordinates get coarser: it is
                    // 0.05 at distance 0, 0.058 at 400 and 1.85 at 90000, where neighbouring
                    // floats lie 1/128 apart.
                    EXPECT_LE(s.radius, measured.spheres[r].radius + 0.05f + 2e-5f * distance);
                    for (std::int32_t a = res.firstAtom; a < res.firstAtom + res.nbAtom; ++a) {
                        const std::size_t i = static_cast<std::size_t>(a);
                        // No tolerance is added here, so the radius itself must already cover the
                        // rounding of the placed coordinates.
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

// Usability can be lost at two stages: a sound set of rigid spheres meets a placement it cannot
// serve, which marks the placed set, or the ligand itself has a coordinate that is not finite,
// which marks the rigid spheres.
TEST(RigidSpheres, UnusableWithoutAFinitePlacement) {
    const Structure rec = readStructure(OSTREL_EXAMPLES, "3hsy_A");
    const Structure lig = readStructure(OSTREL_EXAMPLES, "3hsy_B");
    const RigidSpheres rigid = rigidSpheres(lig);
    DockingResults dock = allocate_dockingResults(1);
    SphereSet set;
    // Beyond the coordinates the margins are made for, and an angle that is not a number.
    for (const float distance : {2e6f, std::nanf("")}) {
        SCOPED_TRACE(distance);
        const Structure placed = placeLigand(lig, rec, test::poseFrom(distance, 1.0f, 1.0f, 0.5f, 0.5f, 0.5f, dock, 0));
        placeRigidSpheres(placed, rigid, set);
        EXPECT_FALSE(set.usable);
    }
    // Works on a copy, where a single bad coordinate in one atom is enough to make the spheres of
    // the whole ligand unusable.
    Structure broken = lig;
    broken.x[3] = std::nanf("");
    EXPECT_FALSE(rigidSpheres(broken).usable);
}

// The same for a rigid motion in double precision rounded once (ZDOCK's
// placement): ZDOCK's own poses of 1CGI, and random motions near and far.
TEST(RigidSpheres, HoldEveryAtomOfADoublePrecisionPlacement) {
    const test::Zdock1CGI z;
    const RigidSpheres rigid = rigidSpheres(z.lig);
    ASSERT_TRUE(rigid.usable);
    const ZdockFrame frame = zdockFrame(z.poses);
    std::vector<RigidMotion> motions;
    // Pose numbers start at 1. A step of 271 samples 200 of them, from 1 to 53930, spread over the
    // whole list.
    for (std::int32_t pose = 1; pose <= 54000; pose += 271) motions.push_back(zdockMotion(z.poses, frame, pose));
    std::mt19937 random(23);
    std::uniform_real_distribution<double> angle(-7, 7), unit(-1, 1);
    for (const double distance : {0.0, 50.0, 3000.0, 4e5}) {
        for (int trial = 0; trial < 40; ++trial) {
            RigidMotion m;
            m.r = eulerRotation({angle(random), angle(random), angle(random)});
            // Each component is drawn separately, so the shift can be up to √3 times distance
            // long, about 6.9e5 for the largest. Distance 0 leaves a pure rotation.
            m.t = {distance * unit(random), distance * unit(random), distance * unit(random)};
            motions.push_back(m);
        }
    }
    // One copy serves all motions: placeRigid overwrites its coordinates each time, while its
    // residues keep giving the atom ranges read below.
    Structure placed = allocate_placedCopy(z.lig);
    SphereSet set;
    for (const RigidMotion& m : motions) {
        placeRigid(z.lig, m, placed);
        placeRigidSpheres(placed, rigid, set);
        ASSERT_TRUE(set.usable);
        for (std::size_t r = 0; r < placed.residues.size(); ++r) {
            const Residue& res = placed.residues[r];
            const ResidueSphere& s = set.spheres[r];
            const ResidueSphere& g = set.segments[r / segmentSize];
            ASSERT_TRUE(s.usable && g.usable);
            for (std::int32_t a = res.firstAtom; a < res.firstAtom + res.nbAtom; ++a) {
                const std::size_t i = static_cast<std::size_t>(a);
                ASSERT_LE(exactDistance(placed.x[i], placed.y[i], placed.z[i], s.x, s.y, s.z),
                          static_cast<double>(s.radius));
                ASSERT_LE(exactDistance(placed.x[i], placed.y[i], placed.z[i], g.x, g.y, g.z),
                          static_cast<double>(g.radius));
            }
        }
    }
    // A structure read far from the origin, where a double-precision motion errs
    // in proportion to its coordinates, gets no rigid spheres.
    Structure far = z.lig;
    // The centre moves along with the atoms, so the ligand keeps its shape up to rounding and only
    // its distance from the origin changes. Floats near 2e6 are 0.125 apart.
    for (float& x : far.x) x += 2e6f;
    far.centerX += 2e6f;
    EXPECT_FALSE(rigidSpheres(far).usable);
}

// Spheres about the centres a placement's frame gives (what the search uses:
// no atom placed) hold every placed atom too, for docking-file poses near and
// far and for ZDOCK's and random rigid motions; each frame centre lies within
// the bound the widening is argued from (72u·E + 4u·P) of the placed central
// atom; with a list, only the listed residues get a usable sphere, and every segment does.
TEST(RigidSpheres, AboutAPlacementsFrameHoldEveryPlacedAtom) {
    const Structure rec = readStructure(OSTREL_EXAMPLES, "3hsy_A");
    const test::Zdock1CGI z;
    // Half the relative spacing of floats just above 1, that is, the largest relative error of
    // rounding a value to float.
    constexpr double u = 0x1p-24;
    SphereSet reused;  // one set through every call, as a run's search keeps it
    // Compares one pose reached in two ways: whole has each atom placed, while lazy supplies only
    // its frame. The caller must have started lazy on the same pose that whole was placed with.
    auto check = [&](const Structure& lig, const RigidSpheres& rigid, PosePlacement& lazy, const Structure& whole,
                     std::mt19937& random) {
        PointColumns centres;
        frameCentres(lazy.frame(), rigid, centres);
        // The P of the bound, a limit on how large the coordinates get, with rigid.extent as its
        // E. For a largest centre coordinate of 9000 and an extent of 50, reach is 9101 and the
        // bound below is (3600 + 36404)·u, about 0.0024.
        const double reach =
            std::max({std::fabs(static_cast<double>(whole.centerX)), std::fabs(static_cast<double>(whole.centerY)),
                      std::fabs(static_cast<double>(whole.centerZ))}) +
            2 * rigid.extent + 1;
        for (std::size_t r = 0; r < lig.residues.size(); ++r) {
            // An index into the atoms of the whole ligand, not an offset from the residue's first
            // atom.
            const std::size_t c = static_cast<std::size_t>(rigid.central[r]);
            ASSERT_LE(exactDistance(centres.x[r], centres.y[r], centres.z[r], whole.x[c], whole.y[c], whole.z[c]),
                      72 * u * rigid.extent + 4 * u * reach)
                << "residue " << r;
        }
        // Two lists, one after the other on one set (what a list leaves must not
        // outlive the next), then every residue, then a list again.
        std::vector<std::int32_t> listedA, listedB;
        // The lists are drawn independently, so a residue may be in both, in one or, about half
        // the time, in neither. The draws come from the caller's generator, so changing them also
        // changes the poses that follow.
        std::bernoulli_distribution pick(0.3);
        for (std::int32_t r = 0; r < lig.nbRes; ++r) {
            if (pick(random)) listedA.push_back(r);
            if (pick(random)) listedB.push_back(r);
        }
        using List = const std::vector<std::int32_t>*;
        // A null list asks for every residue. The final listedA comes right after that full pass,
        // so a usable flag left standing from it would show up on a residue outside the list.
        for (const List only : {List{&listedA}, List{&listedB}, List{nullptr}, List{&listedA}}) {
            SphereSet& set = reused;
            placeRigidSpheres(centres, whole.centerX, whole.centerY, whole.centerZ, rigid, set, only);
            ASSERT_TRUE(set.usable);
            for (std::size_t r = 0; r < lig.residues.size(); ++r) {
                const Residue& res = lig.residues[r];
                const ResidueSphere& s = set.spheres[r];
                const ResidueSphere& g = set.segments[r / segmentSize];
                const bool made = only == nullptr ||
                                  std::find(only->begin(), only->end(), static_cast<std::int32_t>(r)) != only->end();
                // Tested both ways: a listed residue must have a usable sphere, and an unlisted
                // one must not.
                ASSERT_EQ(s.usable, made) << "residue " << r;
                ASSERT_TRUE(g.usable);
                for (std::int32_t a = res.firstAtom; a < res.firstAtom + res.nbAtom; ++a) {
                    const std::size_t i = static_cast<std::size_t>(a);
                    if (made) {
                        ASSERT_LE(exactDistance(whole.x[i], whole.y[i], whole.z[i], s.x, s.y, s.z),
                                  static_cast<double>(s.radius));
                    }
                    // Outside the condition on purpose: a segment must hold the atoms of its
                    // unlisted residues as well.
                    ASSERT_LE(exactDistance(whole.x[i], whole.y[i], whole.z[i], g.x, g.y, g.z),
                              static_cast<double>(g.radius));
                }
            }
        }
    };
    std::mt19937 random(29);
    for (const Structure& lig :
         {readStructure(OSTREL_EXAMPLES, "3hsy_B"), readStructure(OSTREL_FIXTURES, "1a1p_hydrogens")}) {
        const RigidSpheres rigid = rigidSpheres(lig);
        PosePlacement lazy(lig);
        Structure whole = allocate_placedCopy(lig);
        DockingResults dock = allocate_dockingResults(1);
        std::uniform_real_distribution<float> angle(-7.0f, 7.0f), polar(0.0f, 3.2f);
        for (const float distance : {0.0f, 30.0f, 400.0f, 9000.0f, 90000.0f}) {
            SCOPED_TRACE(distance);
            for (int trial = 0; trial < 40; ++trial) {
                dock.alpha[0] = angle(random);
                dock.beta[0] = angle(random);
                const Pose pose = test::poseFrom(distance, polar(random), angle(random), angle(random), angle(random),
                                                 angle(random), dock, 0);
                placeLigand(lig, rec, pose, whole);
                // Starts the frame on the pose just placed in full. Both steps must precede check,
                // which reads the frame and the placed atoms together.
                lazy.start(poseTurns(lig, rec, pose));
                check(lig, rigid, lazy, whole, random);
            }
        }
    }
    const RigidSpheres rigid = rigidSpheres(z.lig);
    const ZdockFrame frame = zdockFrame(z.poses);
    std::vector<RigidMotion> motions;
    // The wider step takes 55 poses, from 1 to 53839; with the 80 random motions below that makes
    // 135.
    for (std::int32_t pose = 1; pose <= 54000; pose += 997) motions.push_back(zdockMotion(z.poses, frame, pose));
    std::uniform_real_distribution<double> angle(-7, 7), unit(-1, 1);
    for (const double distance : {0.0, 50.0, 3000.0, 4e5}) {
        for (int trial = 0; trial < 20; ++trial) {
            RigidMotion m;
            m.r = eulerRotation({angle(random), angle(random), angle(random)});
            m.t = {distance * unit(random), distance * unit(random), distance * unit(random)};
            motions.push_back(m);
        }
    }
    PosePlacement lazy(z.lig);
    Structure whole = allocate_placedCopy(z.lig);
    for (const RigidMotion& m : motions) {
        placeRigid(z.lig, m, whole);
        // Takes the rigid motion directly, where the docking poses above first had to be turned
        // into rotations by poseTurns.
        lazy.start(m);
        check(z.lig, rigid, lazy, whole, random);
    }
}

}  // namespace
}  // namespace ostrel
