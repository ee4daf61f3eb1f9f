#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "core/allocate.h"
#include "geometry/pose_placement.h"
#include "geometry/rigid_motion.h"
#include "geometry/rotation.h"
#include "io/docking_io.h"
#include "io/pdb_io.h"
#include "io/structure_io.h"
#include "search/interface.h"
#include "search/ligand_contacts.h"
#include "test_molecule.h"
#include "test_pose.h"

namespace ostrel {
namespace {

using test::Atoms;
using test::molecule;

// Per ligand residue: 1 when one of its atoms lies within cutoff of a receptor atom.
std::vector<std::uint8_t> bruteForce(const Structure& rec, const Structure& lig, float cutoff) {
    std::vector<std::uint8_t> mark(lig.residues.size(), 0);
    for (std::size_t l = 0; l < lig.residues.size(); ++l) {
        const Residue& res = lig.residues[l];
        for (std::int32_t a = res.firstAtom; a < res.firstAtom + res.nbAtom && mark[l] == 0; ++a) {
            const std::size_t i = static_cast<std::size_t>(a);
            for (std::size_t j = 0; j < rec.x.size(); ++j) {
                if (atomDistance(rec.x[j] - lig.x[i], rec.y[j] - lig.y[i], rec.z[j] - lig.z[i]) <= cutoff) {
                    mark[l] = 1;
                    break;
                }
            }
        }
    }
    return mark;
}

std::vector<std::int32_t> everyResidue(const Structure& pdb) {
    std::vector<std::int32_t> all;
    for (std::size_t r = 0; r < pdb.residues.size(); ++r) all.push_back(static_cast<std::int32_t>(r));
    return all;
}

std::vector<std::int32_t> markedIn(const std::vector<Residue>& residues) {
    std::vector<std::int32_t> marked;
    for (std::size_t r = 0; r < residues.size(); ++r) {
        if (residues[r].isCandidate == 1) marked.push_back(static_cast<std::int32_t>(r));
    }
    return marked;
}

// The query without candidates; with every ligand residue as candidates (the
// path the run takes) it must give the same marks.
std::vector<std::uint8_t> query(const Structure& rec, const SphereSet& recSpheres,
                                const std::vector<std::int32_t>& recList, const Structure& lig,
                                const SphereSet& ligSpheres, float cutoff, std::vector<std::uint8_t> mark,
                                const std::vector<std::int32_t>* candidates = nullptr) {
    LigandContactScratch scratch;
    std::vector<std::uint8_t> listed = mark;
    const std::vector<std::int32_t> all = everyResidue(lig);
    ligandResiduesInContact(rec, recSpheres, recList, lig, ligSpheres, cutoff, listed, scratch, nullptr,
                            candidates != nullptr ? candidates : &all);
    ligandResiduesInContact(rec, recSpheres, recList, lig, ligSpheres, cutoff, mark, scratch);
    EXPECT_EQ(listed, mark) << "with candidates";
    return mark;
}

// One ligand atom at exactly the cutoff from the receptor's nearest atom, or one
// float step nearer or farther, along each axis and both ways; the other atoms
// of both molecules lie behind those two. The coordinates are multiples of 1/8,
// so the boundary pair's difference is the cutoff itself or its neighbour.
TEST(LigandContacts, PairsAtTheCutoffAndOneStepEitherSide) {
    const float cutoff = 4.0f;
    const float beyond = std::nextafter(cutoff, 5.0f), nearer = std::nextafter(cutoff, 3.0f);
    const std::array<float, 3> origin = {1.25f, -3.5f, 2.0f};
    struct Row {
        int axis;
        float sign;
        float gap;
        std::uint8_t expected;
    } rows[] = {
        {0, 1, cutoff, 1},  {0, -1, cutoff, 1}, {1, 1, cutoff, 1},  {2, -1, cutoff, 1}, {0, 1, beyond, 0},
        {1, -1, beyond, 0}, {2, 1, beyond, 0},  {2, -1, beyond, 0}, {0, -1, nearer, 1}, {1, 1, nearer, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("axis " + std::to_string(row.axis) + " sign " + std::to_string(row.sign) + " gap " +
                     std::to_string(row.gap));
        auto along = [&](float from, float by) {
            std::array<float, 3> p = origin;
            const std::size_t k = static_cast<std::size_t>(row.axis);
            p[k] = from + row.sign * by;
            return p;
        };
        const float o = origin[static_cast<std::size_t>(row.axis)];
        // The receptor: the nearest atom, two behind it, and a residue farther back.
        const Structure rec = molecule({{origin, along(o, -1.0f), along(o, -2.5f)}, {along(o, -6.0f)}});
        // The ligand: the boundary atom and two behind it; a residue out of reach
        // that is known already; one out of reach and not known.
        const float edge = o + row.sign * row.gap;
        const Structure lig = molecule({{along(edge, 0.0f), along(edge, 1.5f), along(edge, 3.0f)},
                                        {along(o, 30.0f)},
                                        {along(o, 40.0f), along(o, 41.0f)}});
        const float gap =
            std::fabs(lig.x[0] - rec.x[0]) + std::fabs(lig.y[0] - rec.y[0]) + std::fabs(lig.z[0] - rec.z[0]);
        ASSERT_EQ(gap, row.gap);  // the difference is exact
        std::vector<std::uint8_t> want = bruteForce(rec, lig, cutoff);
        ASSERT_EQ(want[0], row.expected);
        want[1] = 1;

        SphereSet recSpheres, ligTight, none;
        computeResidueSpheres(rec, recSpheres);
        computeResidueSpheres(lig, ligTight);
        const RigidSpheres rigid = rigidSpheres(lig);
        SphereSet ligRigid;
        placeRigidSpheres(lig, rigid, ligRigid);
        const std::vector<std::uint8_t> known = {0, 1, 0};
        for (const SphereSet* ligSpheres : {&ligTight, &ligRigid, &none}) {
            for (const SphereSet* rs : {&recSpheres, &none}) {
                EXPECT_EQ(query(rec, *rs, everyResidue(rec), lig, *ligSpheres, cutoff, known), want);
            }
        }
        // Only the listed receptor residues are searched.
        EXPECT_EQ(query(rec, recSpheres, {}, lig, ligTight, cutoff, known), known);
        EXPECT_EQ(query(rec, recSpheres, {1}, lig, ligTight, cutoff, known), known);
    }
}

// The rule's own edge: offsets whose rounded squared length is the largest that
// still rounds to a root at most the cutoff, each beside the same offset one
// float step longer. Found by walking dz along the sphere of the cutoff.
TEST(LigandContacts, OffsetsAtTheRulesEdge) {
    const float cutoff = 10.0f, limit = squaredLimit(cutoff);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> side(-6.0f, 6.0f);
    int found = 0;
    for (int trial = 0; trial < 200 && found < 20; ++trial) {
        const float dx = side(random), dy = side(random);
        float dz = std::sqrt(cutoff * cutoff - (dx * dx + dy * dy));
        for (int step = 0; step < 16 && squaredDistance(dx, dy, dz) > limit; ++step) dz = std::nextafter(dz, 0.0f);
        for (int step = 0; step < 16 && squaredDistance(dx, dy, std::nextafter(dz, 20.0f)) <= limit; ++step) {
            dz = std::nextafter(dz, 20.0f);
        }
        if (squaredDistance(dx, dy, dz) != limit) continue;
        ++found;
        SCOPED_TRACE(std::to_string(dx) + " " + std::to_string(dy) + " " + std::to_string(dz));
        const float past = std::nextafter(dz, 20.0f);
        ASSERT_EQ(atomDistance(dx, dy, dz), cutoff);
        ASSERT_GT(atomDistance(dx, dy, past), cutoff);
        // The receptor atom at the origin tested alone, or among four at a time.
        const struct {
            const char* what;
            Atoms receptor;
        } shapes[] = {
            {"two receptor atoms", {{0, 0, 0}, {0, 0, -3}}},
            {"four receptor atoms, the four-wide test", {{0, 0, -3}, {0, 0, -4}, {0, 0, 0}, {0, 0, -5}}},
        };
        for (const auto& shape : shapes) {
            SCOPED_TRACE(shape.what);
            const Structure rec = molecule({shape.receptor});
            // The residue at the edge first, then the one a step past it, each with an atom farther out.
            const Structure lig = molecule({{{dx, dy, dz}, {dx, dy, dz + 3}}, {{dx, dy, past}, {dx, dy, past + 3}}});
            const std::vector<std::uint8_t> want = {1, 0};
            ASSERT_EQ(bruteForce(rec, lig, cutoff), want);
            SphereSet recSpheres, ligTight, ligRigid, none;
            computeResidueSpheres(rec, recSpheres);
            computeResidueSpheres(lig, ligTight);
            placeRigidSpheres(lig, rigidSpheres(lig), ligRigid);
            for (const SphereSet* ligSpheres : {&ligTight, &ligRigid, &none}) {
                EXPECT_EQ(query(rec, recSpheres, {0}, lig, *ligSpheres, cutoff, {0, 0}), want);
            }
        }
    }
    EXPECT_GE(found, 10);
}

// Residues without atoms, and atoms that are not finite, are never in contact;
// spheres that cannot be trusted then settle nothing.
TEST(LigandContacts, EmptyResiduesAndNonFiniteAtoms) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const Structure rec = molecule({{{0, 0, 0}}, {}, {{inf, 0, 0}}});
    const Structure lig = molecule({{}, {{nan, 0, 0}, {3, 0, 0}}, {{inf, 1, 0}}, {{0, 0, nan}}, {{5, 5, 5}}});
    SphereSet recSpheres, ligSpheres;
    computeResidueSpheres(rec, recSpheres);
    computeResidueSpheres(lig, ligSpheres);
    const std::vector<std::uint8_t> want = bruteForce(rec, lig, 10.0f);
    EXPECT_EQ(want, (std::vector<std::uint8_t>{0, 1, 0, 0, 1}));
    EXPECT_EQ(query(rec, recSpheres, everyResidue(rec), lig, ligSpheres, 10.0f, std::vector<std::uint8_t>(5, 0)), want);
}

struct Pair {
    Structure rec = readStructure(OSTREL_EXAMPLES, "3hsy_A");
    Structure lig = readStructure(OSTREL_EXAMPLES, "3hsy_B");
    DockingResults dock = getDataForComplex(OSTREL_EXAMPLES "/docking.txt");
    float ra = 0, rb = 0, rg = 0;
    Pair() { referenceAngles(lig, ra, rb, rg); }
};

// Docking poses, moved a little at random, with the receptor interface and the
// ligand spheres that the interface search leaves: rigid ones from the direct
// search, tight ones from the pruning path, or none at all.
TEST(LigandContacts, MatchesBruteForceOnRandomPoses) {
    const Pair p;
    const float cutoff = 10.0f;
    const InterfaceIndex index = makeInterfaceIndex(p.rec, p.lig, cutoff);
    InterfaceWork work = makeInterfaceWork(p.rec);
    SphereSet tight, none;
    std::mt19937 random(23);
    std::uniform_int_distribution<int> slot(0, p.dock.nbConf - 1);
    std::uniform_real_distribution<float> jitter(-1.0f, 1.0f);
    Structure placed = allocate_pdb(p.lig.nbRes);
    int inContact = 0, beyondKnown = 0, listed = 0;
    LigandContactScratch listScratch;
    for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE(trial);
        const int n = slot(random);
        placeLigand(p.lig, p.rec,
                    test::poseFrom(p.dock.distCenters[n] + 3 * jitter(random), p.dock.theta[n] + jitter(random) / 4,
                                   p.dock.phi[n], p.dock.alpha[n] - p.ra + jitter(random), p.dock.beta[n] - p.rb,
                                   p.dock.gamma[n] - p.rg, p.dock, n),
                    placed);
        findInterface(p.rec, &index, placed, work, cutoff);
        const SphereSet* left = placedLigandSpheres(work);
        ASSERT_NE(left, nullptr);
        computePlacedSpheres(placed, index.ligCentral, tight);
        const std::vector<std::uint8_t> want = bruteForce(p.rec, placed, cutoff);
        std::vector<std::uint8_t> known(placed.residues.size(), 0);
        for (std::size_t l = 0; l < known.size(); ++l) known[l] = placed.residues[l].isCandidate == 1 ? 1 : 0;
        const std::vector<std::int32_t> interface = markedIn(work.recResidues);
        for (const SphereSet* ligSpheres :
             {left, static_cast<const SphereSet*>(&tight), static_cast<const SphereSet*>(&none)}) {
            EXPECT_EQ(query(p.rec, index.contacts.spheres, interface, placed, *ligSpheres, cutoff, known), want);
            EXPECT_EQ(query(p.rec, index.contacts.spheres, interface, placed, *ligSpheres, cutoff,
                            std::vector<std::uint8_t>(known.size(), 0)),
                      want);
        }
        // The search's near residues, with the sparse spheres it left.
        if (const std::vector<std::int32_t>* near = nearLigandResidues(work)) {
            EXPECT_EQ(query(p.rec, index.contacts.spheres, interface, placed, *left, cutoff, known, near), want);
            // As the run lists them, with a scratch that the poses before left.
            std::vector<std::int32_t> wantList;
            for (std::size_t l = 0; l < want.size(); ++l) {
                if (want[l] != 0) wantList.push_back(static_cast<std::int32_t>(l));
            }
            std::vector<std::int32_t> list = {7};
            listLigandContacts(p.rec, index.contacts.spheres, interface, placed, *left, *near, cutoff, nullptr,
                               listScratch, list);
            EXPECT_EQ(list, wantList);
            ++listed;
        }
        for (std::size_t l = 0; l < want.size(); ++l) {
            inContact += want[l];
            beyondKnown += want[l] != known[l] ? 1 : 0;
        }
    }
    // Poses in contact, with ligand residues that only the query finds.
    EXPECT_GT(inContact, 200);
    EXPECT_GT(beyondKnown, 100);
    EXPECT_GT(listed, 20);
}

// As a run lists them: from a placement that places only what is asked (its
// other atoms NaN), the undecided residues decided from the frame's points, at
// cutoffs where the frame's margins are wide and narrow against the atoms.
TEST(LigandContacts, FromThePlacementsFrameAsThePlacedAtoms) {
    const Pair p;
    std::mt19937 random(31);
    std::uniform_int_distribution<int> slot(0, p.dock.nbConf - 1);
    std::uniform_real_distribution<float> jitter(-1.0f, 1.0f);
    Structure placed = allocate_pdb(p.lig.nbRes);
    LigandContactScratch scratch;
    const ResidueBlocks blocks = everyAtomBlocks(p.rec);
    std::vector<std::int32_t> list;
    for (const float cutoff : {10.0f, 6.5f, 4.0f, 12.25f}) {
        SCOPED_TRACE(cutoff);
        const InterfaceIndex index = makeInterfaceIndex(p.rec, p.lig, cutoff);
        InterfaceWork work = makeInterfaceWork(p.rec);
        PosePlacement lazy(p.lig, true);  // one search's marks
        int inContact = 0;
        for (int trial = 0; trial < 30; ++trial) {
            SCOPED_TRACE(trial);
            const int n = slot(random);
            const Pose pose = test::poseFrom(
                p.dock.distCenters[n] + 3 * jitter(random), p.dock.theta[n] + jitter(random) / 4, p.dock.phi[n],
                p.dock.alpha[n] - p.ra + jitter(random), p.dock.beta[n] - p.rb, p.dock.gamma[n] - p.rg, p.dock, n);
            placeLigand(p.lig, p.rec, pose, placed);
            lazy.start(poseTurns(p.lig, p.rec, pose));
            findInterface(p.rec, index, lazy, work, cutoff);
            const std::vector<std::int32_t>* near = nearLigandResidues(work);
            const SphereSet* spheres = placedLigandSpheres(work);
            ASSERT_NE(near, nullptr);
            ASSERT_NE(spheres, nullptr);
            const std::vector<std::uint8_t> want = bruteForce(p.rec, placed, cutoff);
            std::vector<std::int32_t> wantList;
            for (std::size_t l = 0; l < want.size(); ++l) {
                if (want[l] != 0) wantList.push_back(static_cast<std::int32_t>(l));
            }
            listLigandContacts(p.rec, index.contacts.spheres, markedIn(work.recResidues), lazy.placed(), *spheres,
                               *near, cutoff, &lazy, scratch, list, &blocks, &index.ligRigid);
            ASSERT_EQ(list, wantList);
            inContact += static_cast<int>(list.size());
        }
        EXPECT_GT(inContact, 60);
    }
}

// A ligand residue that the search does not mark (another comes first), one atom
// at exactly the cutoff from a receptor atom after the placement, or one float
// step farther or nearer: the frame's points, off the placed atoms by the
// centre's roundings, leave it to the rule, which decides as on the placed atoms.
TEST(LigandContacts, FromTheFrameAtTheCutoffAndOneStepEitherSide) {
    const float cutoff = 4.0f;
    const float beyond = std::nextafter(cutoff, 5.0f), nearer = std::nextafter(cutoff, 3.0f);
    const std::array<float, 3> origin = {1.25f, -3.5f, 2.0f};
    RigidMotion motion;
    motion.t = {0.5, -0.25, 1.0};  // placed = read + t, exactly for these coordinates
    const std::array<float, 3> shift = {0.5f, -0.25f, 1.0f};
    struct Row {
        int axis;
        float sign;
        float gap;
        std::uint8_t expected;
    } rows[] = {
        {0, 1, cutoff, 1}, {0, -1, cutoff, 1}, {1, 1, cutoff, 1},  {1, -1, beyond, 0},
        {0, 1, beyond, 0}, {1, 1, nearer, 1},  {0, -1, nearer, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("axis " + std::to_string(row.axis) + " sign " + std::to_string(row.sign) + " gap " +
                     std::to_string(row.gap));
        auto at = [&](int axis, float by, bool read) {
            std::array<float, 3> p = origin;
            p[static_cast<std::size_t>(axis)] += by;
            if (read) {
                for (std::size_t k = 0; k < 3; ++k) p[k] -= shift[k];
            }
            return p;
        };
        const Structure rec = molecule({{origin, at(2, -1.0f, false)}});
        // Residue 0 touches first (the search's partner); residue 1 is the boundary;
        // residue 2 lies out of reach. The centre as read is no multiple of 1/8.
        const Structure lig =
            molecule({{at(2, 2.0f, true)},
                      {at(row.axis, row.sign * row.gap, true), at(row.axis, row.sign * (row.gap + 1.5f), true)},
                      {at(2, 30.0f, true)}},
                     {0.3f, -0.7f, 5.1f});
        PosePlacement lazy(lig, true);
        lazy.start(motion);
        const InterfaceIndex index = makeInterfaceIndex(rec, lig, cutoff);
        InterfaceWork work = makeInterfaceWork(rec);
        findInterface(rec, index, lazy, work, cutoff);
        ASSERT_EQ(lazy.placed().residues[0].isCandidate, 1);
        ASSERT_NE(lazy.placed().residues[1].isCandidate, 1);
        const SphereSet* spheres = placedLigandSpheres(work);
        ASSERT_NE(spheres, nullptr);
        const std::vector<std::int32_t> every = everyResidue(lig);
        const std::vector<std::int32_t>* near = nearLigandResidues(work);
        LigandContactScratch scratch;
        const ResidueBlocks blocks = everyAtomBlocks(rec);
        std::vector<std::int32_t> list;
        listLigandContacts(rec, index.contacts.spheres, markedIn(work.recResidues), lazy.placed(), *spheres,
                           near != nullptr ? *near : every, cutoff, &lazy, scratch, list, &blocks, &index.ligRigid);
        lazy.all();
        const std::vector<std::uint8_t> want = bruteForce(rec, lazy.placed(), cutoff);
        ASSERT_EQ(want[1], row.expected);
        const float gap = std::fabs(lazy.placed().x[1] - rec.x[0]) + std::fabs(lazy.placed().y[1] - rec.y[0]) +
                          std::fabs(lazy.placed().z[1] - rec.z[0]);
        ASSERT_EQ(gap, row.gap);  // placed where meant
        const std::vector<std::int32_t> wantList =
            row.expected == 1 ? std::vector<std::int32_t>{0, 1} : std::vector<std::int32_t>{0};
        EXPECT_EQ(list, wantList);
    }
}

}  // namespace
}  // namespace ostrel
