// Runs of the built binary for the pictures: the best pose the viewer scripts
// load, the report page, and that neither depends on the thread count.
#include <gtest/gtest.h>

#include "scored_run.h"
#include "test_util.h"

namespace ostrel {
namespace {

using test::occurrences;
using test::readFile;
using test::runOstrel;
using test::scoredArgs;
using test::TempDir;
using test::withoutCommandLine;

const std::string native = OSTREL_EXAMPLES "/scored/3hsy_B_native.pdb";

TEST(PicturesRun, SameFilesForEveryThreadCount) {
    TempDir one, eight;
    const std::vector<std::string> common = {"-energy", "11", "-propensity", "-native", native};
    std::vector<std::string> a = common, b = common;
    a.insert(a.end(), {"-p", "1"});
    b.insert(b.end(), {"-p", "8"});
    ASSERT_EQ(runOstrel(one.str(), scoredArgs(one.str(), a)).status, 0);
    ASSERT_EQ(runOstrel(eight.str(), scoredArgs(eight.str(), b)).status, 0);
    const std::vector<std::string> files = test::listDir(one.str());
    EXPECT_EQ(files, test::listDir(eight.str()));
    for (const std::string& name : files) {
        SCOPED_TRACE(name);
        const std::string x = readFile(one.file(name)), y = readFile(eight.file(name));
        if (name.find("_report.html") != std::string::npos) {
            EXPECT_TRUE(withoutCommandLine(x) == withoutCommandLine(y));
        } else {
            EXPECT_TRUE(x == y);
        }
    }
}

// With -native the scripts load the best pose, hidden: conformation 1 of the
// scored example is the crystal pose, written as -outputPDB writes it.
TEST(PicturesRun, BestPoseIsThePlacedLigandOfTheBestDockq) {
    TempDir out, placed;
    ASSERT_EQ(runOstrel(out.str(), scoredArgs(out.str(), {"-energy", "11", "-propensity", "-native", native})).status,
              0);
    ASSERT_EQ(runOstrel(placed.str(), scoredArgs(placed.str(), {"-pose", "1", "-outputPDB", placed.str()})).status, 0);
    EXPECT_TRUE(readFile(out.file("3hsy_A-3hsy_B_best_pose.pdb")) == readFile(placed.file("3hsy_B.pdb")));
    const std::string pml = readFile(out.file("3hsy_A-3hsy_B_propensity.pml"));
    EXPECT_NE(pml.find("# Object best_pose: the ligand placed as conformation 1, the best DockQ (1.0000) "
                       "(3hsy_A-3hsy_B_best_pose.pdb), hidden: \"enable best_pose\" shows it.\n"),
              std::string::npos);
    EXPECT_NE(pml.find("disable best_pose\n"), std::string::npos);
    EXPECT_NE(pml.find("maximum=30\n"), std::string::npos);  // the largest fraction, 0.294, rounded up
    EXPECT_NE(readFile(out.file("3hsy_A-3hsy_B_propensity.cxc")).find("open \"3hsy_A-3hsy_B_best_pose.pdb\"\n"),
              std::string::npos);

    TempDir plain;
    ASSERT_EQ(runOstrel(plain.str(), scoredArgs(plain.str(), {"-energy", "11", "-propensity"})).status, 0);
    EXPECT_FALSE(test::fs::exists(plain.file("3hsy_A-3hsy_B_best_pose.pdb")));
    EXPECT_EQ(readFile(plain.file("3hsy_A-3hsy_B_propensity.pml")).find("best_pose"), std::string::npos);
}

// The page stands alone: inline pictures, links to the run's own files only,
// one short script, nothing from the network; sections only for what was run.
TEST(PicturesRun, ReportGathersWhatTheRunWrote) {
    struct Case {
        const char* name;
        std::vector<std::string> extra;
        std::size_t pictures;
        bool propensity, quality;
    } cases[] = {
        {"both", {"-energy", "11", "-propensity", "-native", native}, 3, true, true},
        {"propensity", {"-propensity"}, 2, true, false},
        {"quality", {"-native", native, "-range", "1-40"}, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir out;
        ASSERT_EQ(runOstrel(out.str(), scoredArgs(out.str(), c.extra)).status, 0);
        const std::string html = readFile(out.file("3hsy_A-3hsy_B_report.html"));
        EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
        EXPECT_EQ(occurrences(html, "<svg "), c.pictures);
        EXPECT_EQ(html.find("<?xml"), std::string::npos);
        EXPECT_EQ(html.find("src="), std::string::npos);  // nothing loaded: no image, script or style file
        EXPECT_EQ(html.find("href=\"http"), std::string::npos);
        EXPECT_EQ(html.find("<link"), std::string::npos);
        // The sorting script, and with the viewer inlined its library and what draws the view.
        const bool viewer = html.find("class=\"missing\"") == std::string::npos;
        EXPECT_EQ(occurrences(html, "<script>"), viewer ? 3u : 1u);
        EXPECT_NE(html.find("<section id=\"view\">"), std::string::npos);
        EXPECT_EQ(html.find("<section id=\"propensity\">") != std::string::npos, c.propensity);
        EXPECT_EQ(html.find("<section id=\"quality\">") != std::string::npos, c.quality);
        // The contact map comes with the propensity, its native contacts with the quality.
        EXPECT_EQ(html.find("<section id=\"contacts\">") != std::string::npos, c.propensity);
        EXPECT_EQ(html.find("contacts of the native complex") != std::string::npos, c.propensity && c.quality);
        if (c.propensity) {
            // More than 10 pairs met: the table of the most frequent holds 10, the table's first 10.
            std::size_t pairs = 0;
            for (const std::string& line : test::linesOf(readFile(out.file("3hsy_A-3hsy_B_contacts.tsv")))) {
                pairs += line.empty() || line[0] == '#' ? 0 : 1;
            }
            EXPECT_GT(pairs, 11u);  // with the column names
            const std::size_t from = html.find("<caption>The 10 residue pairs in the most conformations</caption>");
            ASSERT_NE(from, std::string::npos);
            EXPECT_EQ(occurrences(html.substr(from, html.find("</table>", from) - from), "<tr>"), 1u + 10u);
        }
        EXPECT_EQ(html.find("<section id=\"clusters\">"), std::string::npos);
        // Every link names a file the run wrote.
        std::size_t links = 0;
        for (std::size_t at = html.find("<a href=\""); at != std::string::npos; at = html.find("<a href=\"", at + 1)) {
            const std::size_t from = at + 9, to = html.find('"', from);
            const std::string target = html.substr(from, to - from);
            if (target[0] == '#') continue;
            ++links;
            EXPECT_TRUE(test::fs::exists(out.file(target))) << target;
        }
        EXPECT_GE(links, 3u);
    }

    // No analysis, no page: a plain run's files are as they were.
    TempDir plain;
    ASSERT_EQ(runOstrel(plain.str(), scoredArgs(plain.str(), {})).status, 0);
    EXPECT_EQ(test::listDir(plain.str()), std::vector<std::string>{"3hsy_A-3hsy_B_interface.tsv"});
}

// A picture or the page that cannot be written fails the run, and takes no
// finished file with it: the quality table is whole before the funnel is written.
TEST(PicturesRun, APictureThatCannotBeWrittenLeavesTheFinishedFiles) {
    struct Case {
        const char* file;
        std::vector<std::string> left;
    } cases[] = {
        {"3hsy_A-3hsy_B_funnel.svg", {"3hsy_A-3hsy_B_interface.tsv", "3hsy_A-3hsy_B_quality.tsv"}},
        {"3hsy_A-3hsy_B_report.html",
         {"3hsy_A-3hsy_B_funnel.svg", "3hsy_A-3hsy_B_interface.tsv", "3hsy_A-3hsy_B_quality.tsv"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir out;
        test::fs::create_symlink("/dev/full", out.file(c.file));
        const test::RunResult r = runOstrel(out.str(), scoredArgs(out.str(), {"-native", native, "-range", "1-30"}));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "write: " + out.file(c.file) + ": No space left on device\n");
        EXPECT_EQ(test::listDir(out.str()), c.left);
        const std::string table = readFile(out.file("3hsy_A-3hsy_B_quality.tsv"));
        EXPECT_NE(table.find("# top 100 in slot order (30 counted): "), std::string::npos);
    }
}

}  // namespace
}  // namespace ostrel
