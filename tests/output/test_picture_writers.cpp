// The funnel, contact map and report writers, and the round axes they share, on hand-made values.
#include <gtest/gtest.h>

#include <cstdio>

#include "output/contact_svg.h"
#include "output/contact_table.h"
#include "output/funnel_svg.h"
#include "output/report_html.h"
#include "output/round_axis.h"
#include "test_util.h"
#include "xml_check.h"

namespace ostrel {
namespace {

using test::occurrences;

TEST(RoundAxis, RoundEndsAndSteps) {
    // The steps field is the largest number of steps allowed. From 0 to 0.9 with 5, a step of 0.1
    // would need nine, so the step is 0.2 and the end moves out to 1. From -66.66 to -10.98 with
    // 6, a step of 10 gives -70 to -10, exactly six. A range without width is opened on both
    // sides, 3 becoming 2.6 to 3.4.
    struct Case {
        double low, high;
        int steps;
        double a, b, step;
    } cases[] = {
        {0, 0.294, 5, 0, 0.3, 0.1},        {0, 29.4, 5, 0, 30, 10},       {0, 0.9, 5, 0, 1, 0.2},
        {-66.66, -10.98, 6, -70, -10, 10}, {-54.9, -0.09, 6, -60, 0, 10}, {0, 0.0015, 4, 0, 0.0015, 0.0005},
        {3, 3, 5, 2.6, 3.4, 0.2},  // flat: one step around it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.high);
        const RoundAxis axis = roundAxis(c.low, c.high, c.steps);
        EXPECT_NEAR(axis.low, c.a, 1e-9);
        EXPECT_NEAR(axis.high, c.b, 1e-9);
        EXPECT_NEAR(axis.step, c.step, 1e-12);
        EXPECT_LE(stepCount(axis), c.steps);
        // These two have no tolerance: a value even slightly outside the axis would be drawn
        // outside its panel.
        EXPECT_LE(axis.low, c.low);
        EXPECT_GE(axis.high, c.high);
    }
    // The step sets the number of decimals, so 0.1 gives one and 0.0005 gives four. A zero with a
    // minus sign, or a tiny negative left over from adding steps, is printed without the sign.
    EXPECT_EQ(tickText(-0.0, 0.1), "0.0");
    EXPECT_EQ(tickText(-1e-17, 10), "0");
    EXPECT_EQ(tickText(0.0015, 0.0005), "0.0015");
    EXPECT_EQ(tickText(0.75, 0.25), "0.75");
}

// One pose for each quality class, so every colour is drawn. A point holds conformation, score,
// iRMSD, DockQ, class and cluster rank, where rank 0 means that it is no cluster centre.
FunnelPlot funnel() {
    FunnelPlot plot;
    plot.title = "Funnel of A & B";
    plot.scoreName = "energy (field 11)";
    plot.points = {{1, -60, 0.2f, 0.95f, CapriClass::high, 0},
                   {2, -40, 1.5f, 0.6f, CapriClass::medium, 0},
                   {3, -35, 3.5f, 0.3f, CapriClass::acceptable, 0},
                   {4, -20, 30, 0.01f, CapriClass::incorrect, 0}};
    plot.markedConf = 1;
    plot.markedNote = "best DockQ: conformation 1 (0.950)";
    return plot;
}

TEST(FunnelSvg, TwoPanelsClassesAndTheMarkedPose) {
    const std::string svg = formatFunnelSvg(funnel());
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    // A cheap check of the markup: an unescaped bracket in a title or label would upset the
    // balance.
    EXPECT_EQ(occurrences(svg, "<"), occurrences(svg, ">"));
    EXPECT_NE(svg.find("Funnel of A &amp; B"), std::string::npos);
    // Both panels share the score, so its name stands on two axes, while iRMSD and DockQ name one
    // each.
    EXPECT_EQ(occurrences(svg, ">energy (field 11)</text>"), 2u);
    EXPECT_NE(svg.find(">iRMSD (Å)</text>"), std::string::npos);
    EXPECT_NE(svg.find(">DockQ</text>"), std::string::npos);
    for (const char* name : {">high<", ">medium<", ">acceptable<", ">incorrect<"})
        EXPECT_NE(svg.find(name), std::string::npos);
    // One filled path per class and panel, and the legend's dot per class.
    for (const char* colour : {"#1a9641", "#2b83ba", "#f29e2e", "#b8b8b8"}) {
        EXPECT_EQ(occurrences(svg, std::string("fill=\"") + colour + "\""), 3u) << colour;
    }
    // The marked pose is ringed in both panels, and in the legend.
    EXPECT_EQ(occurrences(svg, "fill=\"none\" stroke=\"#000000\" stroke-width=\"2\""), 3u);
    EXPECT_NE(svg.find(">best DockQ: conformation 1 (0.950)<"), std::string::npos);
    // Round ends: energy from -60 to -20, DockQ 0 to 1.
    EXPECT_NE(svg.find(">-60</text>"), std::string::npos);
    EXPECT_NE(svg.find(">-20</text>"), std::string::npos);
    EXPECT_NE(svg.find(">1.0</text>"), std::string::npos);
    // No point has a rank, so the legend must not explain centres.
    EXPECT_EQ(svg.find("cluster centre"), std::string::npos);
}

// Cluster centres are drawn larger with their rank; the legend says so.
TEST(FunnelSvg, ClusterCentresCarryTheirRank) {
    FunnelPlot plot = funnel();
    plot.points[1].clusterRank = 1;
    plot.points[3].clusterRank = 12;
    const std::string svg = formatFunnelSvg(plot);
    EXPECT_NE(svg.find("cluster centre, with its rank"), std::string::npos);
    // Each label appears once in each panel. The opening bracket of the closing tag is part of the
    // search, so rank 1 does not also match rank 12.
    EXPECT_EQ(occurrences(svg, "font-weight=\"bold\">1</text>"), 2u);
    EXPECT_EQ(occurrences(svg, "font-weight=\"bold\">12</text>"), 2u);
    // Two centres in two panels make four outlines, and the legend's sample is the fifth.
    EXPECT_EQ(occurrences(svg, "stroke=\"#000000\" stroke-width=\"1.2\""), 4u + 1u);
}

// Centres on top of each other (rmsd's singletons at DockQ 0) get labels that
// cover neither each other nor a centre, inside the panel, those pushed out
// joined to their dot by a line; the legend takes the caller's words.
TEST(FunnelSvg, CrowdedCentreLabelsStayApart) {
    FunnelPlot plot = funnel();
    for (std::int32_t rank = 1; rank <= 12; ++rank) {
        plot.points.push_back(
            {100 + rank, -30.0f - 0.1f * static_cast<float>(rank), 20, 0.005f, CapriClass::incorrect, rank});
    }
    plot.centreNote = "centre of one of the 12 best of 400 clusters, with its rank";
    const std::string svg = formatFunnelSvg(plot);
    EXPECT_NE(svg.find(">centre of one of the 12 best of 400 clusters, with its rank<"), std::string::npos);
    struct Box {
        double x0, y0, x1, y1;
    };
    std::vector<Box> labels;
    const std::string tail = "font-weight=\"bold\">";
    for (std::size_t at = svg.find(tail); at != std::string::npos; at = svg.find(tail, at + 1)) {
        const std::string label = svg.substr(at + tail.size(), svg.find('<', at) - at - tail.size());
        if (label.find_first_not_of("0123456789") != std::string::npos) continue;  // the title
        const std::size_t open = svg.rfind("<text ", at);
        double x = 0, y = 0;
        ASSERT_EQ(std::sscanf(svg.c_str() + open, "<text x=\"%lf\" y=\"%lf\"", &x, &y), 2);
        const double w = 7.5 * static_cast<double>(label.size());
        labels.push_back({x - w / 2, y - 4.5 - 6, x + w / 2, y - 4.5 + 6});
    }
    ASSERT_EQ(labels.size(), 24u);  // both panels
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const Box& a = labels[i];
        const bool left = i < 12;  // the iRMSD panel comes first
        EXPECT_GE(a.x0, left ? 90 : 690) << i;
        EXPECT_LE(a.x1, left ? 560 : 1160) << i;
        for (std::size_t j = 0; j < i; ++j) {
            const Box& b = labels[j];
            EXPECT_FALSE(a.x0 < b.x1 - 1e-6 && b.x0 < a.x1 - 1e-6 && a.y0 < b.y1 - 1e-6 && b.y0 < a.y1 - 1e-6)
                << i << " and " << j;
        }
    }
    EXPECT_GT(occurrences(svg, "stroke=\"#555555\""), 0u);
}

// A million poses make a picture of bounded size: a pose on a pixel its class holds already adds nothing.
TEST(FunnelSvg, PosesOnOnePixelAreDrawnOnce) {
    FunnelPlot plot;
    plot.scoreName = "conformation number";
    for (int i = 0; i < 20000; ++i) {
        // The score takes seven values, and iRMSD and DockQ are constant, so 20000 poses fall on
        // seven places in each panel.
        plot.points.push_back({i, static_cast<float>(i % 7), 10, 0.01f, CapriClass::incorrect, 0});
    }
    const std::string svg = formatFunnelSvg(plot);
    // This arc spans one dot's width, 5.20 for a radius of 2.60, and so counts dots even when many
    // share one path.
    EXPECT_EQ(occurrences(svg, "a2.60 2.60 0 1 0 5.20 0"), 2u * 7u);  // 7 pixels per panel
    // Less than a byte for each pose, which no drawing of all of them could reach.
    EXPECT_LT(svg.size(), 20000u);
}

Residue res(char chain, const char* name, const char* id) {
    Residue r;
    r.chain = chain;
    std::snprintf(r.resName.data(), r.resName.size(), "%s", name);
    std::snprintf(r.idRes.data(), r.idRes.size(), "%s", id);
    return r;
}

ContactMap contactMap() {
    ContactMap map;
    map.title = "Contact map";
    map.recTitle = "receptor R";
    map.ligTitle = "ligand L";
    map.nbConf = 4;
    map.slots = {{1, 9}};
    map.energyColumn = 11;
    map.pairs = {{{1, 0}, 4, 1.0}, {{0, 2}, 1, 0.25}};
    return map;
}

TEST(ContactTable, HeadRowsAndResidueColumns) {
    const std::vector<Residue> rec = {res('A', "LEU", "  44 "), res(' ', "GLY", "1044B")};
    const std::vector<Residue> lig = {res('B', "ALA", "  -3 "), res('B', "SER", "   5 "), res('B', "THR", "   6A")};
    EXPECT_EQ(formatContactTable(contactMap(), rec, lig),
              "# conformations counted: 4\n# slots: 1-9\n# energy column: 11\n# top: all\n"
              "# contact: a receptor and a ligand residue with a heavy-atom pair closer than 5 Å\n" +
                  std::string(contactHeader) +
                  "\tGLY\t1044\tB\tB\tALA\t-3\t\t4\t1.0000\n"
                  "A\tLEU\t44\t\tB\tTHR\t6\tA\t1\t0.2500\n");
    ContactMap none;
    EXPECT_EQ(formatContactTable(none, rec, lig),
              "# conformations counted: 0\n# slots: none\n# energy column: none\n# top: all\n"
              "# contact: a receptor and a ligand residue with a heavy-atom pair closer than 5 Å\n" +
                  std::string(contactHeader));
}

TEST(ContactSvg, ResiduesInAnyContactNativeOutlined) {
    std::vector<Residue> rec, lig;
    for (int i = 0; i < 6; ++i) {
        char id[8];
        std::snprintf(id, sizeof id, "%4d ", i + 1);
        rec.push_back(res(i < 4 ? 'A' : 'C', "GLY", id));
        lig.push_back(res('B', "ALA", id));
    }
    ContactMap map = contactMap();
    map.hasNative = true;
    map.native = {{1, 0}, {5, 4}};  // the second is never met in a pose: its residues still get a row and a column
    const std::string svg = formatContactSvg(map, rec, lig);
    EXPECT_EQ(occurrences(svg, "<"), occurrences(svg, ">"));
    for (const char* label : {">A 1<", ">A 2<", ">C 6<", ">B 1<", ">B 3<", ">B 5<"})
        EXPECT_NE(svg.find(label), std::string::npos) << label;
    for (const char* absent : {">A 3<", ">B 2<"}) EXPECT_EQ(svg.find(absent), std::string::npos) << absent;
    // Each native contact a corner mark, its cell's colour left to read: a triangle of under a fifth of the cell.
    const std::size_t marks = svg.rfind("<path d=\"", svg.rfind("\" fill=\"#2166ac\"/>"));
    const std::string path = svg.substr(marks, svg.find('>', marks) - marks);
    EXPECT_EQ(occurrences(path, "Z"), 2u);
    EXPECT_EQ(occurrences(path, "h9.50l-9.50 9.50Z"), 2u) << path;  // 16 px cells
    EXPECT_EQ(occurrences(svg, "Z"), 2u + 2u + 1u);                 // two cells, two marks, the key's mark
    EXPECT_NE(svg.find(">native contact (the mark in a cell&#39;s corner)<"), std::string::npos);
    EXPECT_NE(svg.find("fraction of the 4 counted conformations"), std::string::npos);
    EXPECT_EQ(occurrences(svg, "stroke-dasharray=\"4 3\""), 1u);  // chain A to C among the rows
    // B 2 and B 4 are left out between the columns: a white line each; the rows
    // A 2 to C 6 change chain, which the dashed line marks, not a break.
    const std::size_t breaks = svg.find("\" stroke=\"#ffffff\" stroke-width=\"1.5\" fill=\"none\"/>");
    ASSERT_NE(breaks, std::string::npos);
    const std::string d = svg.substr(svg.rfind("<path d=\"", breaks), breaks - svg.rfind("<path d=\"", breaks));
    EXPECT_EQ(occurrences(d, "0v"), 2u) << d;
    EXPECT_EQ(occurrences(d, "0h"), 0u) << d;

    ContactMap empty;
    empty.title = "Contact map";
    EXPECT_NE(formatContactSvg(empty, rec, lig).find("No contact in any counted conformation."), std::string::npos);
}

// A structure named with markup characters: the picture still parses as XML.
TEST(ContactSvg, NamesWithMarkupCharactersStayText) {
    std::vector<Residue> rec = {res('A', "GLY", "   1 ")}, lig = {res('B', "ALA", "   1 ")};
    ContactMap map = contactMap();
    map.title = "Contacts of r&<;x (receptor) and l>\"'y (ligand)";
    map.recTitle = "receptor r&<;x";
    map.ligTitle = "ligand l>\"'y";
    map.pairs = {{{0, 0}, 3, 0.75}};
    const std::string svg = formatContactSvg(map, rec, lig);
    EXPECT_EQ(test::xmlFault(svg), "");
    EXPECT_NE(svg.find("r&amp;&lt;;x"), std::string::npos);
    EXPECT_EQ(svg.find("r&<"), std::string::npos);
}

TEST(ReportHtml, SectionsTablesLinksAndPictures) {
    ReportValues r;
    r.title = "Ostrel: R <1> & L";
    r.commandLine = "Ostrel -rec 'R <1>'";
    r.counts = {{"slots processed", "500"}};
    r.files = {{"R-L_interface.tsv", "the interface"}};
    ReportSection q;
    q.heading = "Quality";
    q.lines = {"Best DockQ: 1.000"};
    q.svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>\n";
    q.files = {{"R-L quality.tsv", "a name with a blank"}};
    r.quality = q;
    ReportSection c;
    c.heading = "Clusters";
    ReportTable t;
    t.columns = {"rank", "model", "members"};
    t.rows = {{"1", "models/R-L_cluster_1.pdb", "7, 9"}, {"2", "", "8"}};
    t.linkColumn = 1;
    t.textColumn = 2;
    t.sortable = true;
    c.tables.push_back(t);
    r.clusters = c;
    const std::string html = formatReportHtml(r);
    EXPECT_EQ(html.rfind("<!DOCTYPE html>\n", 0), 0u);
    EXPECT_NE(html.find("<title>Ostrel: R &lt;1&gt; &amp; L</title>"), std::string::npos);
    // Each word of the command line whole, a quoted blank inside its word.
    EXPECT_NE(
        html.find("<code class=\"command\"><span>Ostrel</span> <span>-rec</span> <span>&#39;R &lt;1&gt;&#39;</span>"
                  "</code>"),
        std::string::npos);
    EXPECT_EQ(html.find("<?xml"), std::string::npos);
    EXPECT_NE(html.find("<svg xmlns"), std::string::npos);
    EXPECT_NE(html.find("<a href=\"R-L%20quality.tsv\">R-L quality.tsv</a>"), std::string::npos);
    // A model's link names the file, on one line; the members stay text, one or many.
    EXPECT_NE(html.find("<td style=\"white-space:nowrap\"><a href=\"models/R-L_cluster_1.pdb\">R-L_cluster_1.pdb</a>"
                        "</td><td>7, 9</td>"),
              std::string::npos);
    EXPECT_NE(html.find("<tr><td class=\"n\">2</td><td></td><td>8</td></tr>"), std::string::npos);
    EXPECT_NE(html.find("<td class=\"n\">500</td>"), std::string::npos);
    EXPECT_NE(html.find("<table class=\"sortable\">"), std::string::npos);
    // In the page's order, only the sections given.
    EXPECT_LT(html.find("<section id=\"quality\">"), html.find("<section id=\"clusters\">"));
    EXPECT_EQ(html.find("<section id=\"propensity\">"), std::string::npos);
    EXPECT_EQ(html.find("<section id=\"contacts\">"), std::string::npos);
    EXPECT_NE(html.find("<nav><a href=\"#quality\">Quality</a><a href=\"#clusters\">Clusters</a></nav>"),
              std::string::npos);
    EXPECT_EQ(occurrences(html, "<script>"), 1u);
    EXPECT_EQ(html.substr(html.size() - 8), "</html>\n");
}

}  // namespace
}  // namespace ostrel
