// The contacts and clashes of one walk over the interface, with and without
// the reach cubes, against every atom pair tried.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

#include "core/allocate.h"
#include "geometry/rotation.h"
#include "io/docking_io.h"
#include "io/structure_io.h"
#include "search/interface.h"
#include "search/two_distance_pairs.h"
#include "test_molecule.h"
#include "jittered_poses.h"
#include "test_pose.h"

namespace ostrel {
namespace {

using test::molecule;

// Every (r, l) with a kept atom pair strictly closer than d in double precision.
std::vector<ResiduePair> bruteForce(const Structure& rec, const AtomMask& recMask, const Structure& lig,
                                    const AtomMask& ligMask, float d) {
    std::set<ResiduePair> found;
    const ContactQuery q{d, ContactRule::closerSquaredDouble};
    for (std::size_t r = 0; r < rec.residues.size(); ++r) {
        const Residue& rr = rec.residues[r];
        for (std::size_t l = 0; l < lig.residues.size(); ++l) {
            const Residue& lr = lig.residues[l];
            for (std::int32_t a = rr.firstAtom; a < rr.firstAtom + rr.nbAtom; ++a) {
                for (std::int32_t b = lr.firstAtom; b < lr.firstAtom + lr.nbAtom; ++b) {
                    const std::size_t ai = static_cast<std::size_t>(a), bi = static_cast<std::size_t>(b);
                    if (recMask[ai] == 0 || ligMask[bi] == 0) continue;
                    if (pairUnder(q, rec.x[ai], rec.y[ai], rec.z[ai], lig.x[bi], lig.y[bi], lig.z[bi])) {
                        found.insert({static_cast<std::int32_t>(r), static_cast<std::int32_t>(l)});
                    }
                }
            }
        }
    }
    return {found.begin(), found.end()};
}

// The receptor's side, made once as a run makes it.
struct Receptor {
    const Structure& pdb;
    AtomMask mask;
    ContactIndex index;
    ResidueBlocks blocks;
    ReachCubes cubes;
    Receptor(const Structure& rec, AtomMask m, double cell = 1.0)
        : pdb(rec),
          mask(std::move(m)),
          index(makeContactIndex(rec, 5.0f, &mask)),
          blocks(makeResidueBlocks(rec, mask)),
          cubes(makeReachCubes(index, 5.0f, 2.0f, cell)) {}
};

struct Found {
    std::vector<ResiduePair> contacts, clashes;
};

// Both ways, the cubes kept from one call to the next as a worker keeps them.
Found walk(Receptor& rec, bool cubes, std::span<const std::int32_t> list, const Structure& lig,
           const SphereSet& ligSpheres, const AtomMask& contactMask, const AtomMask& clashMask,
           TwoDistanceScratch& scratch, const std::vector<std::int32_t>* candidates = nullptr) {
    Found f{{{-1, -1}}, {{-1, -1}}};  // cleared first
    residuePairsOfReceptorListTwice(rec.index, cubes ? &rec.cubes : nullptr, rec.blocks, rec.index.spheres, list, lig,
                                    ligSpheres, contactMask, clashMask, 5.0f, 2.0f, f.contacts, f.clashes, scratch,
                                    nullptr, candidates);
    return f;
}

AtomMask keepAll(const Structure& pdb) { return AtomMask(pdb.x.size(), 1); }

std::vector<std::int32_t> everyResidue(const Structure& pdb) {
    std::vector<std::int32_t> all(pdb.residues.size());
    for (std::size_t r = 0; r < all.size(); ++r) all[r] = static_cast<std::int32_t>(r);
    return all;
}

// Residue pairs that touch only by their last atoms, pairs at exactly 5 Å and
// 2 Å (neither counts) and one float step nearer (each counts), a ligand atom
// that only clashes (out of the contacts' mask), a masked receptor atom, and
// the same poses shifted across cube faces.
TEST(TwoDistancePairs, LastAtomsAndEdgesAgainstEveryPair) {
    const float five = 5.0f, two = 2.0f, under5 = std::nextafter(five, 0.0f);
    // Receptor residues of eight atoms strung along y, far from everything but their last.
    auto strung = [](float x, float z) {
        test::Atoms atoms;
        for (int k = 0; k < 7; ++k) atoms.push_back({x, 30.0f + 3.0f * static_cast<float>(k), z});
        atoms.push_back({x, 0.0f, z});
        return atoms;
    };
    const Structure rec = molecule({strung(0, 0), strung(20, 0), strung(40, 0), strung(60, 0), {{80, 0, 0}}});
    AtomMask recMask = keepAll(rec);
    recMask[rec.x.size() - 1] = 0;  // residue 4's one atom is not the index's
    auto ligand = [&](float shift) {
        auto last = [&](test::Atoms far, std::array<float, 3> at) {
            far.push_back(at);
            return far;
        };
        const test::Atoms away = {{shift, -30, 10}, {shift, -33, 10}, {shift, -36, 10}};
        return molecule({
            last(away, {under5 + shift, 0, 0}),                       // contact with rec 0 by its last atom
            last(away, {20 + five + shift, 0, 0}),                    // exactly 5 Å from rec 1: nothing
            last(away, {std::nextafter(42.0f, 0.0f) + shift, 0, 0}),  // contact and clash with rec 2
            last(away, {60 + two + shift, 0, 0}),                     // exactly 2 Å: contact only
            last(away, {80 + 1.0f + shift, 0, 0}),                    // beside the masked atom only
            {{60 - 1.5f + shift, 0, 0}},                              // the clash-only atom
        });
    };
    for (const float shift : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.5f}) {
        SCOPED_TRACE(shift);
        const Structure lig = ligand(shift);
        AtomMask contactMask = keepAll(lig);
        contactMask[lig.x.size() - 1] = 0;
        const AtomMask clashMask = keepAll(lig);
        SphereSet ligSpheres;
        computeResidueSpheres(lig, ligSpheres);
        const std::vector<ResiduePair> contacts = bruteForce(rec, recMask, lig, contactMask, 5.0f);
        const std::vector<ResiduePair> clashes = bruteForce(rec, recMask, lig, clashMask, 2.0f);
        if (shift == 0.0f) {
            ASSERT_EQ(contacts, (std::vector<ResiduePair>{{0, 0}, {2, 2}, {3, 3}}));
            ASSERT_EQ(clashes, (std::vector<ResiduePair>{{2, 2}, {3, 5}}));
        }
        for (const double cell : {1.0, 0.7, 2.5}) {
            Receptor r(rec, recMask, cell);
            TwoDistanceScratch scratch;
            const std::vector<std::int32_t> all = everyResidue(rec), ligAll = everyResidue(lig);
            for (const bool cubes : {true, false}) {
                SCOPED_TRACE(cubes ? "cubes" : "spheres");
                for (int again = 0; again < 2; ++again) {  // the cubes made, then reused
                    const Found f = walk(r, cubes, all, lig, ligSpheres, contactMask, clashMask, scratch);
                    EXPECT_EQ(f.contacts, contacts);
                    EXPECT_EQ(f.clashes, clashes);
                    const Found listed = walk(r, cubes, all, lig, ligSpheres, contactMask, clashMask, scratch, &ligAll);
                    EXPECT_EQ(listed.contacts, contacts);
                    EXPECT_EQ(listed.clashes, clashes);
                }
            }
        }
    }
}

// Docking poses pulled into the receptor a little at random, the interface
// and spheres the search leaves, a random mask on every side: both walks
// against every pair tried, the cubes kept over all poses.
TEST(TwoDistancePairs, MatchBruteForceOnRandomPoses) {
    test::JitteredPoses poses;
    const Structure& rec = poses.rec;
    const Structure& lig = poses.lig;
    const Structure& placed = poses.placed;
    const InterfaceWork& work = poses.work;
    std::mt19937 random(43);
    AtomMask recMask(rec.x.size()), contactMask(lig.x.size()), clashMask(lig.x.size());
    for (auto& m : recMask) m = random() % 5 != 0 ? 1 : 0;
    for (std::size_t a = 0; a < lig.x.size(); ++a) {
        clashMask[a] = random() % 6 != 0 ? 1 : 0;
        contactMask[a] = clashMask[a] != 0 && random() % 4 != 0 ? 1 : 0;
    }
    Receptor r(rec, recMask);
    TwoDistanceScratch scratch;
    int contacts = 0, clashes = 0;
    for (int trial = 0; trial < 60; ++trial) {
        SCOPED_TRACE(trial);
        const std::vector<std::int32_t> interface = poses.next(random, 4);
        const std::vector<ResiduePair> wantContacts = bruteForce(rec, recMask, placed, contactMask, 5.0f);
        const std::vector<ResiduePair> wantClashes = bruteForce(rec, recMask, placed, clashMask, 2.0f);
        const SphereSet* spheres = placedLigandSpheres(work);
        ASSERT_NE(spheres, nullptr);
        for (const bool cubes : {true, false}) {
            SCOPED_TRACE(cubes ? "cubes" : "spheres");
            const Found f =
                walk(r, cubes, interface, placed, *spheres, contactMask, clashMask, scratch, nearLigandResidues(work));
            EXPECT_EQ(f.contacts, wantContacts);
            EXPECT_EQ(f.clashes, wantClashes);
        }
        contacts += static_cast<int>(wantContacts.size());
        clashes += static_cast<int>(wantClashes.size());
    }
    EXPECT_GT(contacts, 300);
    EXPECT_GT(clashes, 20);
}

}  // namespace
}  // namespace ostrel
