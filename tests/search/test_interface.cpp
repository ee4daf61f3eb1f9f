#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <set>

#include "core/allocate.h"
#include "geometry/pose_placement.h"
#include "geometry/rigid_placement.h"
#include "geometry/rotation.h"
#include "geometry/zdock_motion.h"
#include "io/docking_io.h"
#include "io/pdb_io.h"
#include "io/structure_io.h"
#include "output/interface_output.h"
#include "search/interface.h"
#include "test_molecule.h"
#include "test_pose.h"
#include "test_util.h"
#include "test_zdock.h"

namespace ostrel {
namespace {
using test::Atoms;
using test::molecule;

MoleculeView view(const Structure& pdb) { return {pdb, pdb.residues.data(), nullptr}; }

CandidateList allOf(Structure& pdb) {
    CandidateList list;
    for (Residue& res : pdb.residues) list.push_back(&res);
    return list;
}

std::vector<int> indexesOf(const Residue* first, const CandidateList& list, std::int32_t count) {
    std::vector<int> out;
    for (std::int32_t i = 0; i < count; ++i) out.push_back(static_cast<int>(list[static_cast<std::size_t>(i)] - first));
    return out;
}

std::vector<int> marked(const std::vector<Residue>& residues) {
    std::vector<int> out;
    for (std::size_t i = 0; i < residues.size(); ++i)
        if (residues[i].isCandidate == 1) out.push_back(static_cast<int>(i));
    return out;
}

std::vector<int> marked(const Structure& pdb) { return marked(pdb.residues); }

// The interface of one pose by the pruning path with every scan literal, the
// reference, and by the path an index chooses; equal when the files, the table
// rows and the marks of every residue of both molecules are.
// With a placement started for the same pose, also the search as a run makes
// it (centres from the placement's frame, atoms placed as asked).
struct Comparison {
    InterfaceWork literal, fast, lazy;
    Structure ligLiteral, ligFast;

    explicit Comparison(const Structure& rec)
        : literal(makeInterfaceWork(rec)), fast(makeInterfaceWork(rec)), lazy(makeInterfaceWork(rec)) {}

