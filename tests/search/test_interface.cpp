#include <gtest/gtest.h>

#include <random>
#include <set>

#include "core/allocate.h"
#include "io/docking_io.h"
#include "output/interface_output.h"
#include "search/interface.h"
#include "io/pdb_io.h"
#include "geometry/rotation.h"
#include "test_molecule.h"
#include "test_util.h"

namespace ostrel {
namespace {
using test::Atoms;
using test::molecule;

MoleculeView view(const pdb_values& pdb) { return {pdb, pdb.residues.data(), nullptr}; }

candidate_list allOf(pdb_values& pdb) {
    candidate_list list;
    for (residue& res : pdb.residues) list.push_back(&res);
    return list;
}

std::vector<int> indexesOf(const pdb_values& pdb, const candidate_list& list, std::int32_t count) {
    std::vector<int> out;
    for (std::int32_t i = 0; i < count; ++i) out.push_back(static_cast<int>(list[static_cast<std::size_t>(i)] - pdb.residues.data()));
    return out;
}

std::vector<int> marked(const pdb_values& pdb) {
    std::vector<int> out;
    for (std::size_t i = 0; i < pdb.residues.size(); ++i)
        if (pdb.residues[i].isCandidate == 1) out.push_back(static_cast<int>(i));
    return out;
}

TEST(Pruning, ThresholdIsStrictlyGreaterThanMinDistLessTen) {
    // The partner: one atom 30 Å from the reference atom, which is the farthest from the partner's centre.
    pdb_values partner = molecule({{{-30, 0, 0}}}, {-30, 0, 0});
    pdb_values mol = molecule({{{0, 0, 0}},                   // the reference atom's own residue: dropped
                               {{-5, 0, 0}, {-12, 0, 0}},     // dropped
                               {{-18, 0, 0}, {-21, 0, 0}},    // kept
                               {{-20, 0, 0}, {-3, 0, 0}},     // farthest exactly 20: dropped
                               {},                            // no atoms: dropped
                               {{-20.0001f, 0, 0}}});         // kept
    for (residue& res : mol.residues) res.isCandidate = 1;
    candidate_list list1 = allOf(mol);
    const candidate_list list2 = allOf(partner);
    std::int32_t n1 = 6;
    getCandidatesForP1(view(mol), view(partner), list1, list2, n1, 1, 10.0f);
    EXPECT_EQ(indexesOf(mol, list1, n1), (std::vector<int>{2, 5}));
    EXPECT_TRUE(marked(mol).empty());  // every entry's mark is cleared
    EXPECT_EQ(list2, allOf(partner));
}

TEST(Pruning, EmptyPartnerOrCloseReferenceKeepsEveryResidueWithAtoms) {
    pdb_values mol = molecule({{{0, 0, 0}}, {}, {{50, 0, 0}}, {{1, 1, 1}}});
    pdb_values noAtoms = molecule({{}, {}}, {100, 0, 0});
    const pdb_values close = molecule({{{45, 0, 0}}}, {-100, 0, 0});  // reference (50,0,0) is 5 Å from it
    for (const pdb_values* partner : {static_cast<const pdb_values*>(&noAtoms), &close}) {
        candidate_list list1 = allOf(mol);
        pdb_values copy = *partner;
        const candidate_list list2 = allOf(copy);
        std::int32_t n1 = 4;
        getCandidatesForP1(view(mol), view(copy), list1, list2, n1, static_cast<std::int32_t>(list2.size()), 10.0f);
        EXPECT_EQ(indexesOf(mol, list1, n1), (std::vector<int>{0, 2, 3}));
    }
    // An empty list 1 stays empty.
    candidate_list none;
    std::int32_t zero = 0;
    pdb_values partner = molecule({{{0, 0, 0}}});
    getCandidatesForP1(view(mol), view(partner), none, allOf(partner), zero, 1, 10.0f);
    EXPECT_EQ(zero, 0);
}

struct ContactCase {
    const char* what;
    std::vector<Atoms> receptor;
    std::vector<Atoms> ligand;
    std::vector<int> recMarked;
    std::vector<int> ligMarked;
};

TEST(ContactSearch, FirstPartnerRule) {
    const Atoms far = {{500, 500, 500}};
    const ContactCase cases[] = {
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
        {"an exact 10.0 pair counts",
         {{{0, 0, 0}}},
         {{{10, 0, 0}}},
         {0},
         {0}},
        // (dx² + dy²) rounds to the float just above 100, whose root rounds to 10: a contact.
        {"the root is compared, not the square",
         {{{0, 0, 0}}},
         {{{10, 0.00276f, 0}}},
         {0},
         {0}},
        {"just beyond 10 is no contact",
         {{{0, 0, 0}}},
         {{{10.000001f, 0, 0}}},
         {},
         {}},
        {"residues without atoms are passed over",
         {{}, {{0, 0, 0}}},
         {{}, {{3, 0, 0}}},
         {1},
         {1}},
    };
    for (const ContactCase& c : cases) {
        SCOPED_TRACE(c.what);
        pdb_values rec = molecule(c.receptor);
        pdb_values lig = molecule(c.ligand);
        const candidate_list candR = allOf(rec), candL = allOf(lig);
        SearchScratch scratch;
        searchContacts(view(rec), view(lig), candR, static_cast<std::int32_t>(candR.size()), candL,
                       static_cast<std::int32_t>(candL.size()), 10.0f, scratch);
        EXPECT_EQ(marked(rec), c.recMarked);
        EXPECT_EQ(marked(lig), c.ligMarked);
    }
    float s = 10.0f * 10.0f + 0.00276f * 0.00276f;
    EXPECT_GT(s, 100.0f);  // the fixture above sits where the two tests disagree
}

// Every receptor residue with an atom within 10 Å of any ligand atom, and for each
// its first partner, by a scan over all atom pairs without pruning.
struct BruteForce {
    std::vector<int> rec, lig;
};

BruteForce bruteForce(const pdb_values& rec, const pdb_values& lig, float cutoff) {
    BruteForce out;
    std::set<int> ligSet;
    for (std::size_t r = 0; r < rec.residues.size(); ++r) {
        const residue& rr = rec.residues[r];
        int partner = -1;
        for (int a = rr.firstAtom; a < rr.firstAtom + rr.nbAtom && partner < 0; ++a) {
            for (std::size_t l = 0; l < lig.residues.size() && partner < 0; ++l) {
                const residue& lr = lig.residues[l];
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

TEST(Interface, MatchesBruteForceOnRealStructuresAndRandomPoses) {
    const pdb_values rec = readPDB(OSTREL_EXAMPLES, "3hsy_A");
    const pdb_values lig = readPDB(OSTREL_EXAMPLES, "3hsy_B");
    const docking_results dock = getDataForComplex(OSTREL_EXAMPLES "/docking.txt");
    float ra = 0, rb = 0, rg = 0;
    getAnglesFromCA1andCA5_quill(lig, ra, rb, rg);
    std::mt19937 random(11);
    std::uniform_int_distribution<int> slot(0, dock.nbConf - 1);
    std::uniform_real_distribution<float> jitter(-0.2f, 0.2f);
    InterfaceWork work = makeInterfaceWork(rec);
    pdb_values placed = allocate_pdb(lig.nbRes);
    int nonEmpty = 0;
    for (int trial = 0; trial < 200; ++trial) {
        const int n = slot(random);
        rotate_quill(lig, rec, placed, dock.distCenters[n] + 2 * jitter(random), dock.theta[n] + jitter(random),
                     dock.phi[n], dock.alpha[n] - ra + jitter(random), dock.beta[n] - rb, dock.gamma[n] - rg, dock, n);
        findInterface(rec, nullptr, placed, work, 10.0f);
        const BruteForce want = bruteForce(rec, placed, 10.0f);
        pdb_values recMarks = rec;
        recMarks.residues = work.recResidues;
        EXPECT_EQ(marked(recMarks), want.rec) << "slot " << n;
        EXPECT_EQ(marked(placed), want.lig) << "slot " << n;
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

TEST(Interface, FilesForANativePose) {
    test::TempDir dir;
    RunSettings settings = settingsInto(dir);
    pdb_values rec = molecule({{{0, 0, 0}}, {{50, 0, 0}}, {{1, 0, 0}}});
    std::snprintf(rec.residues[2].idRes.data(), 10, "  12A");
    rec.residues[2].chain = ' ';
    pdb_values lig = molecule({{{0, 0, 3}}, {{0, 0, 40}}}, {0, 0, 20});
    InterfaceWork work = makeInterfaceWork(rec);
    findInterface(rec, nullptr, lig, work, 10.0f);
    writeInterfaceFiles(settings, 0, work);
    EXPECT_EQ(test::readFile(dir.file("R-L_lig_0_dockinter.txt")), "GLY    0  A\n");
    EXPECT_EQ(test::readFile(dir.file("R-L_rec_0_dockinter.txt")), "GLY    0  A\nGLY   12A  \n");
    // Far apart: both files exist and are empty, and a second call replaces them.
    for (float& z : lig.z) z += 1000;
    lig.centerZ += 1000;
    findInterface(rec, nullptr, lig, work, 10.0f);
    writeInterfaceFiles(settings, 0, work);
    EXPECT_EQ(test::readFile(dir.file("R-L_lig_0_dockinter.txt")), "");
    EXPECT_EQ(test::readFile(dir.file("R-L_rec_0_dockinter.txt")), "");
    EXPECT_EQ(interfaceFileName(settings, "rec", 17), dir.str() + "/R-L_rec_17_dockinter.txt");
    settings.outputDir = "./";
    EXPECT_EQ(interfaceFileName(settings, "lig", 0), ".//R-L_lig_0_dockinter.txt");
}

TEST(Interface, EmptyMoleculesGiveEmptyFiles) {
    test::TempDir dir;
    const RunSettings settings = settingsInto(dir);
    pdb_values rec = molecule({{{0, 0, 0}}});
    pdb_values none = allocate_pdb(0);
    none.centerX = std::nanf("");
    InterfaceWork work = makeInterfaceWork(rec);
    findInterface(rec, nullptr, none, work, 10.0f);
    writeInterfaceFiles(settings, 3, work);
    EXPECT_EQ(test::readFile(dir.file("R-L_lig_3_dockinter.txt")), "");
    EXPECT_EQ(test::readFile(dir.file("R-L_rec_3_dockinter.txt")), "");
}

}  // namespace
}  // namespace ostrel

namespace ostrel {
namespace {

// The shortcuts change how much is scanned, never what is found: the candidate
// lists, the marks and so the files equal those of the literal scans.
TEST(Interface, ShortcutsGiveExactlyTheLiteralResult) {
    const pdb_values rec = readPDB(OSTREL_BENCH_DATA, "3o21_ABC");
    const pdb_values lig = readPDB(OSTREL_BENCH_DATA, "3o21_D");
    const docking_results dock = getDataForComplex(OSTREL_BENCH_DATA "/docking.txt");
    const InterfaceIndex index = makeInterfaceIndex(rec, lig);
    float ra = 0, rb = 0, rg = 0;
    getAnglesFromCA1andCA5_quill(lig, ra, rb, rg);
    std::mt19937 random(5);
    std::uniform_int_distribution<int> slot(0, dock.nbConf - 1);
    std::uniform_real_distribution<float> jitter(-0.3f, 0.3f);
    InterfaceWork literal = makeInterfaceWork(rec), fast = makeInterfaceWork(rec);
    pdb_values a = allocate_pdb(lig.nbRes), b = allocate_pdb(lig.nbRes);
    const int trials = std::getenv("OSTREL_QUICK") != nullptr ? 1000 : 10000;
    for (int trial = 0; trial < trials; ++trial) {
        const int n = slot(random);
        const float shift = trial % 3 == 0 ? jitter(random) : 0.0f;
        rotate_quill(lig, rec, a, dock.distCenters[n] + shift, dock.theta[n], dock.phi[n],
                     dock.alpha[n] - ra + shift, dock.beta[n] - rb, dock.gamma[n] - rg, dock, n);
        b = a;
        findInterface(rec, nullptr, a, literal, 10.0f);
        findInterface(rec, &index, b, fast, 10.0f);
        ASSERT_EQ(literal.nbCandR, fast.nbCandR) << "trial " << trial;
        ASSERT_EQ(literal.nbCandL, fast.nbCandL) << "trial " << trial;
        formatInterface(literal.t_candidateR, literal.nbCandR, literal.recText);
        formatInterface(fast.t_candidateR, fast.nbCandR, fast.recText);
        formatInterface(literal.t_candidateL, literal.nbCandL, literal.ligText);
        formatInterface(fast.t_candidateL, fast.nbCandL, fast.ligText);
        ASSERT_EQ(literal.recText, fast.recText) << "trial " << trial;
        ASSERT_EQ(literal.ligText, fast.ligText) << "trial " << trial;
    }
}

// Pairs at exactly the cutoff, and at one float step either side, built on
// purpose: the shortcuts must leave each decision to the single-precision test.
TEST(Interface, ShortcutsKeepExactBoundaryPairs) {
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
        pdb_values rec = molecule(recRes, {0, 0, 0});
        pdb_values lig = molecule(ligRes, {12, 0, 0});
        SphereSet recSpheres, ligSpheres;
        computeResidueSpheres(rec, recSpheres);
        computeResidueSpheres(lig, ligSpheres);
        const candidate_list candR = allOf(rec), candL = allOf(lig);
        SearchScratch scratch;
        searchContacts(view(rec), view(lig), candR, 6, candL, 6, 10.0f, scratch);
        const std::vector<int> wantR = marked(rec), wantL = marked(lig);
        for (residue& r : rec.residues) r.isCandidate = 0;
        for (residue& r : lig.residues) r.isCandidate = 0;
        searchContacts({rec, rec.residues.data(), &recSpheres}, {lig, lig.residues.data(), &ligSpheres}, candR, 6,
                       candL, 6, 10.0f, scratch);
        ASSERT_EQ(marked(rec), wantR);
        ASSERT_EQ(marked(lig), wantL);

        // The whole interface, pruning included, with and without the shortcuts.
        const InterfaceIndex index = makeInterfaceIndex(rec, lig);
        pdb_values ligA = lig, ligB = lig;
        InterfaceWork literal = makeInterfaceWork(rec), fast = makeInterfaceWork(rec);
        findInterface(rec, nullptr, ligA, literal, 10.0f);
        findInterface(rec, &index, ligB, fast, 10.0f);
        ASSERT_EQ(literal.nbCandR, fast.nbCandR);
        ASSERT_EQ(literal.nbCandL, fast.nbCandL);
        for (std::int32_t i = 0; i < literal.nbCandR; ++i) {
            ASSERT_EQ(literal.t_candidateR[i] - literal.recResidues.data(), fast.t_candidateR[i] - fast.recResidues.data());
            ASSERT_EQ(literal.t_candidateR[i]->isCandidate, fast.t_candidateR[i]->isCandidate);
        }
        EXPECT_EQ(marked(ligA), marked(ligB));
    }
}

}  // namespace
}  // namespace ostrel

namespace ostrel {
namespace {

// Other contact distances, random orientations anywhere from overlap to far
// apart, and a ligand with hydrogens: still the literal result.
TEST(Interface, ShortcutsGiveTheLiteralResultForEveryCutoff) {
    const pdb_values rec = readPDB(OSTREL_EXAMPLES, "3hsy_A");
    for (const pdb_values& lig : {readPDB(OSTREL_EXAMPLES, "3hsy_B"), readPDB(OSTREL_FIXTURES, "1a1p_hydrogens")}) {
        const InterfaceIndex index = makeInterfaceIndex(rec, lig);
        docking_results dock = allocate_dockingResults(1);
        std::mt19937 random(3);
        std::uniform_real_distribution<float> angle(-3.2f, 3.2f), distance(0.0f, 90.0f), polar(0.0f, 3.2f);
        InterfaceWork literal = makeInterfaceWork(rec), fast = makeInterfaceWork(rec);
        pdb_values a = allocate_pdb(lig.nbRes), b = allocate_pdb(lig.nbRes);
        for (const float cutoff : {0.5f, 4.0f, 25.0f, 100.0f}) {
            for (int trial = 0; trial < 40; ++trial) {
                dock.alpha[0] = angle(random);
                dock.beta[0] = angle(random);
                rotate_quill(lig, rec, a, distance(random), polar(random), angle(random), angle(random), angle(random),
                             angle(random), dock, 0);
                b = a;
                findInterface(rec, nullptr, a, literal, cutoff);
                findInterface(rec, &index, b, fast, cutoff);
                ASSERT_EQ(literal.nbCandR, fast.nbCandR) << cutoff;
                ASSERT_EQ(literal.nbCandL, fast.nbCandL) << cutoff;
                formatInterface(literal.t_candidateR, literal.nbCandR, literal.recText);
                formatInterface(fast.t_candidateR, fast.nbCandR, fast.recText);
                formatInterface(literal.t_candidateL, literal.nbCandL, literal.ligText);
                formatInterface(fast.t_candidateL, fast.nbCandL, fast.ligText);
                ASSERT_EQ(literal.recText, fast.recText) << cutoff;
                ASSERT_EQ(literal.ligText, fast.ligText) << cutoff;
            }
        }
    }
}

}  // namespace
}  // namespace ostrel
