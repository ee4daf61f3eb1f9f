// Measures whose answer is known without the code: the native pose, rigid
// shifts, a far pose and turns checked against a computation by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "analysis/atom_locations.h"
#include "quality/quality.h"
#include "quality/quality_reference.h"
#include "horn_rmsd.h"
#include "quality_fixture.h"
#include "geometry/rotation.h"
#include "io/docking_io.h"
#include "io/pdb_io.h"
#include "test_util.h"

namespace ostrel {
namespace {

using test::at;
using test::chainText;
using test::dist2;
using test::fromFile;
using test::fromText;
using test::MaskedStructure;
using test::movedCopy;
using test::Pos;
using test::referenceOf;

// The bundled complex both ways round: the ligand the larger molecule (3HSY
// chain B has 376 residues, chain A 354), then the receptor the larger.
struct RealCase {
    const char* what;
    std::string rec, lig, native;
    // What the reference should choose: true when the ligand, as the larger molecule, is the one
    // fitted and the receptor is measured.
    bool ligandSuperposed;
};

std::vector<RealCase> realCases() {
    // Held as a std::string so that the file names can be joined to it with +.
    const std::string ex = OSTREL_EXAMPLES;
    // In the second case the roles swap: the receptor is chain B as it sits in the complex, and
    // chain A serves as both ligand and native. In the first case the ligand file lies apart from
    // its native, so the ligand has to be placed before it is measured.
    return {{"ligand larger", ex + "/3hsy_A.pdb", ex + "/3hsy_B.pdb", ex + "/scored/3hsy_B_native.pdb", true},
            {"receptor larger", ex + "/scored/3hsy_B_native.pdb", ex + "/3hsy_A.pdb", ex + "/3hsy_A.pdb", false}};
}

TEST(Quality, NativePoseIsPerfect) {
    for (const RealCase& c : realCases()) {
        SCOPED_TRACE(c.what);
        const MaskedStructure rec = fromFile(c.rec), lig = fromFile(c.lig), native = fromFile(c.native);
        const QualityReference ref = referenceOf(rec, lig, native);
        EXPECT_EQ(ref.ligandSuperposed, c.ligandSuperposed);
        ASSERT_EQ(native.pdb.nbAtom, lig.pdb.nbAtom);  // the same atoms, placed apart
        // The pose keeps the ligand's own atoms and residues and takes its coordinates from the
        // native. That works because the two files list the same atoms in the same order; the
        // assertion above checks the count.
        Structure placed = lig.pdb;
        placed.x = native.pdb.x, placed.y = native.pdb.y, placed.z = native.pdb.z;
        // Scratch space sized for this reference. measurePose fills it, and the tests below reuse
        // one across many poses.
        QualityWork work = makeQualityWork(ref);
        const PoseQuality q = measurePose(ref, placed, work);
        EXPECT_EQ(q.fnat, 1);
        EXPECT_EQ(q.fnonnat, 0);
        EXPECT_EQ(q.f1, 1);
        // Small bounds instead of zero leave room for rounding in the coordinates and in the
        // superposition.
        EXPECT_LT(q.lrmsd, 0.01);
        EXPECT_LT(q.irmsd, 0.01);
        EXPECT_GT(q.dockq, 0.99);
        EXPECT_EQ(q.capri, CapriClass::high);
    }
}

// A pure shift has a known ligand RMSD whichever molecule is larger. If the receptor is
// superposed, the ligand is off by the shift t; if the ligand is superposed, fitting it back
// carries the receptor by -t, the same length.
TEST(Quality, TranslationGivesItsLengthAsLigandRmsd) {
    const double shifts[][3] = {{1, 0, 0}, {0.3, -2, 1.5}, {0, 0, 6}, {-3, 4, 0}};
    for (const RealCase& c : realCases()) {
        const MaskedStructure rec = fromFile(c.rec), lig = fromFile(c.lig), native = fromFile(c.native);
        const QualityReference ref = referenceOf(rec, lig, native);
        QualityWork work = makeQualityWork(ref);
        for (const auto& t : shifts) {
            SCOPED_TRACE(std::string(c.what) + " shift " + std::to_string(t[0]) + " " + std::to_string(t[1]) + " " +
                         std::to_string(t[2]));
            // The native is moved rather than the ligand file, so the unshifted pose would be the
            // perfect one and t is the whole error.
            const Structure placed = movedCopy(native.pdb, [&](double x, double y, double z) {
                return std::array<double, 3>{x + t[0], y + t[1], z + t[2]};
            });
            const PoseQuality q = measurePose(ref, placed, work);
            // For the shift -3, 4, 0 this is 5 Å.
            const double length = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
            EXPECT_NEAR(q.lrmsd, length, 1e-4);
            // The interface holds the receptor's part, which did not move: the
            // best shift alone, a share f of t, leaves |t| sqrt(f (1 - f)), and
            // a turn can only do better; it matches the superposition by hand.
            const double f = 3.0 * double(ref.interfaceLigAtoms.size()) / double(ref.interfaceNative.size());
            EXPECT_LE(q.irmsd, length * std::sqrt(f * (1 - f)) + 1e-6);
            // The lower bound makes sure that the fit has not swallowed the shift: a turn may
            // better the result, but not by half.
            EXPECT_GT(q.irmsd, 0.5 * length * std::sqrt(f * (1 - f)));
            // Receptor points first, then the ligand's, in the order of interfaceNative. The
            // superposition pairs points by position, so another order would compare different
            // atoms.
            std::vector<double> posePoints = ref.interfaceRec3;
            for (const std::int32_t a : ref.interfaceLigAtoms) {
                const Pos p = at(placed, std::size_t(a));
                posePoints.insert(posePoints.end(), {p.x, p.y, p.z});
            }
            EXPECT_NEAR(q.irmsd, test::hornRmsd(posePoints, ref.interfaceNative), 1e-9);
        }
    }
}

TEST(Quality, FarPoseHasNoContactAndIsIncorrect) {
    for (const RealCase& c : realCases()) {
        SCOPED_TRACE(c.what);
        const MaskedStructure rec = fromFile(c.rec), lig = fromFile(c.lig), native = fromFile(c.native);
        const QualityReference ref = referenceOf(rec, lig, native);
        QualityWork work = makeQualityWork(ref);
        // A shift of 150 and -40 is about 155 Å long, which takes the ligand out of reach of the
        // receptor and explains the bound of 100 on the ligand RMSD.
        const Structure placed = movedCopy(native.pdb, [](double x, double y, double z) {
            return std::array<double, 3>{x + 150, y, z - 40};
        });
        const PoseQuality q = measurePose(ref, placed, work);
        EXPECT_EQ(q.fnat, 0);
        // With no contact in the pose there is nothing to divide by, and the share of non-native
        // contacts is defined as 0.
        EXPECT_EQ(q.fnonnat, 0);
        EXPECT_EQ(q.f1, 0);
        EXPECT_GT(q.lrmsd, 100);
        EXPECT_EQ(q.capri, CapriClass::incorrect);
        // With no native contact, only the two distance terms are left. At more than 100 Å the
        // ligand term is below 0.01 before the division by 3.
        EXPECT_LT(q.dockq, 0.05);
    }
}

// Asking the exact query only about the residues that come near changes no
// measure: every pose of the scored example, with and without the shortcut.
TEST(Quality, NearResidueShortcutChangesNothing) {
    const RealCase c = realCases()[0];
    const MaskedStructure rec = fromFile(c.rec), lig = fromFile(c.lig), native = fromFile(c.native);
    const QualityReference ref = referenceOf(rec, lig, native);
    // If the grid already answered "everywhere", both references would take the same path and the
    // comparison would show nothing.
    ASSERT_FALSE(ref.near.residueGrid.everywhere);
    QualityReference literal = ref;
    // The copy differs in this flag alone. It makes the grid count each residue as near, so the
    // exact query is asked about all of them.
    literal.near.residueGrid.everywhere = true;
    const DockingResults dock = getDataForComplex(OSTREL_EXAMPLES "/scored/docking.txt");
    // The ligand's reference angles are the same for the whole docking run, so they are computed
    // once and handed to poseOf for each pose.
    float ra = 0, rb = 0, rg = 0;
    referenceAngles(lig.pdb, ra, rb, rg);
    Structure placed = lig.pdb;
    // Separate work objects, because the contact pairs of both measurements are compared after the
    // second one has run.
    QualityWork work = makeQualityWork(ref), literalWork = makeQualityWork(literal);
    int touching = 0;
    for (std::int32_t n = 1; n < dock.nbConf; ++n) {
        SCOPED_TRACE(n);
        // Places the original ligand afresh each time, with placed as a reused buffer, so rounding
        // does not build up from pose to pose.
        placeLigand(lig.pdb, rec.pdb, poseOf(dock, n, ra, rb, rg), placed);
        const PoseQuality fast = measurePose(ref, placed, work);
        const PoseQuality slow = measurePose(literal, placed, literalWork);
        // The pair lists are compared in order and before the measures: a pair lost by the
        // shortcut shows here even if the measures happen to agree.
        ASSERT_EQ(work.pairs, literalWork.pairs);
        // Exact equality is meant: the same pairs and the same coordinates must give the same
        // numbers to the last bit.
        EXPECT_EQ(fast.fnat, slow.fnat);
        EXPECT_EQ(fast.lrmsd, slow.lrmsd);
        EXPECT_EQ(fast.irmsd, slow.irmsd);
        touching += work.pairs.empty() ? 0 : 1;
    }
    // Poses without a pair would agree trivially, so enough of them have to touch the receptor for
    // the comparison to count.
    EXPECT_GT(touching, 400);
}

// Residue pairs of rec and lig with an atom pair closer than d, every pair tried.
std::set<std::pair<int, int>> contactsByHand(const Structure& rec, const Structure& lig, double d) {
    std::set<std::pair<int, int>> out;
    for (int r = 0; r < rec.nbRes; ++r)
        for (int l = 0; l < lig.nbRes; ++l)
            for (int a = 0; a < rec.residues[std::size_t(r)].nbAtom; ++a)
                for (int b = 0; b < lig.residues[std::size_t(l)].nbAtom; ++b)
                    if (dist2(at(rec, std::size_t(rec.residues[std::size_t(r)].firstAtom + a)),
                              at(lig, std::size_t(lig.residues[std::size_t(l)].firstAtom + b))) < d * d)
                        out.insert({r, l});
    return out;
}

// Adds to the end of the list without clearing it, so two calls put the receptor's points before
// the ligand's. The set is walked in ascending order, which gives a pose and its native the same
// order of points, as the superposition needs.
void appendBackbone(const Structure& p, const std::set<int>& residues, std::vector<double>& to) {
    for (const int r : residues) {
        const Residue& res = p.residues[std::size_t(r)];
        for (int a = res.firstAtom; a < res.firstAtom + res.nbAtom; ++a) {
            // Side-chain atoms take part in contacts but not in the RMSDs.
            if (!isBackbone(p.atomName[std::size_t(a)])) continue;
            const Pos q = at(p, std::size_t(a));
            to.insert(to.end(), {q.x, q.y, q.z});
        }
    }
}

std::set<int> allResidues(const Structure& p) {
    std::set<int> all;
    for (int r = 0; r < p.nbRes; ++r) all.insert(r);
    return all;
}

// Turns of the ligand about its centre, each measure against one computed
// here by brute force and Horn's quaternion superposition.
TEST(Quality, TurnAboutTheLigandCentreMatchesAComputationByHand) {
    struct Case {
        int recResidues, ligResidues;
        // Has to be of unit length, or the matrix below is no rotation: 0.48, 0.6, 0.64 gives
        // 0.2304 + 0.36 + 0.4096 = 1.
        double axis[3];
        double angle;  // radians
    };
    const Case cases[] = {
        {8, 5, {0, 0, 1}, 0.2},
        {8, 5, {0.6, 0, 0.8}, 0.6},
        {8, 5, {1, 0, 0}, 1.5},
        {4, 7, {0, 0, 1}, 0.25},
        {4, 7, {0, 0.6, 0.8}, 0.9},
        {4, 7, {0.48, 0.6, 0.64}, 2.5},
        // Equal sizes: the ligand is superposed and the receptor measured, as DockQ does.
        {6, 6, {0, 0, 1}, 0.3},
        {6, 6, {0.6, 0, 0.8}, 1.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.recResidues) + "/" + std::to_string(c.ligResidues) + " angle " +
                     std::to_string(c.angle));
        const MaskedStructure rec = fromText(chainText('A', c.recResidues, 0, 0), "rec.pdb");
        const MaskedStructure lig = fromText(chainText('B', c.ligResidues, 6, 1.0), "lig.pdb");
        // The unturned ligand serves as its own native, so the turn is the only error in the pose.
        const QualityReference ref = referenceOf(rec, lig, lig);
        // The comparison includes equality, so the 6/6 cases take the ligand as the superposed
        // molecule.
        const bool ligandSuperposed = c.ligResidues >= c.recResidues;
        EXPECT_EQ(ref.ligandSuperposed, ligandSuperposed);

        // The mean of all ligand atoms. Turning about it keeps the ligand near the receptor, where
        // a turn about the origin would also swing it sideways.
        double centre[3] = {0, 0, 0};
        for (std::size_t a = 0; a < lig.pdb.x.size(); ++a) {
            const Pos p = at(lig.pdb, a);
            centre[0] += p.x, centre[1] += p.y, centre[2] += p.z;
        }
        for (double& v : centre) v /= double(lig.pdb.nbAtom);
        const double co = std::cos(c.angle), si = std::sin(c.angle), t = 1 - co;
        const double x = c.axis[0], y = c.axis[1], z = c.axis[2];
        // The matrix for a turn about an axis by an angle. For the axis 0, 0, 1 it reduces to the
        // rows co, -si, 0 and si, co, 0 and 0, 0, 1, a plain turn about z.
        const double r[3][3] = {{t * x * x + co, t * x * y - si * z, t * x * z + si * y},
                                {t * x * y + si * z, t * y * y + co, t * y * z - si * x},
                                {t * x * z - si * y, t * y * z + si * x, t * z * z + co}};
        const Structure placed = movedCopy(lig.pdb, [&](double px, double py, double pz) {
            const double d[3] = {px - centre[0], py - centre[1], pz - centre[2]};
            std::array<double, 3> out{};
            // Subtract the centre, turn, add the centre back; without the two shifts the turn
            // would be about the origin.
            for (int i = 0; i < 3; ++i) out[i] = centre[i] + r[i][0] * d[0] + r[i][1] * d[1] + r[i][2] * d[2];
            return out;
        });
        QualityWork work = makeQualityWork(ref);
        const PoseQuality q = measurePose(ref, placed, work);

        const auto native = contactsByHand(rec.pdb, lig.pdb, 5.0);
        const auto pose = contactsByHand(rec.pdb, placed, 5.0);
        std::size_t common = 0;
        // count is 0 or 1 for a set, so the sum is the number of pose contacts that are native
        // too.
        for (const auto& p : pose) common += native.count(p);
        // The native count divides below, and a reference without contacts would test nothing.
        ASSERT_FALSE(native.empty());
        EXPECT_DOUBLE_EQ(q.fnat, double(common) / double(native.size()));
        EXPECT_DOUBLE_EQ(q.fnonnat, pose.empty() ? 0.0 : double(pose.size() - common) / double(pose.size()));
        // With 10 native contacts, 8 in the pose and 6 in common, fnat is 0.6, fnonnat 2/8 = 0.25
        // and f1 12/18, about 0.667.
        EXPECT_DOUBLE_EQ(q.f1, 2.0 * double(common) / double(native.size() + pose.size()));

        std::vector<double> ligPose, ligNative, recAll;
        appendBackbone(placed, allResidues(placed), ligPose);
        appendBackbone(lig.pdb, allResidues(lig.pdb), ligNative);
        appendBackbone(rec.pdb, allResidues(rec.pdb), recAll);
        // If the ligand is superposed, the fit of the turned ligand onto the native one is applied
        // to the receptor, and the RMSD is how far that carries it. Otherwise the receptor has not
        // moved, needs no fit, and the ligand is measured where it lies.
        const double lrmsd = ligandSuperposed
                                 ? test::plainRmsd(test::applyFit(test::hornFit(ligPose, ligNative), recAll), recAll)
                                 : test::plainRmsd(ligPose, ligNative);
        EXPECT_NEAR(q.lrmsd, lrmsd, 1e-9);

        std::set<int> recNear, ligNear;
        // The interface is the residues within 10 Å in the native complex, not in the pose, so it
        // stays the same set however the ligand is turned.
        for (const auto& [a, b] : contactsByHand(rec.pdb, lig.pdb, 10.0)) recNear.insert(a), ligNear.insert(b);
        std::vector<double> ifPose, ifNative;
        // The receptor's points are the same in both lists, since it does not move. They still
        // weigh in the fit, which covers both sides at once.
        appendBackbone(rec.pdb, recNear, ifPose);
        appendBackbone(placed, ligNear, ifPose);
        appendBackbone(rec.pdb, recNear, ifNative);
        appendBackbone(lig.pdb, ligNear, ifNative);
        EXPECT_NEAR(q.irmsd, test::hornRmsd(ifPose, ifNative), 1e-9);
        // Guards against a turn too small to be seen, for which a measure stuck at zero would
        // pass.
        EXPECT_GT(q.irmsd, 0.01);

        // Score and class must follow from the very values reported beside them.
        EXPECT_DOUBLE_EQ(q.dockq, dockQ(q.fnat, q.lrmsd, q.irmsd));
        EXPECT_EQ(q.capri, capriClass(q.fnat, q.lrmsd, q.irmsd));
    }
}

// A pair of atoms at exactly 5 Å (integer coordinates: every distance exact) is
// no contact, natively or in a pose; one just below it is.
TEST(Quality, ContactsAtExactlyFiveAngstromsDoNotCount) {
    // Four atoms in a row along x, 1 Å apart. The serial is taken by reference so that numbers run
    // on from one residue to the next.
    auto residue = [](char chain, int seq, double x, double y, int& serial) {
        std::string text;
        const char* const names[4] = {" N  ", " CA ", " C  ", " O  "};
        char key[16];
        std::snprintf(key, sizeof key, "%4d ", seq);
        for (int a = 0; a < 4; ++a) text += test::atomLine(serial++, names[a], "GLY", chain, key, x + a, y, 0);
        return text;
    };
    int serial = 1;
    // Residues 20 Å apart along x: the nearest atoms of different residues are 17 Å from each
    // other, so a ligand residue can touch only the one facing it.
    const std::string recText = residue('A', 1, 0, 0, serial) + residue('A', 2, 20, 0, serial);
    // Residue 1 of the ligand 4 Å from the receptor's first, residue 2 exactly 5 Å from its second.
    const std::string ligText = residue('B', 1, 0, 4, serial) + residue('B', 2, 20, 5, serial);
    const MaskedStructure rec = fromText(recText, "rec.pdb"), lig = fromText(ligText, "lig.pdb");
    const QualityReference ref = referenceOf(rec, lig, lig);
    // Indices count from 0. The second pair has its facing atoms at exactly 5 Å and the others
    // farther, from sqrt(26) up, so it is absent.
    EXPECT_EQ(ref.nativeContacts, (std::vector<ResiduePair>{{0, 0}}));
    QualityWork work = makeQualityWork(ref);
    const PoseQuality q = measurePose(ref, lig.pdb, work);
    EXPECT_EQ(q.fnat, 1);
    // If the pose counted the 5 Å pair while the native did not, this would be 1/2: both sides
    // must use the same strict limit.
    EXPECT_EQ(q.fnonnat, 0);
    EXPECT_EQ(q.f1, 1);
}

// Clashes: residue pairs with heavy atoms closer than 2.0 Å, the ligand's
// atoms without a native partner included, hydrogens left out. Exactly 2 Å
// is no clash. Contacts count the matched atoms only.
TEST(Quality, ClashesAndContactCounts) {
    auto residue = [](char chain, int seq, double x, double y, int& serial) {
        std::string text;
        const char* const names[4] = {" N  ", " CA ", " C  ", " O  "};
        char key[16];
        std::snprintf(key, sizeof key, "%4d ", seq);
        for (int a = 0; a < 4; ++a) text += test::atomLine(serial++, names[a], "GLY", chain, key, x + a, y, 0);
        return text;
    };
    int serial = 1;
    const std::string recText =
        residue('A', 1, 0, 0, serial) + residue('A', 2, 20, 0, serial) + residue('A', 3, 40, 0, serial);
    // Distances along y from the facing receptor residue are 2, 1.5 and 6 Å, so the first two are
    // contacts and the third is none.
    const std::string ligBase =
        residue('B', 1, 0, 2, serial) + residue('B', 2, 20, 1.5, serial) + residue('B', 3, 40, 6, serial);
    // B1 at exactly 2 Å from A1, with a hydrogen 0.5 Å from A1's CA; B3 has a
    // side-chain atom 1 Å from A3's N that the native lacks.
    std::string ligText = ligBase;
    const std::string hydrogen = test::atomLine(serial++, " HA2", "GLY", 'B', "   1 ", 1, 0.5, 0);
    const std::string sideChain = test::atomLine(serial++, " CB ", "GLY", 'B', "   3 ", 40, 1, 0);
    const std::size_t b2 = ligText.find("GLY B   2");
    // The start of the first line of residue B2. Inserting there puts the hydrogen at the end of
    // B1, next to the atoms of its own residue; the side-chain atom can simply be appended, as B3
    // is the last residue.
    const std::size_t b2line = ligText.rfind('\n', b2) + 1;
    ligText.insert(b2line, hydrogen);
    ligText += sideChain;
    const MaskedStructure rec = fromText(recText, "rec.pdb"), lig = fromText(ligText, "lig.pdb");
    const MaskedStructure native = fromText(ligBase, "native.pdb");
    const QualityReference ref = referenceOf(rec, lig, native);
    // Three residues of four atoms are matched. The ligand count is one higher for the extra CB;
    // the hydrogen is in neither.
    EXPECT_EQ(ref.matchedAtoms, 12);
    EXPECT_EQ(ref.ligandAtoms, 13);
    EXPECT_EQ(ref.nativeContacts, (std::vector<ResiduePair>{{0, 0}, {1, 1}}));
    QualityWork work = makeQualityWork(ref);
    const PoseQuality q = measurePose(ref, lig.pdb, work);
    // B1 is absent although its hydrogen lies 0.5 Å from the receptor, and its heavy atoms at
    // exactly 2 Å do not clash. B3 is listed for its CB alone.
    EXPECT_EQ(work.clashPairs, (std::vector<ResiduePair>{{1, 1}, {2, 2}}));
    EXPECT_EQ(q.clashes, 2);
    EXPECT_EQ(q.natCorrect, 2);
    // B3's CB is 1 Å from the receptor and clashes, yet makes no contact, because it has no native
    // partner.
    EXPECT_EQ(q.modelContacts, 2);
    EXPECT_EQ(q.fnat, 1);
    // Moved 0.6 Å out along y: B2 at 2.1 Å clashes no more, B3's side chain at 1.6 Å still does.
    const Structure away = movedCopy(lig.pdb, [](double x, double y, double z) {
        return std::array<double, 3>{x, y + 0.6, z};
    });
    // The same work object again: its clash list must be replaced by this call, not added to.
    const PoseQuality moved = measurePose(ref, away, work);
    EXPECT_EQ(work.clashPairs, (std::vector<ResiduePair>{{2, 2}}));
    // B1 and B2 are now 2.6 and 2.1 Å away, still well within the contact limit.
    EXPECT_EQ(moved.modelContacts, 2);
}

// Hydrogens change no measure: the bundled complex with a hydrogen beside
// every heavy atom of all three files scores every pose exactly as without.
TEST(Quality, HydrogensChangeNoMeasure) {
    // After each ATOM line, an "H..." atom 1 Å off along x, named after its heavy
    // atom; every other one without an element, so the name decides.
    auto protonated = [](const std::string& text) {
        std::string out;
        std::size_t n = 0;
        for (std::size_t at0 = 0; at0 < text.size();) {
            const std::size_t end = text.find('\n', at0);
            const std::string line = text.substr(at0, end - at0);
            at0 = end + 1;
            out += line + "\n";
            if (line.rfind("ATOM", 0) != 0) continue;
            // The first 54 columns run up to the end of the coordinates. What follows, the element
            // included, is dropped and written anew for half of the atoms.
            std::string h = line.substr(0, 54);
            const std::string heavy = line.substr(13, 3);
            // Columns 13-16 hold the name: " CA " turns into "HCA ", still four wide, so the
            // columns after it stay in place.
            h.replace(12, 4, "H" + heavy);
            char x[16];
            std::snprintf(x, sizeof x, "%8.3f", std::stod(line.substr(30, 8)) + 1.0);
            h.replace(30, 8, x);
            // Even counts get the remaining columns with H as the element; odd ones end after the
            // coordinates and can be told as hydrogen by name alone.
            out += h + (n++ % 2 == 0 ? "  1.00  0.00           H\n" : "\n");
        }
        return out;
    };
    const RealCase c = realCases()[0];
    const MaskedStructure rec = fromFile(c.rec), lig = fromFile(c.lig), native = fromFile(c.native);
    const MaskedStructure recH = fromText(protonated(test::readFile(c.rec)), "recH.pdb");
    const MaskedStructure ligH = fromText(protonated(test::readFile(c.lig)), "ligH.pdb");
    const MaskedStructure nativeH = fromText(protonated(test::readFile(c.native)), "nativeH.pdb");
    // Shows that each added line was parsed as an atom; had they been dropped, the rest of the
    // test would compare a complex with itself.
    ASSERT_EQ(ligH.pdb.nbAtom, 2 * lig.pdb.nbAtom);
    // Atom indices differ between the two, as the hydrogens lie between the heavy atoms. The
    // comparisons below are therefore of counts, residue pairs and interface data, not of atom
    // indices.
    const QualityReference plain = referenceOf(rec, lig, native), withH = referenceOf(recH, ligH, nativeH);
    EXPECT_EQ(withH.nativeContacts, plain.nativeContacts);
    EXPECT_EQ(withH.matchedAtoms, plain.matchedAtoms);
    EXPECT_EQ(withH.ligandAtoms, plain.ligandAtoms);
    EXPECT_EQ(withH.interfaceRec, plain.interfaceRec);
    EXPECT_EQ(withH.interfaceLig, plain.interfaceLig);
    EXPECT_EQ(withH.nativeInterface.receptor, plain.nativeInterface.receptor);
    EXPECT_EQ(withH.nativeInterface.ligand, plain.nativeInterface.ligand);
    // Counted, the hydrogens would add contacts: the fixture has teeth.
    MaskedStructure oneH = nativeH, recOneH = recH, ligOneH = ligH;
    oneH.one = oneLocationPerAtom(nativeH.pdb), recOneH.one = oneLocationPerAtom(recH.pdb);
    ligOneH.one = oneLocationPerAtom(ligH.pdb);
    EXPECT_GT(referenceOf(recOneH, ligOneH, oneH).nativeContacts.size(), plain.nativeContacts.size());

    QualityWork work = makeQualityWork(plain), workH = makeQualityWork(withH);
    // A shift in three coordinates and then an angle in radians; the first row is the native pose
    // itself.
    const double moves[][4] = {{0, 0, 0, 0},   {1, 0, 0, 0},    {-2, 1.5, 0.5, 0}, {0, -3, 1, 0},
                               {0, 0, 0, 0.3}, {2, -1, 0, 0.8}, {4, 4, -4, 1.4}};
    int clashing = 0;
    for (const auto& m : moves) {
        SCOPED_TRACE(std::to_string(m[0]) + " " + std::to_string(m[1]) + " " + std::to_string(m[2]) + " turn " +
                     std::to_string(m[3]));
        // A shift and a turn about z through the native's first atom, the same for both.
        const Pos o = at(native.pdb, 0);
        auto move = [&](double x, double y, double z) {
            const double co = std::cos(m[3]), si = std::sin(m[3]);
            return std::array<double, 3>{o.x + co * (x - o.x) - si * (y - o.y) + m[0],
                                         o.y + si * (x - o.x) + co * (y - o.y) + m[1], z + m[2]};
        };
        const PoseQuality q = measurePose(plain, movedCopy(native.pdb, move), work);
        const PoseQuality qH = measurePose(withH, movedCopy(nativeH.pdb, move), workH);
        EXPECT_EQ(qH.fnat, q.fnat);
        EXPECT_EQ(qH.fnonnat, q.fnonnat);
        EXPECT_EQ(qH.lrmsd, q.lrmsd);
        EXPECT_EQ(qH.irmsd, q.irmsd);
        EXPECT_EQ(qH.dockq, q.dockq);
        EXPECT_EQ(qH.clashes, q.clashes);
        EXPECT_EQ(qH.natCorrect, q.natCorrect);
        EXPECT_EQ(qH.modelContacts, q.modelContacts);
        clashing += q.clashes > 0 ? 1 : 0;
    }
    // More than two of the seven poses must clash, or the equal clash counts might all be zeros.
    EXPECT_GT(clashing, 2);
}

// Values at a limit and just beyond it. Limits are inclusive, and within a class it is enough that
// one of the two RMSDs meets its limit.
TEST(Quality, CapriClassesCheckedFromHighDown) {
    struct Case {
        double fnat, lrmsd, irmsd;
        CapriClass expected;
    };
    // The row 0.5, 1.0, 9.0 is high on the ligand RMSD alone. With fnat at 0.4999, even RMSDs of
    // 0.1 give no more than medium, and in the last row a perfect fnat does not help when both
    // RMSDs are 30.
    const Case cases[] = {
        {0.5, 1.0, 9.0, CapriClass::high},
        {0.5, 9.0, 1.0, CapriClass::high},
        {0.4999, 0.1, 0.1, CapriClass::medium},
        {0.5, 1.0001, 1.0001, CapriClass::medium},
        {0.3, 5.0, 9.0, CapriClass::medium},
        {0.3, 9.0, 2.0, CapriClass::medium},
        {0.3, 5.0001, 2.0001, CapriClass::acceptable},
        {0.2999, 0.1, 0.1, CapriClass::acceptable},
        {0.1, 10.0, 9.0, CapriClass::acceptable},
        {0.1, 20.0, 4.0, CapriClass::acceptable},
        {0.1, 10.0001, 4.0001, CapriClass::incorrect},
        {0.0999, 0.0, 0.0, CapriClass::incorrect},
        {1.0, 30.0, 30.0, CapriClass::incorrect},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fnat) + " " + std::to_string(c.lrmsd) + " " + std::to_string(c.irmsd));
        EXPECT_EQ(capriClass(c.fnat, c.lrmsd, c.irmsd), c.expected);
    }
}

// The score is the mean of fnat and two terms of the form 1 / (1 + (rmsd / scale)^2), with scales
// 8.5 for the ligand and 1.5 for the interface.
TEST(Quality, DockQAtKnownPoints) {
    EXPECT_DOUBLE_EQ(dockQ(1, 0, 0), 1);
    // Each RMSD equals its scale, so each term is one half. The arguments go fnat, ligand RMSD,
    // interface RMSD; swapping the last two would change this result.
    EXPECT_DOUBLE_EQ(dockQ(0, 8.5, 1.5), (0 + 0.5 + 0.5) / 3);
    // Both RMSDs are twice their scale, so each term is 1 / (1 + 4) = 1/5.
    EXPECT_DOUBLE_EQ(dockQ(0.6, 17, 3), (0.6 + 1.0 / 5 + 1.0 / 5) / 3);
}

}  // namespace
}  // namespace ostrel
