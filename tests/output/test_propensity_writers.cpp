#include <gtest/gtest.h>

#include <cmath>

#include "output/bfactor_pdb.h"
#include "output/propensity_svg.h"
#include "output/propensity_table.h"
#include "output/viewer_scripts.h"

namespace ostrel {
namespace {

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(BfactorPdb, ColumnsFiftyFiveToSixtySixAreReplacedTheRestKept) {
    const std::string bare = "ATOM      1  N   ASN A   4     -18.319  -4.972  11.057";
    const std::string full = "ATOM      2  CA AASN A   4A    -17.947  -3.634  10.615  0.50 27.11           C  ";
    const std::string shortTail = bare + "  0.5";  // ends inside the occupancy
    EXPECT_EQ(formatBfactorPDB({bare, full, shortTail}, {0, 100, 100.0 / 3}),
              bare + "  1.00  0.00\n" +                                   //
                  full.substr(0, 54) + "  1.00100.00" + full.substr(66) + "\n" +  //
                  bare + "  1.00 33.33\n");
    EXPECT_EQ(formatBfactorPDB({}, {}), "");
}

TEST(PropensityTable, RowsAndHead) {
    std::vector<residue> rec(2), lig(1);
    auto set = [](residue& r, char chain, const char* name, const char* id) {
        r.chain = chain;
        std::snprintf(r.resName.data(), r.resName.size(), "%s", name);
        std::snprintf(r.idRes.data(), r.idRes.size(), "%s", id);
    };
    set(rec[0], 'A', "LEU", "  44 ");
    set(rec[1], ' ', " DA", "1044B");
    set(lig[0], 'B', "ALA", "  -3 ");
    const std::vector<std::int64_t> recCounts{3, 0}, ligCounts{0};
    const std::vector<double> recFraction{0.75, 0}, recNip{1, -1}, none;
    struct Case {
        const char* name;
        PropensityTableHead head;
        std::string first;
    } cases[] = {
        {"with energy, top and native",
         {4, 1, 498, 4.5f, 11, 50, true, 0.98765, std::nan("")},
         "# conformations counted: 4\n# slots: 1-498\n# cutoff: 4.5\n# energy column: 11\n# top: 50\n"
         "# ROC AUC against the native interface, receptor: 0.9877\n"
         "# ROC AUC against the native interface, ligand: none\n"},
        {"nothing counted", {0, -1, -1, 10.0f, 0, 0, false, 0, 0},
         "# conformations counted: 0\n# slots: none\n# cutoff: 10\n# energy column: none\n# top: all\n"},
    };
    const std::string rows = std::string(propensityHeader) +
                             "rec\tA\tLEU\t44\t\t3\t0.7500\t1.0000\n"
                             "rec\t\tDA\t1044\tB\t0\t0.0000\t-1.0000\n"
                             "lig\tB\tALA\t-3\t\t0\t\t\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(formatPropensityTable(c.head, {"rec", rec, recCounts, recFraction, recNip},
                                        {"lig", lig, ligCounts, none, none}),
                  c.first + rows);
    }
}

TEST(ViewerScripts, LoadBothFilesFromTheScriptsFolderOnOneScale) {
    const std::string pml = formatPymolScript("T", "R-L_rec_propensity.pdb", "R-L_lig_propensity.pdb");
    EXPECT_NE(pml.find("load \"R-L_rec_propensity.pdb\", receptor\nload \"R-L_lig_propensity.pdb\", ligand\n"),
              std::string::npos);
    EXPECT_EQ(occurrences(pml, "spectrum b, blue_white_red, "), 2u);
    EXPECT_EQ(occurrences(pml, "minimum=0, maximum=100\n"), 2u);
    EXPECT_NE(pml.find("show surface, receptor\n"), std::string::npos);
    EXPECT_EQ(pml.find('/'), std::string::npos);  // no path but the file names

    const std::string cxc = formatChimeraxScript("T", "R-L_rec_propensity.pdb", "R-L_lig_propensity.pdb");
    EXPECT_NE(cxc.find("open \"R-L_rec_propensity.pdb\"\nopen \"R-L_lig_propensity.pdb\"\n"), std::string::npos);
    EXPECT_NE(cxc.find("color bfactor #1 palette blue:white:red range 0,100 key true\n"), std::string::npos);
    EXPECT_NE(cxc.find("surface #1\n"), std::string::npos);
}