    ::testing::AssertionResult same(const Structure& rec, const InterfaceIndex& index, const Structure& placed,
                                    float cutoff, PosePlacement* placement = nullptr) {
        ligLiteral = placed;
        ligFast = placed;
        findInterface(rec, nullptr, ligLiteral, literal, cutoff);
        findInterface(rec, &index, ligFast, fast, cutoff);
        if (placement != nullptr) findInterface(rec, index, *placement, lazy, cutoff);
        for (InterfaceWork* w : {&literal, &fast, &lazy}) {
            formatInterface(w->recCandidates, w->recCandidateCount, w->recText);
            formatInterface(w->ligCandidates, w->ligCandidateCount, w->ligText);
        }
        std::string rowsLiteral, rowsFast, rowsLazy;
        formatTableRows(7, "rec", literal.recCandidates, literal.recCandidateCount, rowsLiteral);
        formatTableRows(7, "lig", literal.ligCandidates, literal.ligCandidateCount, rowsLiteral);
        formatTableRows(7, "rec", fast.recCandidates, fast.recCandidateCount, rowsFast);
        formatTableRows(7, "lig", fast.ligCandidates, fast.ligCandidateCount, rowsFast);
        if (literal.recText != fast.recText) return ::testing::AssertionFailure() << "receptor file differs";
        if (literal.ligText != fast.ligText) return ::testing::AssertionFailure() << "ligand file differs";
        if (rowsLiteral != rowsFast) return ::testing::AssertionFailure() << "table rows differ";
        if (marked(literal.recResidues) != marked(fast.recResidues)) {
            return ::testing::AssertionFailure() << "receptor marks differ";
        }
        if (marked(ligLiteral) != marked(ligFast)) return ::testing::AssertionFailure() << "ligand marks differ";
        if (placement == nullptr) return ::testing::AssertionSuccess();
        formatTableRows(7, "rec", lazy.recCandidates, lazy.recCandidateCount, rowsLazy);
        formatTableRows(7, "lig", lazy.ligCandidates, lazy.ligCandidateCount, rowsLazy);
        if (literal.recText != lazy.recText || literal.ligText != lazy.ligText || rowsLiteral != rowsLazy) {
            return ::testing::AssertionFailure() << "the search from a placement differs";
        }
        if (marked(literal.recResidues) != marked(lazy.recResidues) ||
            marked(ligLiteral) != marked(placement->placed())) {
            return ::testing::AssertionFailure() << "the marks of the search from a placement differ";
        }
        return ::testing::AssertionSuccess();
    }
};

// The shortcuts of the pruning path change how much is scanned, never what is
// kept: the same lists, in the same order, as with every scan literal.
::testing::AssertionResult sameLists(const Structure& rec, const InterfaceIndex& index, const Structure& placed,
                                     float cutoff) {
    Structure a = placed, b = placed;
    InterfaceWork literal = makeInterfaceWork(rec), fast = makeInterfaceWork(rec);
    pruneCandidates(rec, nullptr, a, literal, cutoff);
    pruneCandidates(rec, &index, b, fast, cutoff);
    if (indexesOf(literal.recResidues.data(), literal.recCandidates, literal.recCandidateCount) !=
        indexesOf(fast.recResidues.data(), fast.recCandidates, fast.recCandidateCount)) {
        return ::testing::AssertionFailure() << "receptor lists differ";
    }
    if (indexesOf(a.residues.data(), literal.ligCandidates, literal.ligCandidateCount) !=
        indexesOf(b.residues.data(), fast.ligCandidates, fast.ligCandidateCount)) {
        return ::testing::AssertionFailure() << "ligand lists differ";
    }
    return ::testing::AssertionSuccess();
}

// Every receptor residue with an atom within the cutoff of any ligand atom, and
// for each its first partner, by a scan over all atom pairs without pruning.
struct BruteForce {
    std::vector<int> rec, lig;
};

BruteForce bruteForce(const Structure& rec, const Structure& lig, float cutoff) {
    BruteForce out;
    std::set<int> ligSet;
    for (std::size_t r = 0; r < rec.residues.size(); ++r) {
        const Residue& rr = rec.residues[r];
        int partner = -1;
        for (int a = rr.firstAtom; a < rr.firstAtom + rr.nbAtom && partner < 0; ++a) {
            for (std::size_t l = 0; l < lig.residues.size() && partner < 0; ++l) {
                const Residue& lr = lig.residues[l];
                for (int b = lr.firstAtom; b < lr.firstAtom + lr.nbAtom; ++b) {
                    const float dx = rec.x[a] - lig.x[b], dy = rec.y[a] - lig.y[b], dz = rec.z[a] - lig.z[b];
                    if (std::sqrt((dx * dx + dy * dy) + dz * dz) <= cutoff) {
                        partner = static_cast<int>(l);
                        break;
                    }
                }
            }
        }
        if (partner >= 0) {
            out.rec.push_back(static_cast<int>(r));
            ligSet.insert(partner);
        }
    }
    out.lig.assign(ligSet.begin(), ligSet.end());
    return out;
}

struct Pair {
    Structure rec, lig;
    DockingResults dock;
    float ra = 0, rb = 0, rg = 0;
    InterfaceIndex index;

    Pair(const char* dir, const char* rec_, const char* lig_, const std::string& docking)
        : rec(readStructure(dir, rec_)),
          lig(readStructure(dir, lig_)),
          dock(getDataForComplex(docking)),
          index(makeInterfaceIndex(rec, lig)) {
        referenceAngles(lig, ra, rb, rg);
    }

