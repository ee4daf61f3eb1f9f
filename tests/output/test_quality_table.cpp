/*
 * Pins the text of the pose quality table byte for byte: the head, the rows and the summary lines.
 * Rows are compared with literal strings and, over some 28,000 values, with a line built by
 * snprintf, so the formatter has to agree with printf on rounding, signs and width. The summary
 * tests fill a QualitySummary through add, derive top classes from it or from a plain list of
 * classes in rank order, and pass these with the first ranks to formatQualitySummary. Optional
 * parts (AUCs, cluster centres, score and cluster columns) are checked both present and absent.
 */
#include <gtest/gtest.h>

#include "output/quality_table.h"
#include "quality/quality_summary.h"

#include <cmath>
#include <cstdio>
#include <random>
#include <limits>
#include <string>
#include <vector>

namespace ostrel {
namespace {

TEST(QualityTable, RowsRoundEachColumnAndLeaveEnergyEmptyWithoutOne) {
    // The fractions and dockq are written with four decimals, the two rmsd columns with three. So
    // 1.23456 gives 1.235, 0.0004 drops to 0.000, and 0.99994 stays 0.9999 instead of carrying to
    // 1.0000.
    const PoseQuality q{0.123456, 0.5, 2.0 / 3, 1.23456, 0.0004, 0.99994, CapriClass::medium, 3, 10, 20};
    struct Case {
        // Without an energy the column is still there, as two tabs side by side, so the later
        // columns keep their positions. Negative zero counts as an energy and keeps its sign.
        std::optional<float> energy;
        std::string row;
    };
    const Case cases[] = {
        {std::nullopt, "7\t\t0.1235\t0.5000\t0.6667\t1.235\t0.000\t0.9999\tmedium\t3\t10\t20\n"},
        {-61.686f, "7\t-61.6860\t0.1235\t0.5000\t0.6667\t1.235\t0.000\t0.9999\tmedium\t3\t10\t20\n"},
        {-0.0f, "7\t-0.0000\t0.1235\t0.5000\t0.6667\t1.235\t0.000\t0.9999\tmedium\t3\t10\t20\n"},
    };
    for (const Case& c : cases) {
        // The text already in the string must survive: a row is appended, so a caller can gather
        // many rows in one buffer.
        std::string out = "before\n";
        formatQualityRow(7, c.energy, q, out);
        EXPECT_EQ(out, "before\n" + c.row);
    }
    // Numbers wider than any usual row are written whole.
    std::string wide;
    // The energy 2^126 still fits a float, whose largest value is just under 2^128. The two rmsd
    // values of 1e200 need 201 digits each before the point, far more than a buffer sized for
    // usual rows would hold.
    formatQualityRow(2147483647, std::ldexp(1.0f, 126),
                     {0, 0, 0, 1e200, 1e200, 0, CapriClass::incorrect, 2147483647, 2147483647, 2147483647}, wide);
    std::vector<std::string> fields;
    // The last field is taken when find returns npos. The step then wraps start round to 0, but
    // the condition on tab ends the loop before start is read again.
    for (std::size_t start = 0, tab = 0; tab != std::string::npos; start = tab + 1) {
        tab = wide.find('\t', start);
        fields.push_back(wide.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    }
    // ASSERT, because the checks below index up to fields[11] and would read past the end of a
    // shorter vector.
    ASSERT_EQ(fields.size(), 12u);
    EXPECT_EQ(fields[0], "2147483647");
    EXPECT_EQ(fields[1], "85070591730234615865843651857942052864.0000");  // 2^126
    // 201 digits, the point and three decimals make 205 characters.
    EXPECT_GT(fields[5].size(), 200u);
    EXPECT_EQ(fields[6], fields[5]);
    EXPECT_EQ(fields[8], "incorrect");
    // The split is on tabs alone, so the row's newline stays attached to the last field.
    EXPECT_EQ(fields[11], "2147483647\n");
}

// The row as printf writes it, field for field, on values that end on a tie
// of the binary value, on the largest, on signs and at random.
TEST(QualityTable, RowsAreWhatPrintfWrites) {
    // Builds the reference row. A missing energy leaves energyText empty, so %s writes nothing
    // between the two tabs. The argument order here also spells out which member of PoseQuality
    // lands in which column.
    const auto printed = [](std::int32_t conf, std::optional<float> energy, const PoseQuality& q) {
        char energyText[400] = "";
        if (energy) std::snprintf(energyText, sizeof energyText, "%.4f", static_cast<double>(*energy));
        // The largest double has 309 digits before the point, so several such columns in one row
        // need far more than a usual line buffer.
        std::vector<char> line(2000);
        const int n = std::snprintf(
            line.data(), line.size(), "%d\t%s\t%.4f\t%.4f\t%.4f\t%.3f\t%.3f\t%.4f\t%s\t%d\t%d\t%d\n",
            static_cast<int>(conf), energyText, q.fnat, q.fnonnat, q.f1, q.lrmsd, q.irmsd, q.dockq, capriName(q.capri),
            static_cast<int>(q.clashes), static_cast<int>(q.natCorrect), static_cast<int>(q.modelContacts));
        // snprintf returns the length the full text needs, not what it stored, so this is the
        // whole row only while n stays below the size of line.
        return std::string(line.data(), static_cast<std::size_t>(n));
    };
    const double big = std::numeric_limits<double>::max(), inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 0.3125 is held exactly in binary and lies halfway between 0.312 and 0.313 in a three-decimal
    // column. 0.00005 is not held exactly, so there the stored value decides the direction.
    // -0.00004 rounds to zero at four decimals but keeps its minus sign.
    const double values[] = {0.0,     -0.0,   0.00005,  0.00015,      0.0005, 0.0015, 0.125, 0.3125, 1.0005, 2.5,
                             0.99995, 1e-300, -0.00004, 123456.78905, big,    -big,   inf,   -inf,   nan,    -nan};
    // The fixed seed repeats the same engine output from run to run, so a failing index can be
    // looked at again.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> spread(0.0, 1.0);
    std::vector<double> all(std::begin(values), std::end(values));
    // The exponent runs from -8 to 15, which spreads the values from tiny fractions up to just
    // under 32768, with up to five digits before the point.
    for (int i = 0; i < 20000; ++i) all.push_back(std::ldexp(spread(random), static_cast<int>(random() % 24) - 8));
    // Halves of the last printed place held exactly (ties to even, up and down),
    // their neighbours a step away, values that carry into the units, and the
    // edge of the short path.
    for (const double tie : {0.0625, 1.0625, 0.1875, 2.00025, 0.03125, 0.00125, 0.99975, 9.99995, 999999999.99995, 1e9,
                             999999999.0, 0.4999999999999999, 0.5, 1.5, 2.5}) {
        // 0.0625 goes down to 0.062 and 0.1875 up to 0.188 in a three-decimal column, as the even
        // last digit wins; 0.03125 gives 0.0312 in a four-decimal one. The negated value must
        // round to the same digits.
        all.push_back(tie), all.push_back(-tie);
        // The second target, 2e9, is above the largest entry, 1e9, so this pair is one
        // representable step towards zero and one step up.
        all.push_back(std::nextafter(tie, 0.0)), all.push_back(std::nextafter(tie, 2e9));
    }
    // Multiples of 0.0005 up to 1000: an odd multiple is a decimal half of the third place, such
    // as 125 / 2000 = 0.0625. The next loop does the same for the fourth place with multiples of
    // 0.00005.
    for (int i = 0; i < 4000; ++i) all.push_back(static_cast<double>(random() % 2000001) / 2000.0);
    for (int i = 0; i < 4000; ++i) all.push_back(static_cast<double>(random() % 20000001) / 20000.0);
    for (std::size_t i = 0; i < all.size(); ++i) {
        // The list has 28,080 entries, which 7 does not divide, so the step visits each entry once
        // as w, too. Adding values until the size is a multiple of 7 would leave some out of the w
        // columns.
        const double v = all[i], w = all[(i * 7 + 3) % all.size()];
        // v and w alternate through the six columns, so each of them is printed twice with four
        // decimals and once with three. The -1 and 2147483647 try a sign and the widest positive
        // count.
        const PoseQuality q{v, w, v, w, v, w, CapriClass::acceptable, static_cast<std::int32_t>(i), -1, 2147483647};
        // A third of the rows have no energy. The others take v, or -w at odd i, narrowed to
        // float, so the energy column also sees rounded values, both signs and the non-finite
        // ones.
        const std::optional<float> energy =
            i % 3 == 0 ? std::nullopt : std::optional<float>(static_cast<float>(i % 2 ? -w : v));
        std::string out;
        // Starting at -5 takes the conformation number through negative values and zero.
        formatQualityRow(static_cast<std::int32_t>(i) - 5, energy, q, out);
        // Stops at the first difference and prints its index, instead of reporting thousands of
        // rows that fail for the same reason.
        ASSERT_EQ(out, printed(static_cast<std::int32_t>(i) - 5, energy, q)) << i;
    }
}

TEST(QualityTable, HeadAndSummary) {
    const std::string columns =
        "conf\tenergy\tfnat\tfnonnat\tf1\tlrmsd\tirmsd\tdockq\tcapri\tclashes\tnat_correct\t"
        "model_contacts\n";
    // The interface total is the sum of both sides, 93 + 110 = 203. The flag set to true selects
    // the wording with the receptor's backbone, and the last line then names the ligand's residues
    // before the receptor's.
    EXPECT_EQ(formatQualityHead({"n.pdb", {{"B", "B", 376, 376, 376, 0}}, 2981, 2981, 86, 93, 110, true, 354, 376}),
              "# native ligand: n.pdb\n"
              "# aligned residues: 376 (ligand chain B, 376 residues; native chain B, 376 residues), 0 mismatched\n"
              "# matched atoms: 2981 of 2981 heavy atoms of the ligand\n# native contacts: 86\n"
              "# interface residues: 203 (receptor 93, ligand 110)\n"
              "# lrmsd: receptor backbone after superposing the ligand (ligand 376 residues, receptor 354)\n" +
                  columns);
    // Two chains, one of them blank in the native; the receptor the larger.
    EXPECT_EQ(
        formatQualityHead({"n.pdb", {{"B", "B", 10, 9, 9, 0}, {"C", " ", 5, 5, 5, 2}}, 70, 80, 4, 3, 2, false, 99, 15}),
        "# native ligand: n.pdb\n"
        "# aligned residues: 9 (ligand chain B, 10 residues; native chain B, 9 residues), 0 mismatched\n"
        "# aligned residues: 5 (ligand chain C, 5 residues; native chain blank, 5 residues), 2 mismatched\n"
        "# matched atoms: 70 of 80 heavy atoms of the ligand\n# native contacts: 4\n"
        "# interface residues: 5 (receptor 3, ligand 2)\n"
        "# lrmsd: ligand backbone, the receptor fixed (receptor 99 residues, ligand 15)\n" +
            columns);
    QualitySummary summary;
    // The pose at -3 must lead the ranking: the lower energy comes first, although its second
    // number, 2, is the larger of the two.
    summary.add({-3, 2, CapriClass::high});
    summary.add({-1, 1, CapriClass::incorrect});
    // The first ranks are passed in, not worked out from the summary, so each check can choose
    // them freely.
    const auto byEnergy = [](const QualitySummary& s, FirstRanks first) {
        return std::vector<PoseRanking>{{"by energy", topClasses(s), first}};
    };
    const std::string withAucs =
        formatQualitySummary(summary.counts(), byEnergy(summary, {1, 1, 1}), ProteinAucs{0.8125, 0.5});
    // A line says how many were counted when there are fewer than its limit: with two poses, top 1
    // goes without and top 5 reads (2 counted).
    EXPECT_EQ(
        withAucs,
        "# conformations: 2\n# high: 1\n# medium: 0\n# acceptable: 0\n# incorrect: 1\n"
        "# top 1 by energy: 1 of 1 acceptable or better (1 high, 0 medium, 0 acceptable, 0 incorrect), best high\n"
        "# top 5 by energy (2 counted): 1 of 2 acceptable or better (1 high, 0 medium, 0 acceptable, "
        "1 incorrect), best high\n"
        "# top 10 by energy (2 counted): 1 of 2 acceptable or better (1 high, 0 medium, 0 acceptable, "
        "1 incorrect), best high\n"
        "# top 100 by energy (2 counted): 1 of 2 acceptable or better (1 high, 0 medium, 0 acceptable, "
        "1 incorrect), best high\n"
        "# first rank by energy: acceptable or better 1, medium or better 1, high 1\n"
        "# ROC AUC of the propensity fraction against the native interface (residues with an atom closer than "
        "5 \u00c5 to the partner): receptor 0.8125, ligand 0.5000\n");
    // An empty summary still gets its ranking lines. The value-initialised first ranks hold no
    // rank, and std::nullopt in place of the AUCs drops their line.
    const std::string bySlot = formatQualitySummary(
        QualitySummary{}.counts(), {{"in slot order", topClasses(QualitySummary{}), {}}}, std::nullopt);
    // Even top 1 carries the count here, as 0 is below 1.
    EXPECT_NE(bySlot.find("# top 1 in slot order (0 counted): 0 of 0 acceptable or better (0 high, 0 medium, "
                          "0 acceptable, 0 incorrect), best none\n"),
              std::string::npos);
    EXPECT_NE(bySlot.find("# first rank in slot order: acceptable or better none, medium or better none, high none\n"),
              std::string::npos);
    EXPECT_EQ(bySlot.find("AUC"), std::string::npos);
    // Nothing counted (or a native interface without negatives): no AUC, said as the propensity table says it.
    const double none = std::numeric_limits<double>::quiet_NaN();
    // NaN is written as none for its own side only; the ligand's 0.25 next to it is printed as
    // usual.
    const std::string noAuc = formatQualitySummary(summary.counts(), byEnergy(summary, {}), ProteinAucs{none, 0.25});
    EXPECT_NE(noAuc.find("to the partner): receptor none, ligand 0.2500\n"), std::string::npos);
}

// With a clustering: the rank of the pose's cluster last, empty when it is
// unclustered, and the centres' classes after the ranks, singular and plural.
TEST(QualityTable, ClusterColumnAndCentreLines) {
    QualityHead head{"n.pdb", {}, 1, 1, 1, 1, 1, false, 5, 5};
    head.clusterColumn = true;
    const std::string text = formatQualityHead(head);
    // rfind goes to the last line that starts the column names, so the lines of the head before it
    // play no part.
    EXPECT_EQ(text.substr(text.rfind("conf\t")),
              "conf\tenergy\tfnat\tfnonnat\tf1\tlrmsd\tirmsd\tdockq\tcapri\tclashes\tnat_correct\tmodel_contacts\t"
              "cluster\n");
    const PoseQuality q{1, 0, 1, 0, 0, 1, CapriClass::high, 0, 4, 4};
    std::string rows;
    // Passing a cluster argument adds the column, whatever it holds: 12 is written last, while
    // std::nullopt in the next call leaves a tab at the end of the row.
    formatQualityRow(3, -2.5f, q, std::optional<std::int32_t>(12), rows);
    formatQualityRow(4, std::nullopt, q, std::nullopt, rows);
    EXPECT_EQ(rows,
              "3\t-2.5000\t1.0000\t0.0000\t1.0000\t0.000\t0.000\t1.0000\thigh\t0\t4\t4\t12\n"
              "4\t\t1.0000\t0.0000\t1.0000\t0.000\t0.000\t1.0000\thigh\t0\t4\t4\t\n");

    QualitySummary summary;
    summary.add({-3, 2, CapriClass::high});
    // The classes are listed in rank order. With incorrect, acceptable, incorrect the first
    // cluster gives 0 of 1 and the first five give 1 of 3, which agrees with the first rank of 2
    // for acceptable.
    CentreClasses centres{"fcc, ranked by energy",
                          topCentreClasses({CapriClass::incorrect, CapriClass::acceptable, CapriClass::incorrect}),
                          {2, std::nullopt, std::nullopt}};
    // The limits {1, 5} replace the usual set, so no top 10 or top 100 line may appear for the
    // poses; the cluster lines keep their own limits.
    const std::vector<PoseRanking> twoRanks{{"by energy", topClasses(summary, {1, 5}), {1, 1, 1}}};
    const std::vector<PoseRanking> ranking{{"by energy", topClasses(summary), {1, 1, 1}}};
    const std::string out = formatQualitySummary(summary.counts(), twoRanks, std::nullopt, &centres);
    // Comparing from the first ranking line to the end of the text also shows that nothing follows
    // the cluster lines.
    EXPECT_EQ(
        out.substr(out.find("# top 1 by")),
        "# top 1 by energy: 1 of 1 acceptable or better (1 high, 0 medium, 0 acceptable, 0 incorrect), best high\n"
        "# top 5 by energy (1 counted): 1 of 1 acceptable or better (1 high, 0 medium, 0 acceptable, "
        "0 incorrect), best high\n"
        "# first rank by energy: acceptable or better 1, medium or better 1, high 1\n"
        "# top 1 cluster (fcc, ranked by energy): 0 of 1 centre acceptable or better (0 high, 0 medium, "
        "0 acceptable, 1 incorrect), best incorrect\n"
        "# top 5 clusters (fcc, ranked by energy; 3 clusters): 1 of 3 centres acceptable or better (0 high, "
        "0 medium, 1 acceptable, 2 incorrect), best acceptable\n"
        "# top 10 clusters (fcc, ranked by energy; 3 clusters): 1 of 3 centres acceptable or better (0 high, "
        "0 medium, 1 acceptable, 2 incorrect), best acceptable\n"
        "# first rank by cluster (fcc, ranked by energy): acceptable or better 2, medium or better none, "
        "high none\n");
    // One cluster, or none at all.
    centres.tops = topCentreClasses({CapriClass::medium});
    // Singular and plural follow different numbers: clusters after top 5 follows the limit, while
    // 1 cluster and 1 of 1 centre follow what was counted.
    EXPECT_NE(formatQualitySummary(summary.counts(), ranking, std::nullopt, &centres)
                  .find("# top 5 clusters (fcc, ranked by energy; 1 cluster): 1 of 1 centre acceptable or better"),
              std::string::npos);
    // With no clusters the best class is none and zero takes the plural. Only tops was replaced,
    // so the search stops short of the first-rank line, which still shows the earlier ranks.
    centres.tops = topCentreClasses({});
    EXPECT_NE(formatQualitySummary(summary.counts(), ranking, std::nullopt, &centres)
                  .find("# top 1 cluster (fcc, ranked by energy; 0 clusters): 0 of 0 centres acceptable or better "
                        "(0 high, 0 medium, 0 acceptable, 0 incorrect), best none\n"),
              std::string::npos);
}

// With -score: the score column after model_contacts, before the cluster's;
// the ranking by score in the lines of the ranking by energy; models named as
// such when the best member stands for a cluster.
TEST(QualityTable, ScoreColumnAndLinesByScore) {
    QualityHead head{"n.pdb", {}, 1, 1, 1, 1, 1, false, 5, 5};
    head.scoreColumn = true;
    head.clusterColumn = true;
    const std::string text = formatQualityHead(head);
    EXPECT_EQ(text.substr(text.rfind("conf\t")),
              "conf\tenergy\tfnat\tfnonnat\tf1\tlrmsd\tirmsd\tdockq\tcapri\tclashes\tnat_correct\tmodel_contacts\t"
              "score\tcluster\n");
    const PoseQuality q{1, 0, 1, 0, 0, 1, CapriClass::high, 0, 4, 4};
    std::string rows;
    // The tail pairs a flag with a value for each optional column: cluster 2, then score -12.25.
    // The score is written first all the same, giving -12.2500 and then 2.
    formatQualityRow(3, -2.5f, q, QualityRowTail{false, true, 2, true, -12.25}, rows);
    // The score column is on but has no value, and the cluster column is off: the row ends in a
    // single tab, not two.
    formatQualityRow(4, -2.5f, q, QualityRowTail{false, false, std::nullopt, true, std::nullopt}, rows);
    EXPECT_EQ(rows,
              "3\t-2.5000\t1.0000\t0.0000\t1.0000\t0.000\t0.000\t1.0000\thigh\t0\t4\t4\t-12.2500\t2\n"
              "4\t-2.5000\t1.0000\t0.0000\t1.0000\t0.000\t0.000\t1.0000\thigh\t0\t4\t4\t\n");

    QualitySummary summary;
    summary.add({-3, 2, CapriClass::high});
    summary.add({-1, 5, CapriClass::incorrect});
    // This list is already in score order and does not repeat the classes of the summary, so a
    // line that mixed up the two rankings would show the wrong counts.
    const std::vector<CapriClass> byScore = {CapriClass::incorrect, CapriClass::medium};
    // For this list the first medium stands at rank 2, which is also the first acceptable or
    // better, and there is no high.
    const std::vector<PoseRanking> rankings{{"by energy", topClasses(summary), {1, 1, 1}},
                                            {"by score", topClassesOf(byScore), firstRanksOf(byScore)}};
    // The last member, false, makes the lines say model; left at its default in the test before,
    // it gave centre.
    CentreClasses models{"fcc, ranked by the best member's score",
                         topCentreClasses({CapriClass::acceptable}),
                         {1, std::nullopt, std::nullopt},
                         false};
    const std::string out = formatQualitySummary(summary.counts(), rankings, std::nullopt, &models);
    // The text from here to the end holds no line by energy, so those must all have come before
    // the ones by score.
    EXPECT_EQ(
        out.substr(out.find("# top 1 by score")),
        "# top 1 by score: 0 of 1 acceptable or better (0 high, 0 medium, 0 acceptable, 1 incorrect), best "
        "incorrect\n"
        "# top 5 by score (2 counted): 1 of 2 acceptable or better (0 high, 1 medium, 0 acceptable, 1 incorrect), "
        "best medium\n"
        "# top 10 by score (2 counted): 1 of 2 acceptable or better (0 high, 1 medium, 0 acceptable, "
        "1 incorrect), best medium\n"
        "# top 100 by score (2 counted): 1 of 2 acceptable or better (0 high, 1 medium, 0 acceptable, "
        "1 incorrect), best medium\n"
        "# first rank by score: acceptable or better 2, medium or better 2, high none\n"
        "# top 1 cluster (fcc, ranked by the best member's score): 1 of 1 model acceptable or better (0 high, "
        "0 medium, 1 acceptable, 0 incorrect), best acceptable\n"
        "# top 5 clusters (fcc, ranked by the best member's score; 1 cluster): 1 of 1 model acceptable or better "
        "(0 high, 0 medium, 1 acceptable, 0 incorrect), best acceptable\n"
        "# top 10 clusters (fcc, ranked by the best member's score; 1 cluster): 1 of 1 model acceptable or "
        "better (0 high, 0 medium, 1 acceptable, 0 incorrect), best acceptable\n"
        "# first rank by cluster (fcc, ranked by the best member's score): acceptable or better 1, medium or "
        "better none, high none\n");
}

}  // namespace
}  // namespace ostrel