PropensityPanel panelOf(std::size_t n, char secondChain) {
    PropensityPanel p;
    p.title = "receptor A&B <x>";
    for (std::size_t i = 0; i < n; ++i) {
        p.chain.emplace_back(1, i < n / 2 ? 'A' : secondChain);
        p.label.push_back(std::to_string(i + 1));
        p.fraction.push_back(static_cast<double>(i % 5) / 4);
        p.highlight.push_back(i % 5 == 4);
    }
    return p;
}

TEST(PropensitySvg, PanelsBarsChainsAndMarks) {
    PropensityPlot plot;
    plot.title = "T";
    plot.panels.push_back(panelOf(10, 'B'));
    plot.panels.back().level = 0.5;
    plot.panels.push_back(panelOf(10, 'A'));
    plot.panels.back().native = {1, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    const std::string svg = formatPropensitySvg(plot);
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
    EXPECT_EQ(occurrences(svg, "receptor A&amp;B &lt;x&gt;"), 2u);
    EXPECT_EQ(occurrences(svg, "<"), occurrences(svg, ">"));
    // 8 of 10 residues have a bar: 2 highlighted, 6 not, in each panel.
    EXPECT_EQ(occurrences(svg, "Z"), 16u + 2u);  // and two native marks
    EXPECT_EQ(occurrences(svg, ">chain B<"), 1u);
    EXPECT_EQ(occurrences(svg, ">chain A<"), 2u);
    EXPECT_EQ(occurrences(svg, ">NIP 0.2<"), 1u);  // only the panel with a level
    EXPECT_EQ(occurrences(svg, ">native<"), 1u);
    EXPECT_NE(svg.find(">native interface"), std::string::npos);
    // Ten residues are wide: every one gets its number.
    EXPECT_NE(svg.find(">10</text>"), std::string::npos);
}

// Names come from the command line: broken UTF-8 and control bytes must not make the XML malformed.
TEST(PropensitySvg, NamesOfAnyBytesStayWellFormed) {
    PropensityPlot plot;
    plot.title = std::string("r\xc3\xa9" "cepteur \xff\xc3 \x01" "end");
    plot.panels.push_back(panelOf(10, 'B'));
    const std::string svg = formatPropensitySvg(plot);
    EXPECT_NE(svg.find("r\xc3\xa9" "cepteur ?? end"), std::string::npos);
    EXPECT_EQ(svg.find('\xff'), std::string::npos);
}

// Labels never crowd: about one per minimum gap over the plot's width, at round numbers.
TEST(PropensitySvg, ResidueNumbersStayReadableForManyResidues) {
    for (const std::size_t n : {100u, 2000u}) {
        SCOPED_TRACE(n);
        PropensityPlot plot;
        plot.panels.push_back(panelOf(n, 'A'));
        const std::string svg = formatPropensitySvg(plot);
        const std::size_t labels = occurrences(svg, "font-size=\"10\">");
        EXPECT_GE(labels, 10u);
        EXPECT_LE(labels, 26u);
        EXPECT_EQ(svg.find(">7</text>"), std::string::npos);
    }
}

}  // namespace
}  // namespace ostrel

namespace ostrel {
namespace {

// The fraction axis ends at the round value above the tallest bar or the NIP
// line; a panel with nothing counted keeps the full scale.
TEST(PropensitySvg, FractionAxisFitsTheBars) {
    struct Case {
        double most, level;
        const char* topLabel;
        const char* absent;
    } cases[] = {
        {0.08, 0.03, ">0.1</text>", ">1</text>"},
        {0.08, 0.15, ">0.2</text>", ">0.025</text>"},
        {0.5, -1, ">0.5</text>", ">1</text>"},
        {0.9, 0.4, ">1</text>", ">0.125</text>"},
        {0, -1, ">1</text>", ">0.01</text>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.most);
        PropensityPlot plot;
        PropensityPanel p;
        for (int i = 0; i < 4; ++i) {
            p.chain.emplace_back("A");
            p.label.push_back("x");  // no residue numbers among the axis labels
            p.fraction.push_back(c.most * i / 3);
            p.highlight.push_back(0);
        }
        p.level = c.level;
        plot.panels.push_back(p);
        const std::string svg = formatPropensitySvg(plot);
        EXPECT_NE(svg.find(c.topLabel), std::string::npos);
        EXPECT_EQ(svg.find(c.absent), std::string::npos);
    }
}

}  // namespace
}  // namespace ostrel
