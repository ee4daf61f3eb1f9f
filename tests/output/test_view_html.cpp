/*
 * Checks the HTML report's 3D view and the PDB text that feeds it. The page tests take one
 * fixture, set or clear its viewer library, format the page and look for fragments or count tags
 * in it. The others build a Structure, by parsing or by hand, and compare the backbone atom lines
 * with literal text and with what snprintf writes for the same fields. The b values go in as one
 * number per residue.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string_view>

#include "analysis/view_analysis.h"
#include "io/file_io.h"
#include "io/pdb_io.h"
#include "output/report_html.h"
#include "output/view_html.h"
#include "test_util.h"

namespace ostrel {
namespace {

// The search resumes one character after the last match, so overlapping matches would be counted
// separately; the tags looked for here cannot overlap themselves.
std::size_t occurrences(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// One receptor and three ligands, hence four molecules. viewerLibrary is left unset: each test
// decides whether the page has one.
ReportValues pageWithView() {
    ReportValues r;
    r.title = "Ostrel: R and L";
    r.commandLine = "Ostrel -rec R";
    ReportView v;
    v.note = "The receptor and 2 models.";
    v.receptorLabel = "receptor R";
    v.receptorPdb = test::atomLine(1, " CA ", "ALA", 'A', "   1 ", 0, 0, 0);
    v.byPropensity = true;
    v.percentTop = 40;
    // The first flag decides whether the box starts checked, the second marks the native ligand.
    // They vary so that show-0 and show-2 are checked and show-1 is not.
    v.ligands = {{"cluster 1: conformation 7, 3 conformations", test::atomLine(1, " CA ", "GLY", 'B', "   1 ", 5, 0, 0),
                  true, false},
                 {"cluster 2: conformation 9, 1 conformation", test::atomLine(1, " CA ", "GLY", 'B', "   1 ", 9, 0, 0),
                  false, false},
                 {"native ligand", test::atomLine(1, " CA ", "GLY", 'B', "   1 ", 6, 0, 0), true, true}};
    r.view = v;
    ReportSection p;
    p.heading = "Interface propensity";
    p.lines = {"Counted: 3 conformations."};
    r.propensity = p;
    return r;
}

// Each molecule as its own block of PDB text with the box that toggles it; the
// library and the drawing script only when there is a library, and the page
// says where the view would be that it is missing otherwise.
TEST(ReportView, MoleculesTogglesAndTheLibrary) {
    ReportValues r = pageWithView();
    r.viewerLibrary = "var $3Dmol = {}; // 3dmol stand-in";
    const std::string html = formatReportHtml(r);
    // The receptor and the three ligands. The text/plain type keeps the browser from running these
    // blocks as code.
    EXPECT_EQ(occurrences(html, "<script type=\"text/plain\" class=\"molecule\""), 4u);
    EXPECT_NE(html.find("data-toggle=\"show-receptor\" data-colour=\"propensity\""), std::string::npos);
    EXPECT_NE(html.find("<input type=\"checkbox\" id=\"show-0\" checked>"), std::string::npos);
    EXPECT_NE(html.find("<input type=\"checkbox\" id=\"show-1\">"), std::string::npos);
    // The native ligand is drawn in black, and its swatch must match.
    EXPECT_NE(html.find("id=\"show-2\" checked> <span class=\"swatch\" style=\"background:#000000\"></span> native "
                        "ligand"),
              std::string::npos);
    // percentTop appears twice: as data for the script and as the upper end of the colour bar
    // below.
    EXPECT_NE(html.find("data-top=\"40\""), std::string::npos);
    EXPECT_NE(html.find("0 % <span class=\"bar\"></span> 40 %"), std::string::npos);
    EXPECT_NE(html.find("<a href=\"#view\">3D view</a>"), std::string::npos);
    EXPECT_NE(html.find("var $3Dmol = {};"), std::string::npos);
    // Only bare tags match: the table sorting, the library and the drawing script. The molecule
    // blocks carry attributes and are not counted.
    EXPECT_EQ(occurrences(html, "<script>"), 3u);
    EXPECT_EQ(html.find("class=\"missing\""), std::string::npos);
    // The view comes before the analyses' sections.
    EXPECT_LT(html.find("<section id=\"view\">"), html.find("<section id=\"propensity\">"));

    r.viewerLibrary.reset();
    const std::string without = formatReportHtml(r);
    EXPECT_NE(without.find("<p class=\"missing\">The 3D viewer is missing"), std::string::npos);
    EXPECT_EQ(occurrences(without, "<script>"), 1u);  // the tables' sorting alone
    EXPECT_NE(without.find("<section id=\"propensity\">"), std::string::npos);
}

// A library that holds "</script>" or "<!--" in a string must not end the page's script early.
TEST(ReportView, TheLibraryCannotCloseItsScript) {
    ReportValues r = pageWithView();
    r.viewerLibrary = "var a = '</script><p>x', b = '<!-- c', d = '</SCRIPT>', e = 1 <!0;";
    const std::string html = formatReportHtml(r);
    // In a JavaScript string the added backslash changes nothing, as \/ is / and \! is !. The code
    // <!0 must stay as it is, since a backslash outside a string would be a syntax error. The
    // closing tag is matched in upper case too.
    EXPECT_NE(html.find("var a = '<\\/script><p>x', b = '<\\!-- c', d = '<\\/SCRIPT>', e = 1 <!0;"), std::string::npos);
    const std::size_t from = html.find("var a");
    // The first closing tag after the library has to be the page's own, which stands on a new
    // line. One left inside the library would be found earlier, and the two positions would
    // differ.
    EXPECT_EQ(html.find("</script>", from), html.find("\n</script>", from) + 1);
}

// Backbones only, one location each, the residue's value in columns 61-66,
// every other column where PDB puts it.
TEST(ReportView, BackboneAtomLines) {
    // The residue is 12 with insertion code A, five characters that fill the number's four columns
    // and the code's one.
    const std::string text = test::atomLine(1, " N  ", "SER", 'A', "  12A", 1, 2, 3) +
                             test::atomLine(2, " CA ", "SER", 'A', "  12A", -1.5, 2, 3) +
                             test::atomLine(3, " CB ", "SER", 'A', "  12A", 1, 2, 3) +
                             test::atomLine(4, " C  ", "SER", 'A', "  12A", 1, 2, 3) +
                             test::atomLine(5, " O  ", "SER", 'A', "  12A", 1, 2, 3) +
                             test::atomLine(6, " O  ", "SER", 'A', "  12A", 9, 9, 9) +  // a second location
                             test::atomLine(7, " CA ", "GLY", 'A', "  13 ", 4, 5, 6) +
                             test::atomLine(8, " HA2", "GLY", 'A', "  13 ", 4, 5, 6);
    LineReader lines = LineReader::fromText(text, "fixture.pdb");
    const Structure pdb = parsePDB(lines);
    // One value per residue, repeated on each of its atoms.
    const std::vector<double> b = {12.5, 100};
    const std::string out = backboneAtomLines(pdb, &b);
    // CB, HA2 and the second O are gone, and the serials are counted anew: CA of residue 13 goes
    // from 7 to 5. 100.00 fills its six columns and so touches the 1.00 before it.
    EXPECT_EQ(out,
              "ATOM      1  N   SER A  12A      1.000   2.000   3.000  1.00 12.50           N\n"
              "ATOM      2  CA  SER A  12A     -1.500   2.000   3.000  1.00 12.50           C\n"
              "ATOM      3  C   SER A  12A      1.000   2.000   3.000  1.00 12.50           C\n"
              "ATOM      4  O   SER A  12A      1.000   2.000   3.000  1.00 12.50           O\n"
              "ATOM      5  CA  GLY A  13       4.000   5.000   6.000  1.00100.00           C\n");
    // Read back, the lines are the same atoms.
    LineReader again = LineReader::fromText(out, "again.pdb");
    const Structure back = parsePDB(again);
    // ASSERT, as x[1] is read below.
    ASSERT_EQ(back.nbAtom, 5);
    EXPECT_EQ(back.nbRes, 2);
    EXPECT_FLOAT_EQ(back.x[1], -1.5f);
}

// The lines are written without printf: they are printf's text, byte for byte,
// for coordinates and values whose rounding or sign could differ (halves, negative
// zero, wider than the field), serials past 99,999, and names of every width.
TEST(ReportView, BackboneAtomLinesArePrintfsText) {
    // Eleven coordinates and seven values, cycled separately, meet in many combinations. 1e7 takes
    // 12 characters in a field of 8, which printf widens without cutting.
    const float coordinates[] = {-0.0004f,   0.0005f,     0.0015f, -0.0005f, 1234.5675f, -999.9995f,
                                 99999.999f, -12345.678f, 1e7f,    3.0e-8f,  0.0f};
    const double values[] = {0.005, 99.995, 12.345, 0.0, 1e6, 100.0 / 3.0, 2.675};
    Structure pdb;
    const char* names[] = {" N  ", " CA ", " C  ", " O  "};
    // One atom per residue, so k numbers both. The last serials run 99999, 0, 1, 2, 3.
    for (int k = 0; k < 100003; ++k) {  // serials wrap past 99,999
        Residue res;
        res.firstAtom = static_cast<std::int32_t>(pdb.x.size());
        res.nbAtom = 1;
        // Chain 0 means no chain and is written as a blank.
        res.chain = k % 3 == 0 ? 0 : 'B';
        std::snprintf(res.resName.data(), res.resName.size(), "%s", k % 2 == 0 ? "GLY" : "AB");
        std::snprintf(res.idRes.data(), res.idRes.size(), "%s", k % 5 == 0 ? "1234A" : "  7");
        pdb.residues.push_back(res);
        TextField<5> name;
        std::snprintf(name.data(), name.size(), "%s", names[k % 4]);
        pdb.atomName.push_back(name);
        pdb.idAtom.push_back(k);
        const std::size_t n = std::size(coordinates);
        pdb.x.push_back(coordinates[static_cast<std::size_t>(k) % n]);
        pdb.y.push_back(coordinates[static_cast<std::size_t>(k + 3) % n]);
        // Negating turns 0.0 into negative zero, which prints as -0.000. The offsets 3 and 7 keep
        // the three coordinates of a line different.
        pdb.z.push_back(-coordinates[static_cast<std::size_t>(k + 7) % n]);
    }
    pdb.nbRes = static_cast<std::int32_t>(pdb.residues.size());
    pdb.nbAtom = static_cast<std::int32_t>(pdb.x.size());
    std::vector<double> b;
    for (std::size_t r = 0; r < pdb.residues.size(); ++r) b.push_back(values[r % std::size(values)]);
    std::string expected;
    for (std::size_t r = 0; r < pdb.residues.size(); ++r) {
        const Residue& res = pdb.residues[r];
        // The id is padded on the right by hand. With %5.5s alone, "  7" would be pushed right and
        // its 7 would land in the insertion code's column.
        char id[6] = "     ";
        const std::string_view idRes(res.idRes.data());
        for (std::size_t i = 0; i < 5 && i < idRes.size(); ++i) id[i] = idRes[i];
        const std::string_view name = trimBlanks(pdb.atomName[r].data());
        char line[200];
        // The atom name goes in with its blanks, which hold its columns, while the element at the
        // end comes from the trimmed name.
        std::snprintf(line, sizeof line, "ATOM  %5d %-4.4s %3.3s %c%5.5s   %8.3f%8.3f%8.3f  1.00%6.2f           %c\n",
                      static_cast<int>((r + 1) % 100000), pdb.atomName[r].data(), res.resName.data(),
                      res.chain == 0 ? ' ' : res.chain, id, static_cast<double>(pdb.x[r]),
                      static_cast<double>(pdb.y[r]), static_cast<double>(pdb.z[r]), b[r], name == "CA" ? 'C' : name[0]);
        expected += line;
    }
    EXPECT_EQ(backboneAtomLines(pdb, &b), expected);
}

}  // namespace
}  // namespace ostrel
