// Runs with -native on the scored example: the quality table, its summary and
// the refusals, through the built binary.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "scored_run.h"
#include "test_util.h"

namespace ostrel {
namespace {

using test::readFile;
using test::runOstrel;
using test::scoredArgs;
using test::TempDir;

// Start of the standard output for this pair. A successful run appends " done" on the same line,
// while a refused native leaves only the line break.
const std::string banner = "Computing 3hsy_A and 3hsy_B ...";
const std::string native = OSTREL_EXAMPLES "/scored/3hsy_B_native.pdb";

// A quality table split by position: comment lines are told apart by whether they come before or
// after the column line, not by their text.
struct Table {
    std::vector<std::string> head;  // comment lines before the columns
    std::string columns;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> summary;  // comment lines after the rows
};

// `columns` doubles as the parser's state. While it is empty, comment lines go to `head` and the
// first other line becomes the column header; after that, comments go to `summary` and other lines
// are rows.
Table parseTable(const std::string& text) {
    Table t;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("# ", 0) == 0) {
            (t.columns.empty() ? t.head : t.summary).push_back(line);
        } else if (t.columns.empty()) {
            t.columns = line;
        } else {
            // Empty cells inside a row are kept as empty strings, which is how the energy cell of
            // a run without -energy can be checked as "".
            std::vector<std::string> fields;
            std::istringstream cells(line);
            std::string cell;
            while (std::getline(cells, cell, '\t')) fields.push_back(cell);
            t.rows.push_back(fields);
        }
    }
    return t;
}

// Column 8 is `capri`. A class that does not occur has no entry at all rather than a zero, so
// expected maps must leave it out. A row that is too short throws through at().
std::map<std::string, int> classCounts(const Table& t) {
    std::map<std::string, int> counts;
    for (const auto& row : t.rows) ++counts[row.at(8)];
    return counts;
}