    // Slot n, moved by shift along its distance and turned by shift about its first angle.
    Pose pose(int n, float shift) const {
        return test::poseFrom(dock.distCenters[n] + shift, dock.theta[n], dock.phi[n], dock.alpha[n] - ra + shift,
                              dock.beta[n] - rb, dock.gamma[n] - rg, dock, n);
    }
    void place(int n, float shift, Structure& placed) const { placeLigand(lig, rec, pose(n, shift), placed); }
};

TEST(Pruning, ThresholdIsStrictlyGreaterThanMinDistLessTen) {
    // The partner: one atom 30 Å from the reference atom, which is the farthest from the partner's centre.
    Structure partner = molecule({{{-30, 0, 0}}}, {-30, 0, 0});
    Structure mol = molecule({{{0, 0, 0}},                 // the reference atom's own residue: dropped
                              {{-5, 0, 0}, {-12, 0, 0}},   // dropped
                              {{-18, 0, 0}, {-21, 0, 0}},  // kept
                              {{-20, 0, 0}, {-3, 0, 0}},   // farthest exactly 20: dropped
                              {},                          // no atoms: dropped
                              {{-20.0001f, 0, 0}}});       // kept
    for (Residue& res : mol.residues) res.isCandidate = 1;
    CandidateList list1 = allOf(mol);
    const CandidateList list2 = allOf(partner);
    std::int32_t n1 = 6;
    getCandidatesForP1(view(mol), view(partner), list1, list2, n1, 1, 10.0f);
    EXPECT_EQ(indexesOf(mol.residues.data(), list1, n1), (std::vector<int>{2, 5}));
    EXPECT_TRUE(marked(mol).empty());  // every entry's mark is cleared
    EXPECT_EQ(list2, allOf(partner));
}

TEST(Pruning, EmptyPartnerOrCloseReferenceKeepsEveryResidueWithAtoms) {
    Structure mol = molecule({{{0, 0, 0}}, {}, {{50, 0, 0}}, {{1, 1, 1}}});
    Structure noAtoms = molecule({{}, {}}, {100, 0, 0});
    const Structure close = molecule({{{45, 0, 0}}}, {-100, 0, 0});  // reference (50,0,0) is 5 Å from it
    for (const Structure* partner : {static_cast<const Structure*>(&noAtoms), &close}) {
        SCOPED_TRACE(partner == &close ? "close partner" : "partner without atoms");
        CandidateList list1 = allOf(mol);
        Structure copy = *partner;
        const CandidateList list2 = allOf(copy);
        std::int32_t n1 = 4;
        getCandidatesForP1(view(mol), view(copy), list1, list2, n1, static_cast<std::int32_t>(list2.size()), 10.0f);
        EXPECT_EQ(indexesOf(mol.residues.data(), list1, n1), (std::vector<int>{0, 2, 3}));
    }
    // An empty list 1 stays empty.
    CandidateList none;
    std::int32_t zero = 0;
    Structure partner = molecule({{{0, 0, 0}}});
    getCandidatesForP1(view(mol), view(partner), none, allOf(partner), zero, 1, 10.0f);
    EXPECT_EQ(zero, 0);
}

// The first-partner rule, by the contact search over full lists, by the direct
// search of the receptor index, and by the whole interface on both paths.
TEST(ContactSearch, FirstPartnerRule) {
    const Atoms far = {{500, 500, 500}};
    struct Case {
        const char* what;
        std::vector<Atoms> receptor;
        std::vector<Atoms> ligand;
        std::vector<int> recMarked;
        std::vector<int> ligMarked;
    };
    const Case cases[] = {
        {"atom order decides before list order",
         {{{0, 0, 0}, {100, 0, 0}}},
         {far, far, {{105, 0, 0}}, far, far, far, far, {{5, 0, 0}}},
         {0},
         {7}},
        {"the earliest ligand candidate wins",
         {{{0, 0, 0}}},
         {far, far, {{0, 6, 0}}, far, far, far, far, {{0, 0, 1}}},
         {0},
         {2}},
        {"a ligand residue whose contacts all have another first partner stays unlisted",
         {{{0, 0, 0}}, {{0, 0, 4}}},
         {{{0, 0, 2}}, {{0, 0, 5}}},
         {0, 1},
         {0}},
        {"an exact 10.0 pair counts", {{{0, 0, 0}}}, {{{10, 0, 0}}}, {0}, {0}},
        // (dx² + dy²) rounds to the float just above 100, whose root rounds to 10: a contact.
        {"the root is compared, not the square", {{{0, 0, 0}}}, {{{10, 0.00276f, 0}}}, {0}, {0}},
        {"just beyond 10 is no contact", {{{0, 0, 0}}}, {{{10.000001f, 0, 0}}}, {}, {}},
        {"residues without atoms are passed over", {{}, {{0, 0, 0}}}, {{}, {{3, 0, 0}}}, {1}, {1}},
        {"more than four atoms on the ligand side, the contact in the last",
         {{{0, 0, 0}}},
         {{{50, 0, 0}, {50, 1, 0}, {50, 2, 0}, {50, 3, 0}, {50, 4, 0}, {9, 0, 0}}},
         {0},
         {0}},
        // The same squared limit in a residue of four atoms: the four-wide test decides it.
        {"the squared limit, four ligand atoms at a time",
         {{{0, 0, 0}}},
         {{{50, 0, 0}, {50, 1, 0}, {10, 0.00276f, 0}, {50, 3, 0}}},
         {0},
         {0}},
        {"one float step past the squared limit, four at a time",
         {{{0, 0, 0}}},
         {{{50, 0, 0}, {50, 1, 0}, {10, 0x1.bb67aep-9f, 0}, {50, 3, 0}}},
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Structure rec = molecule(c.receptor);
        Structure lig = molecule(c.ligand, {250, 250, 250});
        const CandidateList candR = allOf(rec), candL = allOf(lig);
        SearchScratch scratch;
        searchContacts(view(rec), view(lig), candR, static_cast<std::int32_t>(candR.size()), candL,
                       static_cast<std::int32_t>(candL.size()), 10.0f, scratch);
        EXPECT_EQ(marked(rec), c.recMarked);
        EXPECT_EQ(marked(lig), c.ligMarked);

        const ContactIndex index = makeContactIndex(rec, 10.0f);
        SphereSet ligSpheres;
        computeResidueSpheres(lig, ligSpheres);
        std::vector<FirstContact> first;
        FirstContactScratch firstScratch;
        firstContacts(index, rec, lig, ligSpheres, 10.0f, first, firstScratch);
        std::vector<int> recFirst;
        std::set<int> ligFirst;
        for (std::size_t r = 0; r < first.size(); ++r) {
            if (first[r].partner < 0) continue;
            recFirst.push_back(static_cast<int>(r));
            ligFirst.insert(first[r].partner);
        }
        EXPECT_EQ(recFirst, c.recMarked);
        EXPECT_EQ(std::vector<int>(ligFirst.begin(), ligFirst.end()), c.ligMarked);
    }
    float s = 10.0f * 10.0f + 0.00276f * 0.00276f;
    EXPECT_GT(s, 100.0f);               // the fixture above sits where the two tests disagree
    EXPECT_EQ(s, squaredLimit(10.0f));  // exactly at the limit
    EXPECT_GT(squaredDistance(10, 0x1.bb67aep-9f, 0), squaredLimit(10.0f));
    EXPECT_EQ(squaredDistance(10, 0x1.bb67acp-9f, 0), squaredLimit(10.0f));  // the last float at the limit
}

TEST(ContactSearch, SquaredLimitDecidesAsTheRoot) {
    std::mt19937 random(4);
    for (const float cutoff : {10.0f, 0.5f, 4.0f, 25.0f, 100.0f, std::nextafter(10.0f, 0.0f), 1e-30f}) {
        SCOPED_TRACE(cutoff);
        const float limit = squaredLimit(cutoff);
        EXPECT_LE(std::sqrt(limit), cutoff);
        EXPECT_GT(std::sqrt(std::nextafter(limit, INFINITY)), cutoff);
        std::uniform_real_distribution<float> near(cutoff * cutoff * 0.999f, cutoff * cutoff * 1.001f);
        for (int i = 0; i < 2000; ++i) {
            const float s = near(random);
            ASSERT_EQ(std::sqrt(s) <= cutoff, s <= limit) << s;
        }
    }
    EXPECT_EQ(squaredLimit(0.0f), 0.0f);
}

TEST(Interface, MatchesBruteForceOnRealStructuresAndRandomPoses) {
    const Pair pair(OSTREL_EXAMPLES, "3hsy_A", "3hsy_B", OSTREL_EXAMPLES "/docking.txt");
    std::mt19937 random(11);
    std::uniform_int_distribution<int> slot(0, pair.dock.nbConf - 1);
    std::uniform_real_distribution<float> jitter(-0.2f, 0.2f);
    Comparison compare(pair.rec);
    Structure placed = allocate_pdb(pair.lig.nbRes);
    int nonEmpty = 0;
    for (int trial = 0; trial < 200; ++trial) {
        const int n = slot(random);
        placeLigand(pair.lig, pair.rec,
                    test::poseFrom(pair.dock.distCenters[n] + 2 * jitter(random), pair.dock.theta[n] + jitter(random),
                                   pair.dock.phi[n], pair.dock.alpha[n] - pair.ra + jitter(random),
                                   pair.dock.beta[n] - pair.rb, pair.dock.gamma[n] - pair.rg, pair.dock, n),
                    placed);
        ASSERT_TRUE(compare.same(pair.rec, pair.index, placed, 10.0f)) << "slot " << n;
        const BruteForce want = bruteForce(pair.rec, placed, 10.0f);
        EXPECT_EQ(marked(compare.literal.recResidues), want.rec) << "slot " << n;
        EXPECT_EQ(marked(compare.ligLiteral), want.lig) << "slot " << n;
        nonEmpty += want.rec.empty() ? 0 : 1;
    }
    EXPECT_GT(nonEmpty, 100);
}

RunSettings settingsInto(const test::TempDir& dir) {
    RunSettings settings;
    settings.outputDir = dir.str();
    settings.receptor = "R";
    settings.ligand = "L";
    return settings;
}

// The interface of lig, by the path with or without the index, as its two files
// for conformation n (ligand, receptor).
std::pair<std::string, std::string> interfaceFiles(const Structure& rec, const InterfaceIndex* with, Structure& lig,
                                                   InterfaceWork& work, const test::TempDir& dir, std::int32_t n) {
    findInterface(rec, with, lig, work, 10.0f);
    writeInterfaceFiles(settingsInto(dir), n, interfaceLists(work), work.ligText);
    return {test::readFile(dir.file("R-L_lig_" + std::to_string(n) + "_dockinter.txt")),
            test::readFile(dir.file("R-L_rec_" + std::to_string(n) + "_dockinter.txt"))};
}

using Files = std::pair<std::string, std::string>;

TEST(Interface, FilesForANativePose) {
    Structure rec = molecule({{{0, 0, 0}}, {{50, 0, 0}}, {{1, 0, 0}}});
    std::snprintf(rec.residues[2].idRes.data(), 10, "  12A");
    rec.residues[2].chain = ' ';
    const Structure ligand = molecule({{{0, 0, 3}}, {{0, 0, 40}}}, {0, 0, 20});
    const InterfaceIndex index = makeInterfaceIndex(rec, ligand);
    for (const InterfaceIndex* with : {static_cast<const InterfaceIndex*>(nullptr), &index}) {
        SCOPED_TRACE(with == nullptr ? "literal" : "with the index");
        test::TempDir dir;
        Structure lig = ligand;
        InterfaceWork work = makeInterfaceWork(rec);
        EXPECT_EQ(interfaceFiles(rec, with, lig, work, dir, 0), Files("GLY    0  A\n", "GLY    0  A\nGLY   12A  \n"));
        // Far apart: both files exist and are empty, and a second call replaces them.
        for (float& z : lig.z) z += 1000;
        lig.centerZ += 1000;
        EXPECT_EQ(interfaceFiles(rec, with, lig, work, dir, 0), Files("", ""));
        EXPECT_TRUE(marked(work.recResidues).empty());
        EXPECT_TRUE(marked(lig).empty());
    }
    test::TempDir dir;
    RunSettings settings = settingsInto(dir);
    EXPECT_EQ(interfaceFileName(settings, "rec", 17), dir.str() + "/R-L_rec_17_dockinter.txt");
    settings.outputDir = "./";
    EXPECT_EQ(interfaceFileName(settings, "lig", 0), ".//R-L_lig_0_dockinter.txt");
}

TEST(Interface, EmptyMoleculesGiveEmptyFiles) {
    const Structure rec = molecule({{{0, 0, 0}}});
    Structure empty = allocate_pdb(0);
    empty.centerX = std::nanf("");
    const InterfaceIndex index = makeInterfaceIndex(rec, empty);
    for (const InterfaceIndex* with : {static_cast<const InterfaceIndex*>(nullptr), &index}) {
        SCOPED_TRACE(with == nullptr ? "literal" : "with the index");
        test::TempDir dir;
        InterfaceWork work = makeInterfaceWork(rec);
        EXPECT_EQ(interfaceFiles(rec, with, empty, work, dir, 3), Files("", ""));
    }
}

// Poses of the bench pair and of its form with hydrogens: docking poses (near
// contact, where the shortcuts and the band decide), a third of them moved a
// little off. The long form (label "long") takes every slot of both pairs and
// 10,000 moved poses.
TEST(Interface, FastPathGivesTheLiteralResultOnTheBenchPairs) {
    const bool longForm = std::getenv("OSTREL_LONG") != nullptr;
    const bool quick = std::getenv("OSTREL_QUICK") != nullptr;
    struct Row {
        const char* rec;
        const char* lig;
        int trials;
    } rows[] = {{"3o21_ABC", "3o21_D",
                 longForm ? 10000
                 : quick  ? 200
                          : 2000},
                {"3o21_ABC_H", "3o21_D_H",
                 longForm ? 10000
                 : quick  ? 30
                          : 300}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.lig);
        const Pair pair(OSTREL_BENCH_DATA, row.rec, row.lig, OSTREL_BENCH_DATA "/docking.txt");
        // What a run of a few slots uses: every ligand residue near.
        const InterfaceIndex withoutMap = makeInterfaceIndex(pair.rec, pair.lig, 10.0f, 1, false);
        std::mt19937 random(5);
        std::uniform_int_distribution<int> slot(0, pair.dock.nbConf - 1);
        std::uniform_real_distribution<float> jitter(-0.3f, 0.3f);
        Comparison compare(pair.rec);
        Structure placed = allocate_pdb(pair.lig.nbRes);
        PosePlacement lazy(pair.lig, true);
        int contacts = 0;
        for (int trial = 0; trial < row.trials; ++trial) {
            const int n = slot(random);
            const Pose pose = pair.pose(n, trial % 3 == 0 ? jitter(random) : 0.0f);
            placeLigand(pair.lig, pair.rec, pose, placed);
            lazy.start(poseTurns(pair.lig, pair.rec, pose));
            ASSERT_TRUE(compare.same(pair.rec, pair.index, placed, 10.0f, &lazy))
                << "trial " << trial << ", slot " << n;
            ASSERT_TRUE(sameLists(pair.rec, pair.index, placed, 10.0f)) << "trial " << trial << ", slot " << n;
            contacts += compare.literal.recText.empty() ? 0 : 1;
            if (trial % 4 == 0) {
                ASSERT_TRUE(compare.same(pair.rec, withoutMap, placed, 10.0f)) << "no map, trial " << trial;
            }
        }
        EXPECT_GT(contacts, row.trials / 2);
        for (int n = 0; longForm && n < pair.dock.nbConf; ++n) {
            pair.place(n, 0.0f, placed);
            lazy.start(poseTurns(pair.lig, pair.rec, pair.pose(n, 0.0f)));
            ASSERT_TRUE(compare.same(pair.rec, pair.index, placed, 10.0f, &lazy)) << "slot " << n;
        }
    }
}

// Other contact distances, random orientations anywhere from overlap to far
// apart, and a ligand with hydrogens.
TEST(Interface, FastPathGivesTheLiteralResultForEveryCutoff) {
    const Structure rec = readStructure(OSTREL_EXAMPLES, "3hsy_A");
    for (const Structure& lig :
         {readStructure(OSTREL_EXAMPLES, "3hsy_B"), readStructure(OSTREL_FIXTURES, "1a1p_hydrogens")}) {
        DockingResults dock = allocate_dockingResults(1);
        std::mt19937 random(3);
        std::uniform_real_distribution<float> angle(-3.2f, 3.2f), distance(0.0f, 90.0f), polar(0.0f, 3.2f);
        Comparison compare(rec);
        Structure placed = allocate_pdb(lig.nbRes);
        for (const float cutoff : {0.5f, 4.0f, 25.0f, 100.0f}) {
            SCOPED_TRACE(cutoff);
            const InterfaceIndex index = makeInterfaceIndex(rec, lig, cutoff);
            for (int trial = 0; trial < 40; ++trial) {
                dock.alpha[0] = angle(random);
                dock.beta[0] = angle(random);
                placeLigand(lig, rec,
                            test::poseFrom(distance(random), polar(random), angle(random), angle(random), angle(random),
                                           angle(random), dock, 0),
                            placed);
                ASSERT_TRUE(compare.same(rec, index, placed, cutoff)) << "trial " << trial;
                ASSERT_TRUE(sameLists(rec, index, placed, cutoff)) << "trial " << trial;
            }
        }
    }
}

// Pairs at exactly the cutoff, and at one float step either side, built on
// purpose: the shortcuts and the direct search leave each decision to the
// single-precision test, and the band sends such poses down the pruning path.
TEST(Interface, ExactBoundaryPairsOnBothPaths) {
    std::mt19937 random(9);
    std::uniform_real_distribution<float> coordinate(-20.0f, 20.0f);
    for (int trial = 0; trial < 300; ++trial) {
        std::vector<Atoms> recRes, ligRes;
        for (int r = 0; r < 6; ++r) {
            Atoms atoms;
            for (int k = 0; k < 5; ++k) atoms.push_back({coordinate(random), coordinate(random), coordinate(random)});
            recRes.push_back(atoms);
        }
        // Every ligand atom sits 10.0 (or one step off) along x from some receptor atom.
        for (int l = 0; l < 6; ++l) {
            Atoms atoms;
            for (int k = 0; k < 5; ++k) {
                const auto& base = recRes[static_cast<std::size_t>((l + k) % 6)][static_cast<std::size_t>(k)];
                float dx = 10.0f;
                if (k % 3 == 1) dx = std::nextafter(10.0f, 11.0f);
                if (k % 3 == 2) dx = std::nextafter(10.0f, 9.0f);
                atoms.push_back({base[0] + dx, base[1], base[2]});
            }
            ligRes.push_back(atoms);
        }
        Structure rec = molecule(recRes, {0, 0, 0});
        Structure lig = molecule(ligRes, {12, 0, 0});
        SphereSet recSpheres, ligSpheres;
        computeResidueSpheres(rec, recSpheres);
        computeResidueSpheres(lig, ligSpheres);
        const CandidateList candR = allOf(rec), candL = allOf(lig);
        SearchScratch scratch;
        searchContacts(view(rec), view(lig), candR, 6, candL, 6, 10.0f, scratch);
        const std::vector<int> wantR = marked(rec), wantL = marked(lig);
        for (Residue& r : rec.residues) r.isCandidate = 0;
        for (Residue& r : lig.residues) r.isCandidate = 0;
        searchContacts({rec, rec.residues.data(), &recSpheres}, {lig, lig.residues.data(), &ligSpheres}, candR, 6,
                       candL, 6, 10.0f, scratch);
        ASSERT_EQ(marked(rec), wantR);
        ASSERT_EQ(marked(lig), wantL);

        const InterfaceIndex index = makeInterfaceIndex(rec, lig);
        Comparison compare(rec);
        ASSERT_TRUE(compare.same(rec, index, lig, 10.0f)) << "trial " << trial;
        ASSERT_TRUE(sameLists(rec, index, lig, 10.0f)) << "trial " << trial;
    }
}

// A pose whose first contact lies in the band takes the pruning path, and only
// such a pose. The collinear triple is one where pruning drops a pair one float
// step under the cutoff: the ligand atom p lies 30 Å out, a between it and the
// receptor atom at the origin, and fl(|p - a|) does not exceed fl(|p| - 10).
TEST(Interface, TheBandDecidesThePath) {
    const float below = std::nextafter(10.0f, 0.0f);
    const Atoms p = {{0x1.e00188p+4f, 0x1.2913a6p-11f, 0x1.5ee166p-11f}};
    const Atoms a = {{0x1.3ffffep+3f, 0x1.8403fep-13f, 0x1.cc04fcp-13f}};
    struct Case {
        const char* what;
        std::vector<Atoms> ligand;
        bool pruningPath;
        std::vector<int> recMarked;
    };
    const Case cases[] = {
        {"exactly at the cutoff, which pruning drops", {{{10, 0, 0}}}, true, {}},
        {"exactly at the cutoff, kept", {{{10, 0, 0}}, {{-40, 0, 0}}}, true, {0}},
        {"one float step below", {{{below, 0, 0}}}, true, {0}},
        {"just beyond", {{{std::nextafter(10.0f, 11.0f), 0, 0}}}, false, {}},
        {"well inside", {{{9.99f, 0, 0}}}, false, {0}},
        {"a witness well inside besides the pair in the band", {{{10, 0, 0}, {0, 9.5f, 0}}}, false, {0}},
        {"pruning drops a pair one step under the cutoff", {p, a}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second atom keeps the receptor residue through its own pruning.
        const Structure rec = molecule({{{0, 0, 0}, {0, -20, 0}}}, {0, 0, 0});
        const Structure lig = molecule(c.ligand, {15, 0, 0});
        const InterfaceIndex index = makeInterfaceIndex(rec, lig);
        Comparison compare(rec);
        EXPECT_TRUE(compare.same(rec, index, lig, 10.0f));
        EXPECT_EQ(compare.fast.prunedConformations, c.pruningPath ? 1 : 0);
        EXPECT_EQ(marked(compare.fast.recResidues), c.recMarked);
    }
    // The triple is the case the band exists for: the pair is a contact, and the
    // pruning path drops it.
    const float dx = a[0][0], dy = a[0][1], dz = a[0][2];
    EXPECT_LE(atomDistance(dx, dy, dz), 10.0f);
}

// The band's bound over many near-collinear triples placed where pruning is
// about to drop: whenever it drops a, the pair (a, q) lies farther than
// cutoff - band, up to coordinates of some hundreds of Å.
TEST(Interface, PruningNeverSeparatesAPairBelowTheBand) {
    std::mt19937 random(21);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    int dropped = 0, underCutoff = 0;
    for (const float offset : {0.0f, 150.0f, -700.0f}) {
        for (const float cutoff : {10.0f, 4.0f, 60.0f}) {
            for (int trial = 0; trial < 40000; ++trial) {
                const float qx = offset + unit(random), qy = offset * 0.5f + unit(random), qz = unit(random);
                const float far = cutoff * 3;
                const float px = qx + far + unit(random) * 1e-3f, py = qy + unit(random) * 1e-3f,
                            pz = qz + unit(random) * 1e-3f;
                const float m = atomDistance(px - qx, py - qy, pz - qz);
                const float s = cutoff / m;
                const float ax = qx + (px - qx) * s + unit(random) * 4e-6f * (std::fabs(qx) + far);
                const float ay = qy + (py - qy) * s + unit(random) * 4e-6f;
                const float az = qz + (pz - qz) * s + unit(random) * 4e-6f;
                if (!(atomDistance(ax - px, ay - py, az - pz) <= m - cutoff)) continue;  // kept
                ++dropped;
                const float d = atomDistance(ax - qx, ay - qy, az - qz);
                underCutoff += d <= cutoff ? 1 : 0;
                // The three points lie in a box of diagonal below far + 4.
                const double diameter = static_cast<double>(far) + 4;
                ASSERT_GT(static_cast<double>(d), static_cast<double>(cutoff) - pruningBand(cutoff, diameter))
                    << "offset " << offset << ", cutoff " << cutoff;
            }
        }
    }
    EXPECT_GT(dropped, 1000);
    EXPECT_GT(underCutoff, 10);  // pairs under the cutoff were dropped: the band is needed
}

// ZDOCK's poses of 1CGI, placed by their rigid motions in double precision:
// every 20th pose, and as many moved off by up to 0.3 Å along each axis, near
// contact where the band decides. The long form (label "long") takes all 54,000.
TEST(Interface, FastPathGivesTheLiteralResultOnZdockPoses) {
    const bool longForm = std::getenv("OSTREL_LONG") != nullptr;
    const bool quick = std::getenv("OSTREL_QUICK") != nullptr;
    const test::Zdock1CGI z;
    const InterfaceIndex index = makeInterfaceIndex(z.rec, z.lig);
    const ZdockFrame frame = zdockFrame(z.poses);
    const std::int32_t poses = static_cast<std::int32_t>(z.poses.score.size());
    const std::int32_t step = longForm ? 1 : quick ? 200 : 20;
    std::mt19937 random(13);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    Comparison compare(z.rec);
    Structure placed = allocate_placedCopy(z.lig);
    PosePlacement lazy(z.lig, true);
    int contacts = 0;
    for (std::int32_t pose = 1; pose <= poses; pose += step) {
        RigidMotion m = zdockMotion(z.poses, frame, pose);
        placeRigid(z.lig, m, placed);
        lazy.start(m);
        ASSERT_TRUE(compare.same(z.rec, index, placed, 10.0f, &lazy)) << "pose " << pose;
        ASSERT_TRUE(sameLists(z.rec, index, placed, 10.0f)) << "pose " << pose;
        contacts += compare.literal.recText.empty() ? 0 : 1;
        if (longForm) continue;
        for (double& t : m.t) t += jitter(random);
        placeRigid(z.lig, m, placed);
        lazy.start(m);
        ASSERT_TRUE(compare.same(z.rec, index, placed, 10.0f, &lazy)) << "pose " << pose << " moved";
    }
    EXPECT_GT(contacts, (poses / step) * 9 / 10);  // ZDOCK's poses are in contact
    RecordProperty("pruning_path_conformations", static_cast<int>(compare.fast.prunedConformations));
}

}  // namespace
}  // namespace ostrel
