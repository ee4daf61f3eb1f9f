#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "output/bfactor_pdb.h"
#include "output/propensity_svg.h"
#include "output/propensity_table.h"
#include "output/viewer_scripts.h"
#include "test_util.h"

namespace ostrel {
namespace {

using test::occurrences;

TEST(BfactorPdb, ColumnsFiftyFiveToSixtySixAreReplacedTheRestKept) {
    const std::string bare = "ATOM      1  N   ASN A   4     -18.319  -4.972  11.057";
    const std::string full = "ATOM      2  CA AASN A   4A    -17.947  -3.634  10.615  0.50 27.11           C  ";
    const std::string shortTail = bare + "  0.5";  // ends inside the occupancy
    EXPECT_EQ(formatBfactorPDB({bare, full, shortTail}, {0, 100, 100.0 / 3}),
              bare + "  1.00  0.00\n" +                                           //
                  full.substr(0, 54) + "  1.00100.00" + full.substr(66) + "\n" +  //
                  bare + "  1.00 33.33\n");
    EXPECT_EQ(formatBfactorPDB({}, {}), "");
}

TEST(PropensityTable, RowsAndHead) {
    std::vector<Residue> rec(2), lig(1);
    auto set = [](Residue& r, char chain, const char* name, const char* id) {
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
         {4, {{1, 498}}, 4.5f, 11, 50, true, 0.98765, std::nan("")},
         "# conformations counted: 4\n# slots: 1-498\n# cutoff: 4.5\n# energy column: 11\n# top: 50\n"
         "# ROC AUC against the native interface, receptor: 0.9877\n"
         "# ROC AUC against the native interface, ligand: none\n"},
        {"nothing counted",
         {0, {}, 10.0f, 0, 0, false, 0, 0},
         "# conformations counted: 0\n# slots: none\n# cutoff: 10\n# energy column: none\n# top: all\n"},
        {"merged from runs over ranges apart",
         {400, {{0, 100}, {300, 500}}, 10.0f, 0, 0, false, 0, 0},
         "# conformations counted: 400\n# slots: 0-100, 300-500\n# cutoff: 10\n# energy column: none\n# top: all\n"},
        {"the best ZDOCK scores",
         {50, {{1, 900}}, 10.0f, 0, 50, false, 0, 0, true},
         "# conformations counted: 50\n# slots: 1-900\n# cutoff: 10\n"
         "# energy column: none (the energies are minus the ZDOCK scores)\n# top: 50\n"},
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

ViewerScene scene() {
    ViewerScene s;
    s.title = "T";
    s.recFile = "R-L_rec_propensity.pdb";
    s.ligFile = "R-L_lig_propensity.pdb";
    s.nbConf = 500;
    s.percentTop = 30;
    return s;
}

TEST(ViewerScripts, LoadBothFilesFromTheScriptsFolderOnTheRunsScale) {
    const std::string pml = formatPymolScript(scene());
    EXPECT_NE(pml.find("load \"R-L_rec_propensity.pdb\", receptor\nload \"R-L_lig_propensity.pdb\", ligand\n"),
              std::string::npos);
    // One call colours both molecules: one scale, grey at 0, red at the run's top.
    EXPECT_EQ(occurrences(pml, "spectrum b, "), 1u);
    EXPECT_NE(pml.find("spectrum b, propensity_zero red, receptor or ligand, minimum=0, maximum=30\n"),
              std::string::npos);
    // The key: a bar of blocks on the white background, light grey to red, its
    // ends the run's scale in %, its title above; no ramp (a black panel under "0.000").
    EXPECT_EQ(pml.find("ramp_new"), std::string::npos);
    EXPECT_EQ(occurrences(pml, "label propensity_key_"), 24u + 3u);
    EXPECT_NE(pml.find("set_color propensity_key_0, [0.880, 0.880, 0.880]\n"), std::string::npos);
    EXPECT_NE(pml.find("set_color propensity_key_23, [1.000, 0.000, 0.000]\n"), std::string::npos);
    EXPECT_NE(pml.find("label propensity_key_low, \"0 %\"\n"), std::string::npos);
    EXPECT_NE(pml.find("label propensity_key_high, \"30 %\"\n"), std::string::npos);
    EXPECT_NE(pml.find("label propensity_key_title, \"% of 500 conformations\"\n"), std::string::npos);
    EXPECT_NE(pml.find("set label_relative_mode, 1, propensity_key_title\n"), std::string::npos);
    EXPECT_NE(pml.find("show surface, receptor\n"), std::string::npos);
    EXPECT_EQ(pml.find('/'), std::string::npos);  // no path but the file names
    EXPECT_EQ(pml.find("best_pose"), std::string::npos);
    EXPECT_NE(pml.find("\norient\n"), std::string::npos);  // no patch, no camera: the whole scene

    const std::string cxc = formatChimeraxScript(scene());
    EXPECT_NE(cxc.find("open \"R-L_rec_propensity.pdb\"\nopen \"R-L_lig_propensity.pdb\"\n"), std::string::npos);
    EXPECT_NE(cxc.find("color bfactor #1 palette #e0e0e0:red range 0,30 key true\n"), std::string::npos);
    EXPECT_NE(cxc.find("color bfactor #2 palette #e0e0e0:red range 0,30\n"), std::string::npos);
    EXPECT_NE(cxc.find("2dlabels text \"% of 500 conformations\""), std::string::npos);
    EXPECT_NE(cxc.find("surface #1\n"), std::string::npos);
    EXPECT_EQ(cxc.find("#3"), std::string::npos);
}

// A molecule whose largest share is under half the other's gets its own scale,
// and each its key, named; the comment says why.
TEST(ViewerScripts, OwnScalesWhenOneMoleculeTakesUnderHalfTheOthersShare) {
    ViewerScene s = scene();
    s.percentTop = 100;
    s.recPercentTop = 60;
    s.ligPercentTop = 100;
    const std::string pml = formatPymolScript(s);
    EXPECT_NE(pml.find("spectrum b, propensity_zero red, receptor, minimum=0, maximum=60\n"
                       "spectrum b, propensity_zero red, ligand, minimum=0, maximum=100\n"),
              std::string::npos);
    EXPECT_EQ(pml.find("receptor or ligand, minimum"), std::string::npos);
    EXPECT_NE(pml.find("label receptor_key_title, \"receptor: % of 500 conformations\"\n"), std::string::npos);
    EXPECT_NE(pml.find("label receptor_key_high, \"60 %\"\n"), std::string::npos);
    EXPECT_NE(pml.find("label ligand_key_title, \"ligand: % of 500 conformations\"\n"), std::string::npos);
    EXPECT_NE(pml.find("label ligand_key_high, \"100 %\"\n"), std::string::npos);
    EXPECT_NE(pml.find("# Here each molecule has a scale of its own"), std::string::npos);
    EXPECT_EQ(pml.find("propensity_key"), std::string::npos);
}

// PyMOL ends a command at ";" even in a comment: names holding one lose it there.
TEST(ViewerScripts, NoSemicolonInThePymolComments) {
    ViewerScene s = scene();
    s.title = "Propensity of r;x (receptor) and l;y (ligand)";
    s.poseFile = "r;x-l;y_best_pose.pdb";
    s.poseNote = "conformation 7; the best DockQ";
    const std::string pml = formatPymolScript(s);
    int comments = 0;
    for (const std::string& line : test::linesOf(pml)) {
        if (line.rfind("#", 0) != 0) continue;
        ++comments;
        EXPECT_EQ(line.find(';'), std::string::npos) << line;
    }
    EXPECT_GT(comments, 2);
    EXPECT_NE(pml.find("# Propensity of r,x (receptor) and l,y (ligand)\n"), std::string::npos);
}

// The patch becomes a selection and the view faces it; a best pose is loaded
// hidden and named in the comment.
TEST(ViewerScripts, PatchViewAndBestPose) {
    ViewerScene s = scene();
    s.patch = {{"A", "44"}, {"A", "52A"}, {"B", "-3"}, {" ", "7"}, {"AA1", "10234"}};
    ViewerCamera c;
    c.axes = {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}};
    c.centre = {1, 2, 3};
    c.radius = 10;
    s.camera = c;
    s.poseFile = "R-L_best_pose.pdb";
    s.poseNote = "conformation 7, the best DockQ (0.912)";
    const std::string pml = formatPymolScript(s);
    EXPECT_NE(pml.find("select patch, receptor and ((chain A and resi 44+52A) or (chain B and resi \\-3) or "
                       "(chain \"\" and resi 7) or (chain AA1 and resi 10234))\n"),
              std::string::npos);
    EXPECT_NE(pml.find("# Object best_pose: the ligand placed as conformation 7, the best DockQ (0.912) "
                       "(R-L_best_pose.pdb), hidden: "),
              std::string::npos);
    EXPECT_NE(pml.find("load \"R-L_best_pose.pdb\", best_pose\n"), std::string::npos);
    EXPECT_NE(pml.find("disable best_pose\n"), std::string::npos);
    // Column by column: the model's x axis is the camera's y, its y the camera's z, its z the camera's x.
    EXPECT_NE(pml.find("set_view (0.000000, 1.000000, 0.000000, 0.000000, 0.000000, 1.000000, 1.000000, 0.000000, "
                       "0.000000, 0, 0, -"),
              std::string::npos);
    // Turned about the centre, set a little above it so the key has room below the molecules.
    EXPECT_NE(pml.find(", -0.680, 2.000, 3.000, "), std::string::npos);
    EXPECT_EQ(pml.find("orient"), std::string::npos);

    const std::string cxc = formatChimeraxScript(s);
    EXPECT_NE(cxc.find("name patch #1/A:44,52A/B:-3:7/AA1:10234\n"), std::string::npos);
    EXPECT_NE(cxc.find("open \"R-L_best_pose.pdb\"\n"), std::string::npos);
    EXPECT_NE(cxc.find("hide #3 models\n"), std::string::npos);
    // The camera sits beyond the centre along its own z (the model's y here), 1.1 x 10 / tan 15 degrees away,
    // and the window is fitted keeping that direction.
    EXPECT_NE(cxc.find("view matrix camera 0.000000,1.000000,0.000000,1.000,0.000000,0.000000,1.000000,43.053,"
                       "1.000000,0.000000,0.000000,3.000\nview\n"),
              std::string::npos);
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
    // The row's label sits under the axis's 0, both ending at one x: the tops of
    // its 10 px letters (0.75 em) stay below the 0's baseline.
    const std::size_t nativeAt = svg.find(">native<");
    ASSERT_NE(nativeAt, std::string::npos);
    const std::size_t zeroAt = svg.rfind(">0.0<", nativeAt);
    ASSERT_NE(zeroAt, std::string::npos);
    auto attribute = [&](std::size_t at, const char* name) {
        const std::size_t from = svg.rfind("<text ", at);
        return std::strtod(svg.c_str() + svg.find(name, from) + std::strlen(name), nullptr);
    };
    EXPECT_EQ(attribute(nativeAt, " x=\""), attribute(zeroAt, " x=\""));
    EXPECT_GE(attribute(nativeAt, " y=\"") - 0.75 * 10, attribute(zeroAt, " y=\""));
    // Ten residues are wide: every one gets its number.
    EXPECT_NE(svg.find(">10</text>"), std::string::npos);
}

// Names come from the command line: broken UTF-8 and control bytes must not make the XML malformed.
TEST(PropensitySvg, NamesOfAnyBytesStayWellFormed) {
    struct Case {
        const char* what;
        std::string title, shown;
    };
    const Case cases[] = {
        {"two-byte letters kept, stray bytes and a lone lead become ?, control bytes go",
         "r\xc3\xa9"
         "cepteur \xff\xc3 \x01"
         "end",
         "r\xc3\xa9"
         "cepteur ?? end"},
        {"a three-byte character kept byte for byte", "x\xe2\x82\xacy", "x\xe2\x82\xacy"},
        {"a four-byte character kept byte for byte", "x\xf0\x9f\xa7\xacy", "x\xf0\x9f\xa7\xacy"},
        {"a three-byte character cut short", "x\xe2\x82y", "x??y"},
        {"a four-byte character cut short at the end", "x\xf0\x9f\xa7", "x???"},
        // Well-formed as bytes, yet no character XML text may hold.
        {"a surrogate", "x\xed\xa0\x80y", "x???y"},
        {"an overlong slash", "x\xc0\xafy", "x??y"},
        {"beyond U+10FFFF", "x\xf4\x90\x80\x80y", "x????y"},
        {"U+FFFF", "x\xef\xbf\xbfy", "x???y"},
        {"the largest character kept", "x\xf4\x8f\xbf\xbdy", "x\xf4\x8f\xbf\xbdy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PropensityPlot plot;
        plot.title = c.title;
        plot.panels.push_back(panelOf(10, 'B'));
        const std::string svg = formatPropensitySvg(plot);
        EXPECT_NE(svg.find(">" + c.shown + "<"), std::string::npos) << svg.substr(0, 600);
    }
}

// Labels never crowd: about one per minimum gap over the plot's width, at round numbers.
// Texts that are residue numbers alone: "<text ...>123</text>".
std::size_t numberLabels(const std::string& svg) {
    std::size_t n = 0;
    for (std::size_t at = svg.find("</text>"); at != std::string::npos; at = svg.find("</text>", at + 1)) {
        const std::size_t open = svg.rfind('>', at);
        const std::string inner = svg.substr(open + 1, at - open - 1);
        if (!inner.empty() && inner.find_first_not_of("0123456789") == std::string::npos) ++n;
    }
    return n;
}

TEST(PropensitySvg, ResidueNumbersStayReadableForManyResidues) {
    for (const std::size_t n : {100u, 2000u}) {
        SCOPED_TRACE(n);
        PropensityPlot plot;
        plot.panels.push_back(panelOf(n, 'A'));
        const std::string svg = formatPropensitySvg(plot);
        const std::size_t labels = numberLabels(svg);
        EXPECT_GE(labels, 10u);
        EXPECT_LE(labels, 26u);
        EXPECT_EQ(svg.find(">7</text>"), std::string::npos);
        EXPECT_EQ(svg.find("font-size=\"10\">1"), std::string::npos);  // numbers at the picture's 12 px
        EXPECT_NE(svg.find(">residue number</text>"), std::string::npos);
    }
}

// Where the numbering jumps (163 to 184) or the chain changes, a break mark
// and the numbers on both sides; a run of insertion codes is no break.
TEST(PropensitySvg, BreakMarksWhereNumbersJumpOrChainsChange) {
    PropensityPanel p;
    const std::vector<std::string> labels = {"160", "161", "162", "163", "184", "185", "185A", "185B", "186", "187"};
    for (std::size_t i = 0; i < labels.size() + 3; ++i) {
        p.chain.push_back(i < labels.size() ? "A" : "B");
        p.label.push_back(i < labels.size() ? labels[i] : std::to_string(i - labels.size() + 1));
        p.fraction.push_back(0.1);
        p.highlight.push_back(0);
    }
    PropensityPlot plot;
    plot.panels.push_back(p);
    const std::string svg = formatPropensitySvg(plot);
    EXPECT_EQ(occurrences(svg, "stroke-width=\"1.2\" fill=\"none\"/>"), 2u + 1u);  // two breaks and the legend's mark
    EXPECT_NE(svg.find("text-anchor=\"end\">163</text>"), std::string::npos);
    EXPECT_NE(svg.find("text-anchor=\"start\">184</text>"), std::string::npos);
    EXPECT_NE(svg.find("text-anchor=\"end\">187</text>"), std::string::npos);
    EXPECT_NE(svg.find(">chain B<"), std::string::npos);
}

// Both panels share one fraction scale: the round value above the tallest bar of either.
TEST(PropensitySvg, OneScaleForBothPanels) {
    PropensityPlot plot;
    plot.panels.push_back(panelOf(10, 'A'));  // fractions up to 1
    PropensityPanel small = panelOf(10, 'A');
    for (double& f : small.fraction) f /= 10;
    plot.panels.push_back(small);
    const std::string svg = formatPropensitySvg(plot);
    EXPECT_EQ(occurrences(svg, ">1.0</text>"), 2u);
    EXPECT_EQ(svg.find(">0.1</text>"), std::string::npos);
}

}  // namespace
}  // namespace ostrel

namespace ostrel {
namespace {

// The fraction axis ends at the round value above the tallest bar or the NIP
// line, in round steps; a plot with nothing counted keeps the full scale.
TEST(PropensitySvg, FractionAxisFitsTheBars) {
    struct Case {
        double most, level;
        const char* topLabel;
        const char* absent;
    } cases[] = {
        {0.08, 0.03, ">0.08</text>", ">0.1</text>"}, {0.08, 0.15, ">0.15</text>", ">0.2</text>"},
        {0.5, -1, ">0.5</text>", ">0.6</text>"},     {0.9, 0.4, ">1.0</text>", ">0.9</text>"},
        {0, -1, ">1.00</text>", ">0.01</text>"},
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
