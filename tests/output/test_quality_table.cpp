#include <gtest/gtest.h>

#include "output/quality_table.h"
#include "analysis/quality_summary.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace ostrel {
namespace {

TEST(QualityTable, RowsRoundEachColumnAndLeaveEnergyEmptyWithoutOne) {
    const PoseQuality q{0.123456, 0.5, 2.0 / 3, 1.23456, 0.0004, 0.99994, CapriClass::medium};
    struct Case {
        std::optional<float> energy;
        std::string row;
    };
    const Case cases[] = {
        {std::nullopt, "7\t\t0.1235\t0.5000\t0.6667\t1.235\t0.000\t0.9999\tmedium\n"},
        {-61.686f, "7\t-61.6860\t0.1235\t0.5000\t0.6667\t1.235\t0.000\t0.9999\tmedium\n"},
        {-0.0f, "7\t-0.0000\t0.1235\t0.5000\t0.6667\t1.235\t0.000\t0.9999\tmedium\n"},
    };
    for (const Case& c : cases) {
        std::string out = "before\n";
        formatQualityRow(7, c.energy, q, out);
        EXPECT_EQ(out, "before\n" + c.row);
    }
    // Numbers wider than any usual row are written whole.
    std::string wide;
    formatQualityRow(2147483647, std::ldexp(1.0f, 126), {0, 0, 0, 1e200, 1e200, 0, CapriClass::incorrect}, wide);
    std::vector<std::string> fields;
    for (std::size_t start = 0, tab = 0; tab != std::string::npos; start = tab + 1) {
        tab = wide.find('\t', start);
        fields.push_back(wide.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    }
    ASSERT_EQ(fields.size(), 9u);
    EXPECT_EQ(fields[0], "2147483647");
    EXPECT_EQ(fields[1], "85070591730234615865843651857942052864.0000");  // 2^126
    EXPECT_GT(fields[5].size(), 200u);
    EXPECT_EQ(fields[6], fields[5]);
    EXPECT_EQ(fields[8], "incorrect\n");
}

TEST(QualityTable, HeadAndSummary) {
    EXPECT_EQ(formatQualityHead({"n.pdb", 2981, 86, 93, 110}),
              "# native ligand: n.pdb\n# matched atoms: 2981\n# native contacts: 86\n"
              "# interface residues: 203 (receptor 93, ligand 110)\n"
              "conf\tenergy\tfnat\tfnonnat\tf1\tlrmsd\tirmsd\tdockq\tcapri\n");
    QualitySummary summary;
    summary.add({-3, 2, CapriClass::high});
    summary.add({-1, 1, CapriClass::incorrect});
    const std::string withAucs = formatQualitySummary(summary.counts(), topClasses(summary), true, ProteinAucs{0.8125, 0.5});
    EXPECT_EQ(withAucs,
              "# conformations: 2\n# high: 1\n# medium: 0\n# acceptable: 0\n# incorrect: 1\n"
              "# top 1 by energy: 1 of 1 acceptable or better (1 high, 0 medium, 0 acceptable, 0 incorrect), best high\n"
              "# top 10 by energy: 1 of 2 acceptable or better (1 high, 0 medium, 0 acceptable, 1 incorrect), best high\n"
              "# top 100 by energy: 1 of 2 acceptable or better (1 high, 0 medium, 0 acceptable, 1 incorrect), best high\n"
              "# ROC AUC of the propensity fraction against the native interface: receptor 0.8125, ligand 0.5000\n");
    const std::string bySlot = formatQualitySummary(QualitySummary{}.counts(), topClasses(QualitySummary{}), false, std::nullopt);
    EXPECT_NE(bySlot.find("# top 1 in slot order: 0 of 0 acceptable or better (0 high, 0 medium, 0 acceptable, "
                          "0 incorrect), best none\n"),
              std::string::npos);
    EXPECT_EQ(bySlot.find("AUC"), std::string::npos);
    // Nothing counted (or a native interface without negatives): no AUC, said as the propensity table says it.
    const double none = std::numeric_limits<double>::quiet_NaN();
    const std::string noAuc = formatQualitySummary(summary.counts(), topClasses(summary), true, ProteinAucs{none, 0.25});
    EXPECT_NE(noAuc.find("# ROC AUC of the propensity fraction against the native interface: receptor none, "
                         "ligand 0.2500\n"),
              std::string::npos);
}

}  // namespace
}  // namespace ostrel
