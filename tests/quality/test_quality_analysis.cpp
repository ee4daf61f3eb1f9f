// The quality analysis as the run drives it, and what it offers the
// propensity analysis: the native interface and the AUC line of the summary.
#include <gtest/gtest.h>

#include "quality/quality_analysis.h"
#include "io/docking_io.h"
#include "io/pdb_io.h"
#include "io/structure_io.h"
#include "run/run.h"
#include "test_util.h"

namespace ostrel {
namespace {

// Runs the quality analysis on three conformations of the scored example and checks what it hands
// over at each stage. The native interface is read from the analysis right after it is built from
// the two structures, before any conformation is run. The AUC callback is then set, the analysis
// moves into the list that the run drives, and the written table is read back from the temporary
// directory.
RunSettings scoredSettings(const std::string& out) {
    RunSettings s;
    s.dockingFile = OSTREL_EXAMPLES "/scored/docking.txt";
    s.pdbDir = OSTREL_EXAMPLES;
    s.receptor = "3hsy_A";
    s.ligand = "3hsy_B";
    s.outputDir = out;
    s.format = OutputFormat::table;
    s.nativeFile = OSTREL_EXAMPLES "/scored/3hsy_B_native.pdb";
    return s;
}

// The sum equals the number of marked residues only while each mark is 0 or 1.
std::int32_t count(const std::vector<std::uint8_t>& marks) {
    std::int32_t n = 0;
    for (const std::uint8_t m : marks) n += m;
    return n;
}

TEST(QualityAnalysis, NativeInterfaceAndAucLine) {
    test::TempDir out;
    RunSettings s = scoredSettings(out.str());
    s.firstConf = 1;
    s.lastConf = 3;
    const DockingResults dock = getDataForComplex(s.dockingFile);
    const Structure rec = readStructure(s.pdbDir, s.receptor), lig = readStructure(s.pdbDir, s.ligand);
    auto quality = std::make_unique<QualityAnalysis>(s, rec, lig);

    const NativeInterface& native = quality->nativeInterface();
    ASSERT_EQ(native.receptor.size(), std::size_t(rec.nbRes));
    ASSERT_EQ(native.ligand.size(), std::size_t(lig.nbRes));
    // Residues touching the partner within 5 Å are fewer than the 93 + 110 within 10 Å.
    EXPECT_GT(count(native.receptor), 20);
    EXPECT_LT(count(native.receptor), 93);
    EXPECT_GT(count(native.ligand), 20);
    EXPECT_LT(count(native.ligand), 110);

    int asked = 0;
    // Must be set before the move below, which leaves this pointer null.
    quality->setProteinAucs([&] {
        ++asked;
        // 0.53125 is 17/32, exact in binary, so four decimals meet a true tie, and the expected
        // 0.5312 pins rounding to the even digit.
        return ProteinAucs{0.8125, 0.53125};
    });
    std::vector<std::unique_ptr<RunAnalysis>> analyses;
    analyses.push_back(std::move(quality));
    runConformations(s, dock, rec, lig, selectConformations(s, dock), analyses);
    EXPECT_EQ(asked, 1);
    const std::string table = test::readFile(out.file("3hsy_A-3hsy_B_quality.tsv"));
    const std::string last =
        "# ROC AUC of the propensity fraction against the native interface (residues with an "
        "atom closer than 5 \u00c5 to the partner): receptor 0.8125, ligand 0.5312\n";
    // Stops here on a short table, since the unsigned subtraction below would wrap and substr
    // would throw.
    ASSERT_GE(table.size(), last.size());
    EXPECT_EQ(table.substr(table.size() - last.size()), last);
    EXPECT_NE(table.find("# conformations: 3\n"), std::string::npos);
}

}  // namespace
}  // namespace ostrel