TEST(QualityRun, ScoredExampleClassesAndNativePose) {
    TempDir out;
    const test::RunResult r = runOstrel(out.str(), scoredArgs(out.str(), {"-energy", "11", "-native", native}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, banner + " done\n");
    EXPECT_EQ(r.err, "");  // not a terminal: the summary stays in the file
    const Table t = parseTable(readFile(out.file("3hsy_A-3hsy_B_quality.tsv")));
    // The whole header is compared, so an added, missing or reordered line fails. The figures fit
    // together: 93 receptor and 110 ligand residues make the 203 of the interface.
    EXPECT_EQ(t.head,
              (std::vector<std::string>{
                  "# native ligand: " + native,
                  "# aligned residues: 376 (ligand chain B, 376 residues; native chain B, 376 residues), 0 mismatched",
                  "# matched atoms: 2981 of 2981 heavy atoms of the ligand", "# native contacts: 86",
                  "# interface residues: 203 (receptor 93, ligand 110)",
                  "# lrmsd: receptor backbone after superposing the ligand (ligand 376 residues, receptor 354)"}));
    EXPECT_EQ(t.columns,
              "conf\tenergy\tfnat\tfnonnat\tf1\tlrmsd\tirmsd\tdockq\tcapri\tclashes\tnat_correct\tmodel_contacts");
    ASSERT_EQ(t.rows.size(), 500u);
    // Naming an energy column without -top does not sort the rows: they stay in slot order from 1
    // to 500, and slot 0 has no row.
    for (std::size_t i = 0; i < t.rows.size(); ++i) ASSERT_EQ(t.rows[i][0], std::to_string(i + 1));
    // Conformation 1 is the crystal pose: it keeps all 86 native contacts and adds none, so fnat
    // is 86/86, fnonnat is 0 and both deviations are zero.
    EXPECT_EQ(t.rows[0], (std::vector<std::string>{"1", "-61.6860", "1.0000", "0.0000", "1.0000", "0.000", "0.000",
                                                   "1.0000", "high", "0", "86", "86"}));
    // The raw counts give the fractions; the crystal pose does not clash, some good poses do.
    int goodClashing = 0;
    for (const auto& row : t.rows) {
        const double kept = std::stod(row.at(10)), pose = std::stod(row.at(11));
        // A value printed with four decimals is off by at most 5e-5, and the tolerance adds a
        // little for floating point. One kept contact is 1/86 = 0.011628, printed as 0.0116, which
        // is 2.8e-5 away.
        EXPECT_NEAR(std::stod(row.at(2)), kept / 86, 5.1e-5);
        // A pose without any contacts would divide zero by zero here, so its fnonnat is not
        // compared.
        if (pose > 0) {
            EXPECT_NEAR(std::stod(row.at(3)), (pose - kept) / pose, 5.1e-5);
        }
        if (row.at(8) != "incorrect" && row.at(9) != "0") ++goodClashing;
    }
    // Of the 82 poses rated acceptable or better (9 + 25 + 48), 74 have at least one clash, so a
    // clash does not by itself make a pose incorrect.
    EXPECT_EQ(goodClashing, 74);
    EXPECT_EQ(classCounts(t),
              (std::map<std::string, int>{{"high", 9}, {"medium", 25}, {"acceptable", 48}, {"incorrect", 418}}));
    // The summary is read by position: the total first, then the four classes from high to
    // incorrect, then the "top" lines, with top 1 at index 5, top 10 at 7 and top 100 at 8.
    // Inserting a line would shift these indices here and in SelectionsChooseTheRows.
    EXPECT_EQ(t.summary.at(0), "# conformations: 500");
    EXPECT_EQ(t.summary.at(1), "# high: 9");
    EXPECT_EQ(t.summary.at(4), "# incorrect: 418");
    EXPECT_EQ(t.summary.at(7),
              "# top 10 by energy: 10 of 10 acceptable or better (6 high, 2 medium, 2 acceptable, 0 incorrect), "
              "best high");
}

// The README's example, run as it stands from the project's top directory.
TEST(QualityRun, ReadmeExampleIsWhatTheRunWrites) {
    // Also serves as the working directory of the run, which is what makes the README's relative
    // paths resolve.
    const std::string top = OSTREL_EXAMPLES "/..";
    const std::string readme = readFile(top + "/README.md");
    auto block = [&](const std::string& after) { return test::codeBlockAfter(readme, after); };
    const std::string command = block("The scored example holds");
    // The arguments of the run below are typed by hand, so this pins the README's command first.
    // When the command changes there, the test stops until both are brought into line.
    ASSERT_EQ(command,
              "Ostrel -dockingFile examples/scored/docking.txt -pdbDir examples -rec 3hsy_A -lig 3hsy_B \\\n"
              "    -o out/scored -format table -energy 11 -native examples/scored/3hsy_B_native.pdb\n");
    const std::string head = block("writes `out/scored/3hsy_A-3hsy_B_quality.tsv`");
    const std::string summary = block("and ends with the summary");

    TempDir out;
    // Only the output folder differs from the README's command: a temporary one takes the place of
    // out/scored, so the project tree is not written to.
    const test::RunResult r = runOstrel(
        top, {"-dockingFile", "examples/scored/docking.txt", "-pdbDir", "examples", "-rec", "3hsy_A", "-lig", "3hsy_B",
              "-o", out.str(), "-format", "table", "-energy", "11", "-native", "examples/scored/3hsy_B_native.pdb"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string table = readFile(out.file("3hsy_A-3hsy_B_quality.tsv"));
    // After ten steps this is the offset just past the tenth line break, so substr(0, tenth) is
    // what `head -10` would print.
    std::size_t tenth = 0;
    for (int i = 0; i < 10; ++i) tenth = table.find('\n', tenth) + 1;
    EXPECT_EQ("$ head -10 out/scored/3hsy_A-3hsy_B_quality.tsv\n" + table.substr(0, tenth), head);
    // Compares as many bytes from the end of the table as the README's block holds, so the block
    // has to reach exactly to the last line of the file.
    EXPECT_EQ(table.substr(table.size() - summary.size()), summary);
    // README shows this picture: scripts/example_pictures.sh makes it again.
    EXPECT_TRUE(readFile(out.file("3hsy_A-3hsy_B_funnel.svg")) ==
                readFile(OSTREL_EXAMPLES "/scored/3hsy_A-3hsy_B_funnel.svg"))
        << "examples/scored/3hsy_A-3hsy_B_funnel.svg is not current: run scripts/example_pictures.sh";
}

TEST(QualityRun, SameTableForEveryThreadCount) {
    // `one` holds the single-threaded reference. The three other runs share `many`, each writing
    // over the files of the run before it.
    TempDir one, many;
    ASSERT_EQ(runOstrel(one.str(), scoredArgs(one.str(), {"-energy", "11", "-native", native, "-p", "1"})).status, 0);
    const std::string expected = readFile(one.file("3hsy_A-3hsy_B_quality.tsv"));
    for (const char* threads : {"2", "7", "16"}) {
        SCOPED_TRACE(threads);
        const test::RunResult r =
            runOstrel(many.str(), scoredArgs(many.str(), {"-energy", "11", "-native", native, "-p", threads}));
        ASSERT_EQ(r.status, 0);
        EXPECT_EQ(readFile(many.file("3hsy_A-3hsy_B_quality.tsv")), expected);
        EXPECT_TRUE(readFile(many.file("3hsy_A-3hsy_B_funnel.svg")) == readFile(one.file("3hsy_A-3hsy_B_funnel.svg")));
    }
}

// The quality rows change nothing else: the interface table is the one a run without -native writes.
TEST(QualityRun, OtherOutputsUnchanged) {
    TempDir with, without;
    ASSERT_EQ(runOstrel(with.str(), scoredArgs(with.str(), {"-native", native, "-p", "3"})).status, 0);
    ASSERT_EQ(runOstrel(without.str(), scoredArgs(without.str(), {})).status, 0);
    EXPECT_EQ(readFile(with.file("3hsy_A-3hsy_B_interface.tsv")),
              readFile(without.file("3hsy_A-3hsy_B_interface.tsv")));
    // The full listing is compared, so an unexpected extra file fails the test just as a missing
    // one does.
    EXPECT_EQ(test::listDir(with.str()),
              (std::vector<std::string>{"3hsy_A-3hsy_B_funnel.svg", "3hsy_A-3hsy_B_interface.tsv",
                                        "3hsy_A-3hsy_B_quality.tsv", "3hsy_A-3hsy_B_report.html"}));
}

TEST(QualityRun, SelectionsChooseTheRows) {
    // `rows` and `energyOfFirst` are checked in each case, and an empty energyOfFirst means that
    // the cell itself must be empty. An empty `top1` or `top100` skips that check instead;
    // `top100` has a default so that cases can leave it off.
    struct Case {
        std::vector<std::string> extra;
        std::vector<std::string> confs;  // empty: not checked
        std::size_t rows;
        std::string energyOfFirst;
        std::string top1;
        std::string top100 = "";
    };
    // The range 0-3 covers four slots but yields three rows, because slot 0 gets none. With -top
    // the first row has the energy -61.6860, the value the full table gives for conformation 1.
    const Case cases[] = {
        {{},
         {},
         500,
         "",
         "# top 1 in slot order: 1 of 1 acceptable or better (1 high, 0 medium, 0 acceptable, "
         "0 incorrect), best high",
         "# top 100 in slot order: 15 of 100 acceptable or better (3 high, 5 medium, 7 acceptable, 85 incorrect), "
         "best high"},
        {{"-pose", "2"},
         {"2"},
         1,
         "",
         "# top 1 in slot order: 0 of 1 acceptable or better (0 high, 0 medium, "
         "0 acceptable, 1 incorrect), best incorrect",
         "# top 100 in slot order (1 counted): 0 of 1 acceptable or better (0 high, 0 medium, 0 acceptable, "
         "1 incorrect), best incorrect"},
        {{"-range", "0-3"}, {"1", "2", "3"}, 3, "", ""},
        {{"-energy", "11", "-top", "10"}, {}, 10, "-61.6860", ""},
        // The summary says how many were counted rather than "of 50" under "top 100".
        {{"-energy", "11", "-top", "50"},
         {},
         50,
         "-61.6860",
         "",
         "# top 100 by energy (50 counted): 44 of 50 acceptable or better (9 high, 16 medium, 19 acceptable, "
         "6 incorrect), best high"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra.empty() ? "all" : c.extra[0]);
        TempDir out;
        std::vector<std::string> extra = {"-native", native};
        extra.insert(extra.end(), c.extra.begin(), c.extra.end());
        const test::RunResult r = runOstrel(out.str(), scoredArgs(out.str(), extra));
        ASSERT_EQ(r.status, 0) << r.err;
        const Table t = parseTable(readFile(out.file("3hsy_A-3hsy_B_quality.tsv")));
        // Has to be an assertion: the checks below index the rows directly, including row 0.
        ASSERT_EQ(t.rows.size(), c.rows);
        for (std::size_t i = 0; i < c.confs.size(); ++i) EXPECT_EQ(t.rows[i][0], c.confs[i]);
        EXPECT_EQ(t.rows[0][1], c.energyOfFirst);
        if (!c.top1.empty()) {
            EXPECT_EQ(t.summary.at(5), c.top1);
        }
        if (!c.top100.empty()) {
            EXPECT_EQ(t.summary.at(8), c.top100);
        }
        // Only the "-top 10" case has ten rows. Its classes, 6 + 2 + 2, agree with the "top 10 by
        // energy" line of the full run, and "incorrect" is absent from the map because no row has
        // it.
        if (c.rows == 10) {
            EXPECT_EQ(classCounts(t), (std::map<std::string, int>{{"high", 6}, {"medium", 2}, {"acceptable", 2}}));
        }
    }
}

// The native's ATOM lines with each residue renumbered: key(resSeq, iCode)
// gives the new columns 23-27, or "" to leave the residue out.
template <typename Key>
std::string renumbered(const std::string& text, Key key) {
    // Lines that do not start with ATOM are copied as they are, and each line is written back with
    // a line break.
    std::string out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("ATOM", 0) == 0) {
            // Offsets 22 to 25 hold the residue number and offset 26 the insertion code. The key
            // must be exactly five characters long, since a shorter or longer one would move the
            // coordinates out of their fixed columns.
            const std::string columns = key(std::stoi(line.substr(22, 4)), line[26]);
            if (columns.empty()) continue;
            line.replace(22, 5, columns);
        }
        out += line + "\n";
    }
    return out;
}

// Right-aligns the number in four columns and adds the code: 47 with a blank code gives "  47 ".
// The five-character width holds for numbers from -999 to 9999.
std::string keyOf(int seq, char iCode) {
    char key[16];
    std::snprintf(key, sizeof key, "%4d%c", seq, iCode);
    return key;
}

// A native renumbered by an offset, with insertion codes, or without a loop
// (then also renumbered) gives the whole table of the original numbering.
TEST(QualityRun, RenumberedNativeGivesTheTableOfTheOriginalNumbering) {
    const std::string original = readFile(native);
    auto same = [](int seq, char iCode) { return keyOf(seq, iCode); };
    auto offset = [](int seq, char iCode) { return keyOf(seq + 100, iCode); };
    // Residues 50 to 59 become 49A to 49J, and the rest move down by one from 60 on.
    auto insertions = [](int seq, char iCode) {
        // The letter counts up from the start of the block: 50 gives 'A' + 0 = 49A and 59 gives
        // 'A' + 9 = 49J. Residue 49 itself keeps its own code.
        if (seq >= 50 && seq < 60) return keyOf(49, char('A' + (seq - 50)));
        // Moving 60 to 59 creates no duplicate, because the residues 50 to 59 have all become
        // insertions after 49.
        return keyOf(seq >= 60 ? seq - 1 : seq, iCode);
    };
    // The empty string tells renumbered to drop the residue's atoms. Five residues go, which turns
    // the native's 376 into the 371 expected below.
    auto noLoop = [](int seq, char iCode) { return seq >= 201 && seq <= 205 ? std::string() : keyOf(seq, iCode); };
    auto noLoopRenumbered = [](int seq, char iCode) {
        if (seq >= 201 && seq <= 205) return std::string();
        // The two offsets differ by five and so close the gap: 200 becomes 197 and 206 becomes
        // 198. The numbers alone then no longer show where the loop is missing.
        return keyOf(seq < 201 ? seq - 3 : seq - 8, iCode);
    };
    // Each run in its own folder, the native named alike, so the tables can match byte for byte.
    auto tableWith = [&](const std::string& nativeText) {
        // The table's header repeats the native's path as given. Passing the relative name
        // "native.pdb", resolved in the run's own folder, keeps the temporary path out of the text
        // that is compared.
        TempDir dir;
        test::writeFile(dir.file("native.pdb"), nativeText);
        const test::RunResult r =
            runOstrel(dir.str(), scoredArgs(dir.str(), {"-energy", "11", "-native", "native.pdb"}));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        return readFile(dir.file("3hsy_A-3hsy_B_quality.tsv"));
    };
    // Shows that rewriting with unchanged keys gives back the identical text, so any difference in
    // the later tables comes from the new numbers and not from the rewriting.
    ASSERT_EQ(renumbered(original, same), original);
    const std::string expected = tableWith(original);
    EXPECT_EQ(tableWith(renumbered(original, offset)), expected);
    EXPECT_EQ(tableWith(renumbered(original, insertions)), expected);
    const std::string withoutLoop = tableWith(renumbered(original, noLoop));
    EXPECT_NE(withoutLoop.find("# aligned residues: 371 (ligand chain B, 376 residues; native chain B, 371 "
                               "residues), 0 mismatched\n"),
              std::string::npos);
    // Without this the last comparison would prove little: leaving out the loop must really change
    // the table before two loopless natives can be said to agree.
    EXPECT_NE(withoutLoop, expected);
    EXPECT_EQ(tableWith(renumbered(original, noLoopRenumbered)), withoutLoop);
}

TEST(QualityRun, NativeThatCannotBeUsedStopsBeforeAnyOutput) {
    // Holds the native files, while each run writes to a folder of its own. An empty listing of
    // that folder then shows that nothing was written before the refusal.
    TempDir out;
    const std::string twoBackbone = out.file("two.pdb");
    // Three atoms of one residue, of which only N and CA belong to the backbone. CB does not
    // count, so the total is 2, one below the minimum of 3.
    test::writeFile(twoBackbone, test::atomLine(1, " N  ", "ALA", 'B', "  47 ", 1, 2, 3) +
                                     test::atomLine(2, " CA ", "ALA", 'B', "  47 ", 2, 2, 3) +
                                     test::atomLine(3, " CB ", "ALA", 'B', "  47 ", 2, 3, 3));
    struct Case {
        std::string nativeFile;
        std::string err;
    };
    const Case cases[] = {
        {out.file("none.pdb"), "No such file : " + out.file("none.pdb") + "\n"},
        {twoBackbone, twoBackbone + ": 2 backbone atoms (N, CA, C, O) match the ligand's by atom name in aligned "
                                    "residues; at least 3 are needed\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nativeFile);
        TempDir result;
        const test::RunResult r = runOstrel(result.str(), scoredArgs(result.str(), {"-native", c.nativeFile}));
        EXPECT_EQ(r.status, 1);
        // The line ends without " done": the run had announced the pair and then stopped.
        EXPECT_EQ(r.out, banner + "\n");
        EXPECT_EQ(r.err, c.err);
        EXPECT_TRUE(test::listDir(result.str()).empty());
    }
}

TEST(QualityRun, RefusesToWriteTheTableOverAnInput) {
    TempDir out;
    // This is the name the run gives its own quality table, so input and output are the same path
    // once the native is copied there.
    const std::string table = out.file("3hsy_A-3hsy_B_quality.tsv");
    test::writeFile(table, readFile(native));
    const test::RunResult r = runOstrel(out.str(), scoredArgs(out.str(), {"-native", table}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Refusing to write the quality table to " + table + ": it is the input file " + table + "\n");
    // The refusal has to come before the file is opened for writing; otherwise the input would
    // already be cut short even though the exit status is 1.
    EXPECT_EQ(readFile(table), readFile(native));
}

// A native path holding markup characters: the report page shows it as text,
// in its quality section and its command line alike.
TEST(QualityRun, ANativePathWithMarkupCharactersIsEscapedInTheReport) {
    TempDir out;
    // The three characters are legal in a Linux file name, and each has a special meaning in HTML.
    const std::string folder = out.file("n<&>");
    test::fs::create_directories(folder);
    const std::string path = folder + "/native.pdb";
    test::writeFile(path, readFile(native));
    const test::RunResult r = runOstrel(out.str(), scoredArgs(out.str(), {"-native", path}));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string page = readFile(out.file("3hsy_A-3hsy_B_report.html"));
    EXPECT_EQ(page.find("<&>"), std::string::npos);
    // out.file is used here only to build the expected text with the temporary folder in front; no
    // file with the escaped name exists.
    EXPECT_NE(page.find("Native ligand " + out.file("n&lt;&amp;&gt;/native.pdb") + ": 2981 of 2981"),
              std::string::npos);
    // The quality section and the command line each show the path, so at least two escaped copies
    // are needed; one alone would mean that one of the places left it out or wrote it differently.
    EXPECT_GE(test::occurrences(page, "n&lt;&amp;&gt;"), 2u);
}

}  // namespace
}  // namespace ostrel
