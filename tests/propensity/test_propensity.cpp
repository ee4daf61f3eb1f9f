/*
 * Tests how often each residue lies in the interface over a set of poses, and the files written
 * from that. An analysis hands out consumers; poses go to a consumer with addPose, merge adds its
 * counts to the analysis, and only then are the counts read or finish called. Receptor counts
 * follow the isCandidate marks that come with the pose, ligand counts follow the distances.
 * Expected values come from hand-made coordinates, from brute force over atom pairs, or from a
 * second consumer fed the same poses.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

#include "propensity/propensity.h"
#include "core/allocate.h"
#include "geometry/rotation.h"
#include "io/docking_io.h"
#include "io/pdb_io.h"
#include "io/structure_io.h"
#include "search/interface.h"
#include "test_molecule.h"
#include "test_pose.h"
#include "test_util.h"

namespace ostrel {
namespace {

using test::Atoms;
using test::molecule;

// One entry per line of formatPDB, without its newline. The analysis extends these lines with
// occupancy and value when it writes its PDB files, so a newline left in would split the record.
std::vector<std::string> linesOf(const Structure& pdb) {
    std::vector<std::string> lines;
    std::istringstream in(formatPDB(pdb));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The names R and L become the prefix of the output files, as in R-L_propensity.tsv. The cutoff
// keeps its default, which the table in HandBuiltCounts shows to be 10.
RunSettings settingsIn(const test::TempDir& dir) {
    RunSettings s;
    s.outputDir = dir.str();
    s.receptor = "R";
    s.ligand = "L";
    return s;
}

// The ligand moved by (dx, dy, dz).
Structure moved(const Structure& lig, float dx, float dy, float dz) {
    // Works on a copy, so the same ligand can be placed again from its original position.
    Structure placed = lig;
    for (std::size_t a = 0; a < placed.x.size(); ++a) placed.x[a] += dx, placed.y[a] += dy, placed.z[a] += dz;
    return placed;
}

// The fractions are count / 4, with mean 0.5 and maximum 1. The nip values fit (fraction - mean) /
// (max - mean): 0 gives -0.5 / 0.5 = -1, the mean itself gives 0 and the maximum gives 1.
TEST(PropensityValues, FractionsAndNip) {
    const PropensityValues v = propensityValues({0, 2, 4, 2}, 4);
    EXPECT_EQ(v.fraction, (std::vector<double>{0, 0.5, 1, 0.5}));
    EXPECT_DOUBLE_EQ(v.mean, 0.5);
    EXPECT_DOUBLE_EQ(v.max, 1);
    EXPECT_EQ(v.nip, (std::vector<double>{-1, 0, 1, 0}));
}

// When the residues are all alike the maximum equals the mean, and scaling by their difference
// would divide by zero. The nip is then left empty, while the fractions remain, such as 3 / 5 for
// each residue. With no poses or no residues there are no fractions either.
TEST(PropensityValues, NipIsEmptyWhenNoResidueStandsOut) {
    struct Case {
        const char* name;
        std::vector<std::int64_t> counts;
        std::int64_t nbConf;
        bool fractions;
    } cases[] = {
        {"every residue alike", {3, 3, 3}, 5, true},
        {"never in contact", {0, 0}, 5, true},
        {"nothing counted", {0, 0}, 0, false},
        {"no residues", {}, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PropensityValues v = propensityValues(c.counts, c.nbConf);
        EXPECT_EQ(v.fraction.empty(), !c.fractions);
        EXPECT_TRUE(v.nip.empty());
    }
}

// Receptor: two one-atom residues; ligand: two residues placed in and out of reach.
struct HandBuilt {
    // The receptor residues stand 50 apart, so no ligand atom can be within 10 of both.
    Structure rec = molecule({{{0, 0, 0}}, {{50, 0, 0}}});
    // Each ligand residue has a near and a far atom, so a residue can be reached through either
    // one. nextafter puts residue 1 a single float step beyond 10, to show that the cutoff itself
    // is included and nothing past it is.
    Structure lig = molecule({{{10, 0, 0}, {30, 0, 0}}, {{0, std::nextafter(10.0f, 11.0f), 0}, {0, 30, 0}}});
};

TEST(Propensity, HandBuiltCounts) {
    const HandBuilt m;
    test::TempDir dir;
    const RunSettings s = settingsIn(dir);
    PropensityAnalysis analysis(s, m.rec, m.lig, linesOf(m.rec), linesOf(m.lig));
    std::unique_ptr<PoseConsumer> consumer = analysis.makeConsumer();
    // A copy whose marks are set by hand: the receptor side is not measured here but taken from
    // isCandidate.
    std::vector<Residue> recResidues = m.rec.residues;
    std::string rows;
    struct Pose {
        const char* name;
        Structure placed;
        std::vector<std::int32_t> recMarks;
    };
    // The second pose moves ligand residue 1's far atom from (0, 30, 0) onto the receptor atom at
    // (50, 0, 0). The third puts both near atoms about 7.1 from the origin, sqrt(25 + 25). The
    // last still counts as a conformation though it touches nothing.
    const std::vector<Pose> poses = {
        // Residue 0 exactly at the cutoff counts; residue 1's atom one step beyond does not.
        {"at the cutoff", m.lig, {1, 0}},
        // Residue 1 reaches the second receptor residue.
        {"residue 1 in reach", moved(m.lig, 50, -30, 0), {0, 1}},
        {"both in reach", moved(m.lig, -5, -5, 0), {1, 0}},
        {"out of reach", moved(m.lig, 0, 0, 100), {0, 0}},
    };
    // Starting at 3 shows that the slots in the table are the poses' own numbers, not positions in
    // the loop.
    std::int32_t conf = 3;
    for (const Pose& pose : poses) {
        for (std::size_t r = 0; r < recResidues.size(); ++r) recResidues[r].isCandidate = pose.recMarks[r];
        consumer->addPose({conf++, 0, pose.placed, recResidues}, rows);
    }
    // Until this call the counts sit in the consumer, so it has to come before the checks on the
    // analysis.
    analysis.merge(*consumer);
    EXPECT_EQ(analysis.counts().nbConf, 4);
    EXPECT_EQ(analysis.counts().receptor, (std::vector<std::int64_t>{2, 1}));
    // Ligand residue 0 is reached in the first and third poses, residue 1 in the second and third.
    EXPECT_EQ(analysis.counts().ligand, (std::vector<std::int64_t>{2, 2}));
    EXPECT_EQ(analysis.counts().firstConf, 3);
    EXPECT_EQ(analysis.counts().lastConf, 6);
    // The analysis adds nothing to the rows passed through addPose.
    EXPECT_TRUE(rows.empty());

    analysis.finish(nullptr);
    // The receptor fractions 2/4 and 1/4 have mean 0.375 and maximum 0.5, so the nip is 1 and
    // (0.25 - 0.375) / 0.125 = -1. Both ligand residues have 0.5, none stands out, and their nip
    // column stays empty.
    EXPECT_EQ(test::readFile(dir.file("R-L_propensity.tsv")),
              "# conformations counted: 4\n"
              "# slots: 3-6\n"
              "# cutoff: 10\n"
              "# energy column: none\n"
              "# top: all\n"
              "side\tchain\tresName\tresSeq\tiCode\tcount\tfraction\tnip\n"
              "rec\tA\tGLY\t0\t\t2\t0.5000\t1.0000\n"
              "rec\tA\tGLY\t1\t\t1\t0.2500\t-1.0000\n"
              "lig\tA\tGLY\t0\t\t2\t0.5000\t\n"
              "lig\tA\tGLY\t1\t\t2\t0.5000\t\n");
    // Without a native interface there is nothing to rank against, so the AUC is NaN.
    EXPECT_TRUE(std::isnan(analysis.receptorAuc()));
    for (const char* name : {"R-L_rec_propensity.pdb", "R-L_lig_propensity.pdb", "R-L_propensity.pml",
                             "R-L_propensity.cxc", "R-L_propensity.svg"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(test::fs::exists(dir.file(name)));
    }
    // The value column holds the fraction as a percentage, 0.5 as 50.00, after an occupancy of
    // 1.00.
    EXPECT_EQ(test::readFile(dir.file("R-L_rec_propensity.pdb")),
              linesOf(m.rec)[0] + "  1.00 50.00\n" + linesOf(m.rec)[1] + "  1.00 25.00\n");
}

// With a native interface: its AUCs in the table's head and its marks in the picture.
TEST(Propensity, NativeInterfaceAddsAucAndMarks) {
    const HandBuilt m;
    test::TempDir dir;
    const RunSettings s = settingsIn(dir);
    // One flag per residue, receptor first: receptor residue 0 and ligand residue 1 are native.
    const NativeInterface native{{1, 0}, {0, 1}};
    PropensityAnalysis analysis(s, m.rec, m.lig, linesOf(m.rec), linesOf(m.lig), &native);
    std::unique_ptr<PoseConsumer> consumer = analysis.makeConsumer();
    std::vector<Residue> recResidues = m.rec.residues;
    recResidues[0].isCandidate = 1;
    std::string rows;
    // In this pose ligand residue 0 lies at the cutoff and residue 1 just beyond it, so the only
    // counted ligand residue is the one that is not native.
    consumer->addPose({1, 0, m.lig, recResidues}, rows);
    analysis.merge(*consumer);
    analysis.finish(nullptr);
    // The native receptor residue has fraction 1 and the other 0, a perfect order. On the ligand
    // the order is exactly reversed.
    EXPECT_DOUBLE_EQ(analysis.receptorAuc(), 1.0);
    EXPECT_DOUBLE_EQ(analysis.ligandAuc(), 0.0);  // the counted residue 0 is not native
    const std::string table = test::readFile(dir.file("R-L_propensity.tsv"));
    EXPECT_NE(table.find("# ROC AUC against the native interface, receptor: 1.0000\n"
                         "# ROC AUC against the native interface, ligand: 0.0000\n"
                         "side\t"),
              std::string::npos);
    EXPECT_NE(test::readFile(dir.file("R-L_propensity.svg")).find(">native<"), std::string::npos);
}

// Brute force: a residue counts when any of its atoms is within the cutoff of any
// atom of the partner, by the interface's own distance rule; the poses' marks are
// those the interface search leaves, as in a run.
TEST(Propensity, LigandSideEqualsBruteForceOverRandomPoses) {
    // The fixed seed keeps the engine's output the same from run to run.
    std::mt19937 random(1414);
    std::uniform_real_distribution<float> coord(-15, 15);
    auto residues = [&](int count) {
        std::vector<Atoms> out(static_cast<std::size_t>(count));
        for (Atoms& atoms : out) {
            // Atoms stay within 15 / 8 = 1.875 of their residue's centre along each axis, so a
            // residue is a small cluster of one to six atoms.
            const float cx = coord(random), cy = coord(random), cz = coord(random);
            const int n = 1 + static_cast<int>(random() % 6);
            for (int a = 0; a < n; ++a) {
                atoms.push_back({cx + coord(random) / 8, cy + coord(random) / 8, cz + coord(random) / 8});
            }
        }
        return out;
    };
    const Structure rec = molecule(residues(40));
    const Structure lig = molecule(residues(25));
    // Two cutoffs, so that a result does not hinge on the default of 10.
    for (const float cutoff : {4.0f, 10.0f}) {
        SCOPED_TRACE(cutoff);
        test::TempDir dir;
        RunSettings s = settingsIn(dir);
        s.cutoff = cutoff;
        PropensityAnalysis analysis(s, rec, lig, linesOf(rec), linesOf(lig));
        std::unique_ptr<PoseConsumer> consumer = analysis.makeConsumer();
        std::vector<std::int64_t> expected(lig.residues.size(), 0), expectedRec(rec.residues.size(), 0);
        // The index is built for one cutoff, so it is made anew in this loop, and findInterface
        // gets the same value.
        const InterfaceIndex interfaceIndex = makeInterfaceIndex(rec, lig, cutoff);
        InterfaceWork work = makeInterfaceWork(rec);
        std::string rows;
        for (int pose = 0; pose < 150; ++pose) {
            Structure placed = moved(lig, coord(random) * 2, coord(random) * 2, coord(random) * 2);
            // Random poses would hardly ever land exactly on the cutoff, so every fifth one is put
            // there.
            if (pose % 5 == 0) {
                // One ligand atom exactly at the cutoff from a receptor atom along x; the
                // ligand moves with it, rigid to within a rounding, as a placement is.
                const std::size_t a = random() % placed.x.size(), b = random() % rec.x.size();
                placed = moved(placed, rec.x[b] + cutoff - placed.x[a], rec.y[b] - placed.y[a], rec.z[b] - placed.z[a]);
                // Adding a difference in float can miss the target by a rounding, so the chosen
                // atom is set once more to exact coordinates. The pair is then separated along x
                // alone.
                placed.x[a] = rec.x[b] + cutoff, placed.y[a] = rec.y[b], placed.z[a] = rec.z[b];
            }
            // The marks of both molecules as the run leaves them.
            findInterface(rec, &interfaceIndex, placed, work, cutoff);
            // One flag per receptor residue and pose, so a residue touched by several ligand
            // residues still counts once.
            std::vector<bool> recHit(rec.residues.size(), false);
            for (std::size_t l = 0; l < placed.residues.size(); ++l) {
                const Residue& lres = placed.residues[l];
                bool hit = false;
                for (std::size_t r = 0; r < rec.residues.size(); ++r) {
                    const Residue& rres = rec.residues[r];
                    // There is no early exit on a hit, as the remaining receptor residues have to
                    // be checked for their own marks.
                    for (std::int32_t a = lres.firstAtom; a < lres.firstAtom + lres.nbAtom; ++a) {
                        for (std::int32_t b = rres.firstAtom; b < rres.firstAtom + rres.nbAtom; ++b) {
                            const std::size_t i = static_cast<std::size_t>(a), j = static_cast<std::size_t>(b);
                            // The same distance function as the interface search, applied to float
                            // differences taken in the same order. Another formula could round to
                            // the other side of the cutoff for the poses placed exactly on it.
                            if (atomDistance(rec.x[j] - placed.x[i], rec.y[j] - placed.y[i], rec.z[j] - placed.z[i]) <=
                                cutoff) {
                                hit = true;
                                recHit[r] = true;
                            }
                        }
                    }
                }
                expected[l] += hit ? 1 : 0;
            }
            for (std::size_t r = 0; r < rec.residues.size(); ++r) expectedRec[r] += recHit[r] ? 1 : 0;
            consumer->addPose({pose, 0, placed, work.recResidues}, rows);
        }
        analysis.merge(*consumer);
        EXPECT_EQ(analysis.counts().ligand, expected);
        EXPECT_EQ(analysis.counts().receptor, expectedRec);
        // Two sets of zeros would also be equal, so at least one ligand residue must have been
        // reached.
        EXPECT_GT(*std::max_element(expected.begin(), expected.end()), 0);
    }
}

// Workers' shares merged in any split add up to one consumer's counts.
TEST(Propensity, MergedSharesEqualOneConsumer) {
    const HandBuilt m;
    test::TempDir dir;
    const RunSettings s = settingsIn(dir);
    PropensityAnalysis whole(s, m.rec, m.lig, linesOf(m.rec), linesOf(m.lig));
    PropensityAnalysis split(s, m.rec, m.lig, linesOf(m.rec), linesOf(m.lig));
    std::unique_ptr<PoseConsumer> one = whole.makeConsumer();
    std::vector<std::unique_ptr<PoseConsumer>> shares;
    // Three consumers of one analysis, as separate workers would hold them.
    for (int i = 0; i < 3; ++i) shares.push_back(split.makeConsumer());
    std::vector<Residue> recResidues = m.rec.residues;
    std::string rows;
    for (std::int32_t n = 0; n < 12; ++n) {
        const Structure placed = moved(m.lig, static_cast<float>(n * 4 - 20), -5, 0);
        // The marks are made up and independent of the placement: residue 0 on odd n, residue 1 on
        // multiples of 3. Only the sums matter here, not whether they fit the geometry.
        recResidues[0].isCandidate = n % 2, recResidues[1].isCandidate = n % 3 == 0;
        one->addPose({n, 0, placed, recResidues}, rows);
        // As 7 leaves 1 when divided by 3, this deals the poses out in turn: share 0 gets 0, 3, 6,
        // 9 and share 2 gets 2, 5, 8, 11. No share holds a continuous range.
        shares[static_cast<std::size_t>((n * 7) % 3)]->addPose({n, 0, placed, recResidues}, rows);
    }
    whole.merge(*one);
    for (auto& share : shares) split.merge(*share);
    EXPECT_EQ(split.counts().nbConf, whole.counts().nbConf);
    EXPECT_EQ(split.counts().receptor, whole.counts().receptor);
    EXPECT_EQ(split.counts().ligand, whole.counts().ligand);
    EXPECT_GT(whole.counts().ligand[0] + whole.counts().ligand[1], 0);
    // The range is the smallest and largest number over the shares: 0 comes from the first share
    // and 11 from the last.
    EXPECT_EQ(split.counts().firstConf, 0);
    EXPECT_EQ(split.counts().lastConf, 11);
}

TEST(Propensity, AtomLinesAreTheReadersAtoms) {
    test::TempDir dir;
    const std::string atom1 = test::atomLine(1, " CA ", "GLY", 'A', "   1 ", 0, 0, 0);
    const std::string atom2 = test::atomLine(2, " CA ", "ALA", 'A', "   2 ", 1, 0, 0);
    // Windows line ends, a header and a water record surround the two atoms. The lines returned
    // have to match the atoms of the Structure one for one, without the carriage return or
    // newline.
    test::writeFile(dir.file("M.pdb"),
                    "HEADER x\r\n" + atom1.substr(0, atom1.size() - 1) + "\r\nHETATM    9  O   HOH\r\n" + atom2);
    const Structure pdb = readStructure(dir.str(), "M");
    const std::vector<std::string> lines = readAtomLines(dir.file("M.pdb"), pdb);
    EXPECT_EQ(lines, (std::vector<std::string>{atom1.substr(0, atom1.size() - 1), atom2.substr(0, atom2.size() - 1)}));

    // The file now has one atom where the Structure has two. Values would end up on the wrong
    // lines, so the call must fail and name the file.
    test::writeFile(dir.file("M.pdb"), atom1);  // changed since it was read
    const Error e = test::errorOf([&] { readAtomLines(dir.file("M.pdb"), pdb); });
    EXPECT_EQ(e.message, dir.file("M.pdb") + ": the file changed while it was read\n");
    EXPECT_EQ(e.status, exitFailure);
}

// As in a run: docking placements, with the ligand spheres the interface search
// leaves in the pose. The counts are those of a consumer that makes its own, and
// the ligand side is the brute-force one.
TEST(Propensity, SpheresFromTheSearchGiveTheSameCounts) {
    const Structure rec = readStructure(OSTREL_EXAMPLES, "3hsy_A");
    const Structure lig = readStructure(OSTREL_EXAMPLES, "3hsy_B");
    const DockingResults dock = getDataForComplex(OSTREL_EXAMPLES "/docking.txt");
    float ra = 0, rb = 0, rg = 0;
    // The docking angles are taken relative to the ligand's own reference angles, hence the
    // subtraction of ra, rb and rg when the pose is made.
    referenceAngles(lig, ra, rb, rg);
    test::TempDir dir;
    const RunSettings s = settingsIn(dir);
    // Two analyses that differ only in whether the pose carries the spheres, so any difference in
    // counts comes from them.
    PropensityAnalysis reused(s, rec, lig, linesOf(rec), linesOf(lig));
    PropensityAnalysis own(s, rec, lig, linesOf(rec), linesOf(lig));
    std::unique_ptr<PoseConsumer> withSpheres = reused.makeConsumer(), without = own.makeConsumer();
    const InterfaceIndex index = makeInterfaceIndex(rec, lig, s.cutoff);
    InterfaceWork work = makeInterfaceWork(rec);
    Structure placed = allocate_pdb(lig.nbRes);
    std::vector<std::int64_t> expected(lig.residues.size(), 0);
    std::string rows;
    // Every fifteenth conformation keeps the loop over atom pairs short.
    for (std::int32_t n = 0; n < dock.nbConf; n += 15) {
        const std::size_t i = static_cast<std::size_t>(n);
        placeLigand(lig, rec,
                    test::poseFrom(dock.distCenters[i], dock.theta[i], dock.phi[i], dock.alpha[i] - ra,
                                   dock.beta[i] - rb, dock.gamma[i] - rg, dock, n),
                    placed);
        // Fills work with the receptor marks and the ligand spheres of this placement, so it must
        // follow placeLigand and come before both addPose calls.
        findInterface(rec, &index, placed, work, s.cutoff);
        // With a null pointer the two consumers would be given the same input, and their agreement
        // would show nothing.
        ASSERT_NE(placedLigandSpheres(work), nullptr);
        withSpheres->addPose({n, 0, placed, work.recResidues, placedLigandSpheres(work)}, rows);
        without->addPose({n, 0, placed, work.recResidues}, rows);
        for (std::size_t l = 0; l < placed.residues.size(); ++l) {
            const Residue& res = placed.residues[l];
            bool hit = false;
            // Only the ligand side is counted here, so the search can stop at the first atom pair
            // within the cutoff.
            for (std::int32_t a = res.firstAtom; a < res.firstAtom + res.nbAtom && !hit; ++a) {
                const std::size_t k = static_cast<std::size_t>(a);
                for (std::size_t b = 0; b < rec.x.size() && !hit; ++b) {
                    hit = atomDistance(rec.x[b] - placed.x[k], rec.y[b] - placed.y[k], rec.z[b] - placed.z[k]) <=
                          s.cutoff;
                }
            }
            expected[l] += hit ? 1 : 0;
        }
    }
    reused.merge(*withSpheres);
    own.merge(*without);
    // Brute force covers the ligand side; the receptor side is only compared between the two
    // consumers, which read the same marks.
    EXPECT_EQ(reused.counts().ligand, expected);
    EXPECT_EQ(reused.counts().ligand, own.counts().ligand);
    EXPECT_EQ(reused.counts().receptor, own.counts().receptor);
    EXPECT_GT(*std::max_element(expected.begin(), expected.end()), 0);
}

}  // namespace
}  // namespace ostrel
