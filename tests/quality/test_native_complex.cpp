// A bound complex as the native: chains assigned by sequence whatever their
// letters, measures on the complex itself in any frame, and equivalent chains
// (a homodimer receptor) tried in every mapping, as DockQ 2 does.
#include <gtest/gtest.h>

#include <cmath>

#include "quality/native_chains.h"
#include "quality/quality.h"
#include "quality/quality_reference.h"
#include "core/error.h"
#include "quality_fixture.h"

namespace ostrel {
namespace {

using test::fromText;
using test::MaskedStructure;

using Point = std::array<double, 3>;
using Motion = std::function<Point(Point)>;

const std::vector<std::string> receptorSequence = {"MET", "LYS", "THR", "ALA", "TYR",
                                                   "ILE", "ALA", "LYS", "GLN", "ARG"};
const std::vector<std::string> ligandSequence = {"GLY", "SER", "TRP", "PHE", "LEU", "GLU"};

// Residues of N, CA, C, O, CB along x from x0 at height y, each moved by motion.
std::string chainOf(const std::vector<std::string>& names, char chain, int firstNumber, double x0, double y,
                    const Motion& motion, int& serial) {
    std::string text;
    for (std::size_t r = 0; r < names.size(); ++r) {
        char key[16];
        std::snprintf(key, sizeof key, "%4d ", firstNumber + static_cast<int>(r));
        for (int a = 0; a < 5; ++a) {
            const Point p = motion({x0 + 3.8 * static_cast<double>(r) + test::residueAtoms[a][0],
                                    y + test::residueAtoms[a][1] + 0.3 * static_cast<double>(r % 2),
                                    test::residueAtoms[a][2] + 0.5 * static_cast<double>(r % 3)});
            text += test::atomLine(serial++, test::residueNames[a], names[r], chain, key, p[0], p[1], p[2]);
        }
    }
    return text;
}

const Motion still = [](Point p) { return p; };
// The dimer's two-fold axis: z.
const Motion twoFold = [](Point p) { return Point{-p[0], -p[1], p[2]}; };
// Another frame: a turn of 40 degrees about (1, 2, 2)/3 and a shift.
const Motion elsewhere = [](Point p) {
    const double c = std::cos(0.7), s = std::sin(0.7), u[3] = {1.0 / 3, 2.0 / 3, 2.0 / 3};
    const double dot = u[0] * p[0] + u[1] * p[1] + u[2] * p[2];
    const double cross[3] = {u[1] * p[2] - u[2] * p[1], u[2] * p[0] - u[0] * p[2], u[0] * p[1] - u[1] * p[0]};
    Point q;
    for (int i = 0; i < 3; ++i)
        q[static_cast<std::size_t>(i)] = p[static_cast<std::size_t>(i)] * c + cross[i] * s + u[i] * dot * (1 - c);
    return Point{q[0] + 31.5, q[1] - 12.25, q[2] + 7.0};
};

// The run's receptor: chains A and B, one the two-fold copy of the other; its
// ligand, chain C, at chain A's site (y = 6 above it).
struct Dimer {
    MaskedStructure rec, lig;
    Dimer() {
        int serial = 1;
        rec = fromText(chainOf(receptorSequence, 'A', 1, 4, 0, still, serial) +
                           chainOf(receptorSequence, 'B', 1, 4, 0, twoFold, serial),
                       "rec.pdb");
        serial = 1;
        lig = fromText(chainOf(ligandSequence, 'C', 1, 5, 6, still, serial), "lig.pdb");
    }
};

// The bound complex as the Protein Data Bank would have it after cleaning: both
// receptor chains as one chain A numbered on from 101, the ligand as chain B
// from 1, all in another frame; the ligand at the first copy's site.
MaskedStructure boundComplex(const Motion& frame) {
    int serial = 1;
    const Motion copy = [&](Point p) { return frame(twoFold(p)); };
    return fromText(chainOf(receptorSequence, 'A', 101, 4, 0, frame, serial) +
                        chainOf(receptorSequence, 'A', 111, 4, 0, copy, serial) +
                        chainOf(ligandSequence, 'B', 1, 5, 6, frame, serial),
                    "native.pdb");
}

std::vector<QualityReference> referencesOf(const Dimer& d, const MaskedStructure& native) {
    return makeQualityReferences({d.rec.pdb, d.rec.one, "rec.pdb"}, {d.lig.pdb, d.lig.one, "lig.pdb"},
                                 {native.pdb, native.one, "native.pdb"});
}

PoseQuality measured(const std::vector<QualityReference>& refs, const Structure& placed) {
    std::vector<QualityWork> works = makeQualityWorks(refs);
    return measureBestMapping(refs, placed, works);
}

TEST(NativeComplex, ChainsGoToTheirSidesBySequenceWhateverTheLetters) {
    const Dimer d;
    const MaskedStructure native = boundComplex(elsewhere);
    const NativeChains chains = assignNativeChains(d.rec.pdb, d.lig.pdb, native.pdb, "native.pdb");
    ASSERT_EQ(chains.chains.size(), 3u);
    EXPECT_TRUE(chains.holdsReceptor);
    EXPECT_TRUE(chains.holdsLigand);
    // Ligand first: C takes native B; then A and B take the copies of native A in turn.
    ASSERT_EQ(chains.sites.size(), 3u);
    EXPECT_EQ(chains.sites[0].nativeChain, "B");
    EXPECT_EQ(chains.sites[1].residues.front(), 0);
    EXPECT_EQ(chains.sites[2].residues.front(), 10);
    EXPECT_EQ(chains.chains[0].group, chains.chains[1].group);  // A and B: equivalent
    EXPECT_NE(chains.chains[2].group, chains.chains[0].group);
    ASSERT_EQ(chains.mappings.size(), 2u);
    EXPECT_EQ(chains.mappings[0], (std::vector<std::int32_t>{1, 2, 0}));
    EXPECT_EQ(chains.mappings[1], (std::vector<std::int32_t>{2, 1, 0}));
    EXPECT_EQ(mappingText(chains, 0, native.pdb), "receptor A = native A 101-110, receptor B = native A 111-120");
    EXPECT_EQ(mappingText(chains, 1, native.pdb), "receptor A = native A 111-120, receptor B = native A 101-110");
}

// Worked by hand as DockQ 2 scores it: the pose at the native site and the pose
// at the two-fold copy of that site are both the native complex, once native
// A's copies are exchanged (DockQ 2 tries every mapping of the equivalent
// chains and keeps the best): fnat 1, both RMSDs 0, DockQ 1, high. Pairing the
// chains as the alignments did, the second pose is incorrect (no native
// contact kept). A pose moved off each site by mirror shifts scores the same
// at either site; and the native in another frame gives the same measures.
TEST(NativeComplex, EquivalentChainsScoreAPoseAtEitherSite) {
    const Dimer d;
    const std::vector<QualityReference> refs = referencesOf(d, boundComplex(elsewhere));
    ASSERT_EQ(refs.size(), 2u);
    ASSERT_TRUE(refs[0].complex.has_value());
    EXPECT_EQ(refs[0].complex->mappings.size(), 2u);
    EXPECT_EQ(refs[0].nativeContacts.size(), refs[1].nativeContacts.size());

    const Structure atSite = d.lig.pdb;
    const Structure atCopy = test::movedCopy(d.lig.pdb, [](double x, double y, double z) {
        return std::array<double, 3>{-x, -y, z};
    });
    for (const Structure* pose : {&atSite, &atCopy}) {
        const PoseQuality q = measured(refs, *pose);
        EXPECT_EQ(q.fnat, 1);
        EXPECT_NEAR(q.irmsd, 0, 2e-3);  // the native's three decimals in its own frame
        EXPECT_NEAR(q.lrmsd, 0, 2e-3);
        EXPECT_NEAR(q.dockq, 1, 1e-5);
        EXPECT_EQ(q.capri, CapriClass::high);
        EXPECT_EQ(q.mapping, pose == &atSite ? 0 : 1);
    }
    const std::vector<QualityReference> asAligned(refs.begin(), refs.begin() + 1);
    const PoseQuality byLetter = measured(asAligned, atCopy);
    EXPECT_EQ(byLetter.fnat, 0);
    EXPECT_EQ(byLetter.capri, CapriClass::incorrect);

    // Off the site by 1.5 Å along x and 1 Å up; at the copy, the same shift turned by the two-fold axis.
    const Structure offSite = test::movedCopy(d.lig.pdb, [](double x, double y, double z) {
        return std::array<double, 3>{x + 1.5, y + 1, z};
    });
    const Structure offCopy = test::movedCopy(d.lig.pdb, [](double x, double y, double z) {
        return std::array<double, 3>{-(x + 1.5), -(y + 1), z};
    });
    const PoseQuality a = measured(refs, offSite), b = measured(refs, offCopy);
    EXPECT_GT(a.irmsd, 0.5);
    EXPECT_EQ(a.fnat, b.fnat);
    EXPECT_NEAR(a.irmsd, b.irmsd, 2e-3);
    EXPECT_NEAR(a.lrmsd, b.lrmsd, 2e-3);
    EXPECT_EQ(b.mapping, 1);

    // The native in the run's own frame: the same measures.
    const std::vector<QualityReference> inFrame = referencesOf(d, boundComplex(still));
    const PoseQuality c = measured(inFrame, offCopy);
    EXPECT_EQ(c.fnat, b.fnat);
    EXPECT_EQ(c.modelContacts, b.modelContacts);
    EXPECT_NEAR(c.irmsd, b.irmsd, 2e-3);
    EXPECT_NEAR(c.lrmsd, b.lrmsd, 2e-3);
    EXPECT_NEAR(inFrame[0].complex->superpositionRmsd, 0, 1e-3);
    EXPECT_NEAR(refs[0].complex->superpositionRmsd, 0, 1e-3);
}

// Without the receptor's chains the native is a ligand alone in the receptor's
// frame, measured as before; a native that holds the receptor but not the
// ligand is refused, naming the chains and their best identities.
TEST(NativeComplex, ALigandAloneAsBeforeAndAComplexWithoutTheLigandRefused) {
    const Dimer d;
    const std::vector<QualityReference> alone = referencesOf(d, d.lig);
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_FALSE(alone[0].complex.has_value());
    EXPECT_TRUE(alone[0].recCounted.empty());
    const QualityReference before = test::referenceOf(d.rec, d.lig, d.lig);
    EXPECT_EQ(alone[0].nativeContacts, before.nativeContacts);
    EXPECT_EQ(alone[0].interfaceNative, before.interfaceNative);

    int serial = 1;
    const MaskedStructure noLigand =
        fromText(chainOf(receptorSequence, 'A', 1, 4, 0, still, serial) +
                     chainOf({"PRO", "PRO", "PRO", "PRO", "PRO", "PRO"}, 'B', 1, 5, 6, still, serial),
                 "native.pdb");
    try {
        referencesOf(d, noLigand);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.status, 1);
        EXPECT_EQ(e.message,
                  "native.pdb: no chain of it holds the ligand, under 50.0 % identity (best identities: ligand chain "
                  "C 0.0 %); the receptor's chains are there\n");
    }
}

}  // namespace
}  // namespace ostrel
