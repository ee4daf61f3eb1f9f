// Runs with -score through the built binary: the scores table for any thread
// count, every other output as it is without -score, the fallback's warning.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "scored_run.h"
#include "test_util.h"

namespace ostrel {
namespace {

using test::readFile;
using test::runOstrel;
using test::scoredArgs;
using test::TempDir;

// Checks the scores table from three sides: its bytes over thread counts and cutoffs, its effect
// on the rest of a run's files, and its handling of a residue name the tables lack. Each test
// starts the binary with a temporary folder for output, requires exit status 0, then compares
// files read back as text. rowsOf supplies the data rows where a test counts them. The name below
// starts with a slash because it is appended straight to a folder path.
const std::string scores = "/3hsy_A-3hsy_B_scores.tsv";

// Collects the lines after the one that starts with "conf" and a tab. The flag is updated after
// the push, so the header itself is left out, and a text without such a header gives an empty
// list.
std::vector<std::string> rowsOf(const std::string& text) {
    std::vector<std::string> rows;
    std::istringstream in(text);
    std::string line;
    bool columns = false;
    while (std::getline(in, line)) {
        if (columns) rows.push_back(line);
        columns = columns || line.rfind("conf\t", 0) == 0;
    }
    return rows;
}

TEST(ScoreRun, OneRowPerCountedPoseInSlotOrderTheSameForEveryThreadCount) {
    std::string first;
    for (const char* threads : {"1", "3", "8"}) {
        SCOPED_TRACE(threads);
        TempDir out;
        const test::RunResult r =
            runOstrel(out.str(), scoredArgs(out.str(), {"-energy", "11", "-score", "-p", threads}));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const std::string text = readFile(out.str() + scores);
        // The run with one thread becomes the reference; those with 3 and 8 must match it byte for
        // byte, comment lines included.
        if (first.empty()) first = text;
        EXPECT_EQ(text, first);
        const std::vector<std::string> rows = rowsOf(text);
        ASSERT_EQ(rows.size(), 500u);
        for (std::size_t k = 0; k < rows.size(); ++k) {
            EXPECT_EQ(rows[k].substr(0, rows[k].find('\t')), std::to_string(k + 1))
                << rows[k];  // conformations 1 .. 500
            // 23 tabs separate 24 columns, and a blank cell still keeps its tab.
            EXPECT_EQ(std::count(rows[k].begin(), rows[k].end(), '\t'), 23);
        }
    }
    EXPECT_NE(first.find("# score: 1 energy + 27.6734 elec (lower is better)\n"), std::string::npos);
}

// The terms do not depend on the interface's cutoff: at 4 Å the run's marks no
// longer hold every 8 Å pair and the scores walk the receptor's index instead.
TEST(ScoreRun, TheInterfaceCutoffChangesNoScore) {
    TempDir wide, narrow;
    ASSERT_EQ(runOstrel(wide.str(), scoredArgs(wide.str(), {"-energy", "11", "-score", "-cutoff", "12"})).status, 0);
    ASSERT_EQ(runOstrel(narrow.str(), scoredArgs(narrow.str(), {"-energy", "11", "-score", "-cutoff", "4"})).status, 0);
    // Whole files are compared, so the lines above the header must not depend on the cutoff
    // either.
    EXPECT_EQ(readFile(narrow.str() + scores), readFile(wide.str() + scores));
}

TEST(ScoreRun, EveryOtherOutputIsAsWithoutIt) {
    TempDir plain, scored;
    const std::vector<std::string> extra = {
        "-energy",     "11", "-native", OSTREL_EXAMPLES "/scored/3hsy_B_native.pdb", "-cluster", "fcc",
        "-propensity", "-p", "4"};
    ASSERT_EQ(runOstrel(plain.str(), scoredArgs(plain.str(), extra)).status, 0);
    std::vector<std::string> withScore = extra;
    withScore.push_back("-score");
    ASSERT_EQ(runOstrel(scored.str(), scoredArgs(scored.str(), withScore)).status, 0);
    std::vector<std::string> names = test::listDir(scored.str());
    names.erase(std::remove(names.begin(), names.end(), scores.substr(1)), names.end());
    // With a native the score also gets its funnel, beside the energy's.
    names.erase(std::remove(names.begin(), names.end(), "3hsy_A-3hsy_B_score_funnel.svg"), names.end());
    EXPECT_EQ(names, test::listDir(plain.str()));
    for (const std::string& name : names) {
        if (name.find("report.html") != std::string::npos) continue;   // its command line names the option
        if (name.find("_quality.tsv") != std::string::npos) continue;  // below
        EXPECT_EQ(readFile(scored.str() + "/" + name), readFile(plain.str() + "/" + name)) << name;
    }
    // The quality table gains the score column and the lines by score, nothing else.
    const std::vector<std::string> lines = test::linesOf(readFile(scored.file("3hsy_A-3hsy_B_quality.tsv")));
    // Rebuilds the plain table from the scored one: lines about the score are counted and dropped,
    // other comment lines are copied, and table rows lose one field.
    std::string without;
    std::size_t column = 0;
    std::size_t byScore = 0;
    for (const std::string& line : lines) {
        if (line.rfind("# top ", 0) == 0 && line.find(" by score") != std::string::npos) {
            ++byScore;
            continue;
        }
        if (line.rfind("# first rank by score: ", 0) == 0) {
            ++byScore;
            continue;
        }
        if (line.rfind("#", 0) == 0) {
            without += line + "\n";
            continue;
        }
        std::vector<std::string> fields = test::tabFields(line);
        if (line.rfind("conf\t", 0) == 0) {
            // The index found in the header counts from 0 and is kept for the data rows that
            // follow, so 12 means the thirteenth column.
            column = static_cast<std::size_t>(std::find(fields.begin(), fields.end(), "score") - fields.begin());
            ASSERT_EQ(column, 12u) << line;  // after model_contacts
        } else {
            EXPECT_FALSE(fields.at(column).empty()) << line;
        }
        fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(column));
        for (std::size_t i = 0; i < fields.size(); ++i) without += (i > 0 ? "\t" : "") + fields[i];
        without += "\n";
    }
    EXPECT_EQ(byScore, 5u);  // the top 1, 5, 10 and 100, and the first ranks
    EXPECT_EQ(without, readFile(plain.file("3hsy_A-3hsy_B_quality.tsv")));
}

TEST(ScoreRun, AModifiedResidueIsScoredByTheFallbackAndCountedInOneWarning) {
    TempDir out;
    // The ligand with its first residue renamed to a phosphoserine the tables do not know.
    std::string lig = readFile(OSTREL_EXAMPLES "/3hsy_B.pdb");
    std::istringstream in(lig);
    std::string line, changed;
    std::string firstKey;
    while (std::getline(in, line)) {
        // Counted from 0, characters 17 to 19 hold the residue name and 21 to 26 the chain,
        // residue number and insertion code. The length test makes sure the six-character key is
        // complete. SEP is as long as the name it replaces, so later columns stay in place.
        if (line.rfind("ATOM", 0) == 0 && line.size() > 26) {
            if (firstKey.empty()) firstKey = line.substr(21, 6);
            if (line.substr(21, 6) == firstKey) line.replace(17, 3, "SEP");
        }
        changed += line + "\n";
    }
    // The changed ligand keeps its usual file name, so the receptor is copied beside it and
    // -pdbDir points to this one folder, which also takes the outputs.
    test::writeFile(out.file("3hsy_B.pdb"), changed);
    test::writeFile(out.file("3hsy_A.pdb"), readFile(OSTREL_EXAMPLES "/3hsy_A.pdb"));
    const test::RunResult r = runOstrel(out.str(), {"-dockingFile", OSTREL_EXAMPLES "/scored/docking.txt", "-pdbDir",
                                                    out.str(), "-rec", "3hsy_A", "-lig", "3hsy_B", "-o", out.str(),
                                                    "-format", "table", "-energy", "11", "-score", "-range", "1-10"});
    ASSERT_EQ(r.status, 0) << r.err;
    // One newline means one line of warning for the whole run, although ten poses are scored.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(": 1 residues and "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("scored by the fallback"), std::string::npos) << r.err;
    const std::string text = readFile(out.str() + scores);
    EXPECT_NE(text.find("# typed by the fallback: 1 residues, "), std::string::npos);
    // -range 1-10 leaves ten poses, and the renamed residue costs none of them its row.
    EXPECT_EQ(rowsOf(text).size(), 10u);
}

}  // namespace
}  // namespace ostrel
