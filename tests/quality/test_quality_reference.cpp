// Matching the native file to the ligand, and the native files that cannot be measured.
#include <gtest/gtest.h>

#include "quality/quality.h"
#include "quality/quality_reference.h"
#include "quality_fixture.h"

namespace ostrel {
namespace {

using test::chainText;
using test::fromText;
using test::MaskedStructure;
using test::referenceOf;

// The native file misses some of the ligand's atoms, has atoms and a residue
// the ligand lacks, a hydrogen and another chain; only the heavy atoms on
// both sides count, so the ligand at its native place is still perfect, and an
// atom without a native partner may go anywhere.
TEST(QualityReference, MatchesAlignedResiduesDespiteExtraAndMissingAtoms) {
    const MaskedStructure rec = fromText(chainText('A', 8, 0, 0), "rec.pdb");
    const std::string ligText = chainText('B', 5, 6, 1.0);
    const MaskedStructure lig = fromText(ligText, "lig.pdb");

    std::vector<std::string> lines;
    for (std::size_t at0 = 0; at0 < ligText.size();) {
        const std::size_t end = ligText.find('\n', at0);
        lines.push_back(ligText.substr(at0, end + 1 - at0));
        at0 = end + 1;
    }
    std::string nativeText;
    for (int r = 0; r < 5; ++r) {
        for (int a = 0; a < 5; ++a) {
            if ((r == 2 && a == 4) || (r == 3 && a == 1)) continue;  // CB of 3 and CA of 4 missing
            nativeText += lines[std::size_t(5 * r + a)];
        }
        if (r == 1) nativeText += test::atomLine(90, " H  ", "ALA", 'B', "   2 ", 5.0, 6.5, 0.2);
    }
    nativeText += test::atomLine(91, " CA ", "GLY", 'B', "  99 ", 40, 40, 40);  // no such ligand residue
    nativeText += test::atomLine(92, " CA ", "ALA", 'C', "   1 ", 1, 1, 1);     // another chain
    nativeText += "HETATM   93  O   HOH B   1       1.000   6.000   0.000  1.00  0.00\n";
    const MaskedStructure native = fromText(nativeText, "native.pdb");

    const QualityReference ref = referenceOf(rec, lig, native);
    EXPECT_EQ(ref.matchedAtoms, 25 - 2);
    EXPECT_EQ(ref.ligandAtoms, 25);
    EXPECT_EQ(ref.ligBackbone.size(), 20u - 1u);
    ASSERT_EQ(ref.chains.size(), 1u);
    EXPECT_EQ(ref.chains[0].nativeResidues, 6);
    EXPECT_EQ(ref.chains[0].aligned, 5);

    Structure placed = lig.pdb;
    // CB of residue 3 is the ligand's 15th atom: it has no native partner.
    placed.x[14] = 3.0f, placed.y[14] = 2.0f, placed.z[14] = 0.0f;
    QualityWork work = makeQualityWork(ref);
    const PoseQuality q = measurePose(ref, placed, work);
    EXPECT_EQ(q.fnat, 1);
    EXPECT_EQ(q.fnonnat, 0);
    EXPECT_LT(q.lrmsd, 1e-9);
    EXPECT_LT(q.irmsd, 1e-9);
    EXPECT_EQ(q.capri, CapriClass::high);
}

// An alternate location of the native ligand: the one with the higher
// occupancy is its place, the other one is never measured.
TEST(QualityReference, NativeAlternateLocationWithHigherOccupancyIsThePlace) {
    const MaskedStructure rec = fromText(chainText('A', 8, 0, 0), "rec.pdb");
    const std::string ligText = chainText('B', 5, 6, 1.0);
    const MaskedStructure lig = fromText(ligText, "lig.pdb");
    // The native's first CA gets a low-occupancy twin far off, listed first.
    std::string nativeText = ligText;
    const std::size_t ca = nativeText.find(" CA ");
    const std::size_t lineStart = nativeText.rfind('\n', ca) == std::string::npos ? 0 : nativeText.rfind('\n', ca) + 1;
    std::string real = nativeText.substr(lineStart, nativeText.find('\n', ca) + 1 - lineStart);
    std::string twin = test::atomLine(80, " CA ", "ALA", 'B', "   1 ", -30, -30, -30);
    twin[16] = 'A', real[16] = 'B';
    twin.replace(54, 6, "  0.20"), real.replace(54, 6, "  0.80");
    nativeText.replace(lineStart, real.size(), twin + real);
    const MaskedStructure native = fromText(nativeText, "native.pdb");
    const QualityReference ref = referenceOf(rec, lig, native);
    EXPECT_EQ(ref.matchedAtoms, 25);
    QualityWork work = makeQualityWork(ref);
    const PoseQuality q = measurePose(ref, lig.pdb, work);
    EXPECT_LT(q.lrmsd, 1e-9);
    EXPECT_EQ(q.fnat, 1);
}

TEST(QualityReference, NativeThatCannotBeMeasuredIsAnErrorNamingTheFile) {
    const MaskedStructure rec = fromText(chainText('A', 8, 0, 0), "rec.pdb");
    const std::string ligText = chainText('B', 5, 6, 1.0);
    const MaskedStructure lig = fromText(ligText, "lig.pdb");
    std::string twoBackbone;
    twoBackbone += test::atomLine(1, " N  ", "ALA", 'B', "   1 ", 1, 6, 0);
    twoBackbone += test::atomLine(2, " CA ", "ALA", 'B', "   1 ", 2.46, 6, 0);
    twoBackbone += test::atomLine(3, " CB ", "ALA", 'B', "   1 ", 2.9, 5.2, 1.2);
    twoBackbone += test::atomLine(4, " CB ", "ALA", 'B', "   2 ", 6.7, 5.5, 1.7);
    std::string twoOtherChains = ligText;
    for (std::size_t start = 0, n = 0; start < twoOtherChains.size(); start = twoOtherChains.find('\n', start) + 1) {
        twoOtherChains[start + 21] = n++ < 10 ? 'X' : 'Y';
    }
    struct Case {
        const char* what;
        std::string nativeText;
        std::string message;
    };
    const Case cases[] = {
        {"two backbone atoms", twoBackbone,
         "native.pdb: 2 backbone atoms (N, CA, C, O) match the ligand's by atom name in aligned residues; at least 3 "
         "are needed\n"},
        {"two chains, neither the ligand's", twoOtherChains,
         "native.pdb: its chains (X, Y) do not hold the chains of the ligand lig.pdb (B), and the two are not one "
         "chain each: give the native the ligand's chain letters\n"},
        {"a residue of another name", chainText('B', 5, 6, 1.0).replace(17, 3, "GLY"),
         "native.pdb: chain B, aligned with chain B of the ligand: 1 aligned residue has another name than the "
         "ligand's, more than -allowedMismatches 0 allows: ligand ALA 1 with native GLY 1\n"},
        {"no atom", "", "native.pdb: no ATOM records\n"},
        {"far from the receptor", chainText('B', 5, 60, 1.0),
         "native.pdb: the native ligand has no atom closer than 5 A to the receptor\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Error error = test::errorOf([&] { referenceOf(rec, lig, fromText(c.nativeText, "native.pdb")); });
        EXPECT_EQ(error.status, 1);
        EXPECT_EQ(error.message, c.message);
    }
}

}  // namespace
}  // namespace ostrel
