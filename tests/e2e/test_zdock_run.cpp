// Runs on ZDOCK's output of 1CGI: the interface table of its first 200 poses
// against a golden table and a brute-force computation of its own, slot 0 never
// written, energies from the scores, the models' lines, the header names,
// refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

#include "test_util.h"
#include "test_zdock.h"

namespace ostrel {
namespace {

using test::linesOf;
using test::readFile;
using test::runOstrel;
using test::tabFields;
using test::TempDir;

// Two tests lean on this table: one compares whole runs of 200 poses with it, the other takes a
// shorter run's table as its opening part. Its rows must therefore stay in pose order.
const std::string golden = OSTREL_TESTS_DIR "/e2e/zdock_1CGI_interface_1-200.tsv";

// The shared options come first and extra is appended, so a test adds only what it is about. file
// can be replaced to run a cut or broken ZDOCK file against the same two structures.
std::vector<std::string> zdockArgs(const std::string& out, std::vector<std::string> extra,
                                   const std::string& file = test::zdockFile) {
    std::vector<std::string> args = {"-zdock",   file,   "-pdbDir",  test::zdockDir, "-rec",
                                     "1CGI_r_u", "-lig", "1CGI_l_u", "-o",           out};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// The first line where two texts differ, with both versions.
::testing::AssertionResult sameLines(const std::string& got, const std::string& want) {
    const std::vector<std::string> a = linesOf(got), b = linesOf(want);
    // Runs to the longer text's length, so a table that stops early is reported at its first
    // missing line as "(end)" instead of passing as a prefix.
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const std::string x = i < a.size() ? a[i] : "(end)", y = i < b.size() ? b[i] : "(end)";
        if (x != y)
            return ::testing::AssertionFailure() << "line " << i + 1 << ": got \"" << x << "\", want \"" << y << "\"";
    }
    // Catches what the pass over lines cannot show, such as a last line without its newline, so
    // success means the two texts are identical byte for byte.
    if (got != want) return ::testing::AssertionFailure() << "line ends differ";
    return ::testing::AssertionSuccess();
}

// A structure read straight from its ATOM lines: residues as runs of one key
// (columns 22-27), each with its table columns and its atoms.
struct Residue {
    // A blank chain or insertion code is an empty field between tabs, so ASN 11 with neither reads
    // "\tASN\t11\t".
    std::string columns;  // chain, resName, resSeq, iCode, tab-separated as the table has them
    std::vector<std::array<float, 3>> atoms;
};

// Strips spaces only. An all-blank field has no first character to find and must return early,
// since substr would throw on npos; " 11 " has a = 1 and b = 2, hence the length 2.
std::string trim(const std::string& s) {
    const std::size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Residues keep file order, which the first-partner rule and the row order both depend on. Only
// ATOM records count; HETATM lines are passed over.
std::vector<Residue> readResidues(const std::string& path) {
    std::vector<Residue> residues;
    std::ifstream in(path);
    std::string key;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("ATOM  ", 0) != 0) continue;
        // A new residue starts when chain, number or insertion code differs from the line before,
        // so a key that comes back later in the file makes a second entry. The empty check gives
        // back() below an element to work on.
        if (residues.empty() || line.substr(21, 6) != key) {
            key = line.substr(21, 6);
            const std::string chain = trim(line.substr(21, 1)), icode = trim(line.substr(26, 1));
            residues.push_back(
                {chain + "\t" + trim(line.substr(17, 3)) + "\t" + trim(line.substr(22, 4)) + "\t" + icode, {}});
        }
        // Coordinates are cut by column, as neighbouring PDB fields may touch without a space.
        // They are read as floats so that the 10 Å comparison is made in the precision the rule
        // names.
        residues.back().atoms.push_back({std::strtof(line.substr(30, 8).c_str(), nullptr),
                                         std::strtof(line.substr(38, 8).c_str(), nullptr),
                                         std::strtof(line.substr(46, 8).c_str(), nullptr)});
    }
    return residues;
}

// The interface rows of one pose by the rule itself: a receptor residue is listed
// when one of its atoms lies within 10 Å (single precision, sqrt((dx² + dy²) +
// dz²)) of a ligand atom; its first partner is, for its first such atom, the
// first ligand residue with an atom that close. Ligand rows, then receptor rows.
std::string bruteForceRows(std::int32_t conf, const std::vector<Residue>& rec, const std::vector<Residue>& lig) {
    // Several receptor residues can share one first partner. The set keeps that ligand residue
    // once and in file order, while recListed is in order already because the outer loop runs
    // through rec.
    std::set<std::size_t> ligListed;
    std::vector<std::size_t> recListed;
    for (std::size_t r = 0; r < rec.size(); ++r) {
        bool found = false;
        for (const auto& a : rec[r].atoms) {
            // The test of found ends the ligand scan at the first partner, since the break below
            // leaves only the loop over that residue's atoms. If a receptor atom is near ligand
            // residues 4 and 7, only 4 is recorded, and 7 is listed only if another receptor
            // residue meets it first.
            for (std::size_t l = 0; l < lig.size() && !found; ++l) {
                for (const auto& b : lig[l].atoms) {
                    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
                    // The limit is inclusive, so exactly 10.0 counts. The order of the additions
                    // is part of the rule: in single precision another grouping can round
                    // differently and move a borderline pair across the limit.
                    if (std::sqrt((dx * dx + dy * dy) + dz * dz) <= 10.0f) {
                        found = true;
                        ligListed.insert(l);
                        break;
                    }
                }
            }
            // Later atoms of this receptor residue are not tried once one has a partner; otherwise
            // they could add further ligand residues to the list.
            if (found) break;
        }
        if (found) recListed.push_back(r);
    }
    std::string rows;
    for (const std::size_t l : ligListed) rows += std::to_string(conf) + "\tlig\t" + lig[l].columns + "\n";
    for (const std::size_t r : recListed) rows += std::to_string(conf) + "\trec\t" + rec[r].columns + "\n";
    return rows;
}

// The check has two links: the program's output equals the golden table, then the golden table
// equals the brute-force one. A failure in the first points at the run, a failure in the second at
// the stored table.
TEST(ZdockRun, FirstTwoHundredPosesMatchTheGoldenTableAndTheRuleItself) {
    const std::string expected = readFile(golden);
    ASSERT_FALSE(expected.empty()) << golden;
    // One thread and four must give the same bytes, so the order of the rows may not depend on
    // which thread finishes first.
    for (const char* threads : {"1", "4"}) {
        SCOPED_TRACE(threads);
        TempDir out;
        const test::RunResult r =
            runOstrel(out.str(), zdockArgs(out.str(), {"-format", "table", "-range", "1-200", "-p", threads}));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "Computing 1CGI_r_u and 1CGI_l_u ... done\n");
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(sameLines(readFile(out.file("1CGI_r_u-1CGI_l_u_interface.tsv")), expected));
    }

    // The golden table, worked out from the structures' lines and ZDOCK's placement alone.
    const test::Zdock1CGI z;
    const std::vector<Residue> rec = readResidues(std::string(test::zdockDir) + "/1CGI_r_u.pdb");
    const std::vector<Residue> ligRead = readResidues(std::string(test::zdockDir) + "/1CGI_l_u.pdb");
    std::string table = "conf\tside\tchain\tresName\tresSeq\tiCode\n";
    for (std::int32_t pose = 1; pose <= 200; ++pose) {
        // Each pose starts from a fresh copy of the ligand as read. Placing the previous pose's
        // atoms again would pile one movement on another.
        std::vector<Residue> lig = ligRead;
        for (Residue& res : lig) {
            for (auto& a : res.atoms) a = test::placedByHand(z.poses, pose, a[0], a[1], a[2]);
        }
        table += bruteForceRows(pose, rec, lig);
    }
    // Here the golden table stands as "got" and the computed one as "want", so a message from this
    // line speaks of the stored file and not of the program.
    EXPECT_TRUE(sameLines(expected, table));
}

// A file of ZDOCK's first 12 poses: every pose gets its files, slot 0 none, and
// the placed ligand is the last pose's.
TEST(ZdockRun, EveryPoseAndNoSlotZero) {
    TempDir in, out;
    const std::vector<std::string> all = linesOf(readFile(test::zdockFile));
    std::string head;
    for (std::size_t i = 0; i < 4 + 12; ++i) head += all[i] + "\n";
    test::writeFile(in.file("z.out"), head);
    const test::RunResult r =
        runOstrel(out.str(), zdockArgs(out.str(), {"-format", "both", "-outputPDB", out.str()}, in.file("z.out")));
    ASSERT_EQ(r.status, 0) << r.err;
    // The full list of files is compared, so a file for slot 0 would fail the test as surely as a
    // missing one: the placed ligand, the table and 12 times 2 text files make 26.
    std::vector<std::string> want = {"1CGI_l_u.pdb", "1CGI_r_u-1CGI_l_u_interface.tsv"};
    for (int n = 1; n <= 12; ++n) {
        for (const char* side : {"lig", "rec"}) {
            want.push_back("1CGI_r_u-1CGI_l_u_" + std::string(side) + "_" + std::to_string(n) + "_dockinter.txt");
        }
    }
    // Counting order is not name order: "_10_" sorts before "_1_" because '0' comes before '_'.
    std::sort(want.begin(), want.end());
    EXPECT_EQ(test::listDir(out.str()), want);
    const std::string table = readFile(out.file("1CGI_r_u-1CGI_l_u_interface.tsv"));
    // The inner find stops at the header's newline and the outer one at the first row's, so this
    // is the first two lines. The first row belonging to pose 1 shows that no pose 0 comes ahead
    // of it.
    EXPECT_EQ(table.substr(0, table.find('\n', table.find('\n') + 1) + 1),
              "conf\tside\tchain\tresName\tresSeq\tiCode\n1\tlig\t\tASN\t11\t\n");
    // The golden table covers poses 1 to 200 in order, so the table of the first 12 must be
    // exactly its beginning.
    EXPECT_EQ(table, readFile(golden).substr(0, table.size()));

    // The placed ligand of pose 12, at three decimals.
    const test::Zdock1CGI z;
    const std::vector<Residue> placed = readResidues(out.file("1CGI_l_u.pdb"));
    // The expected atoms come as one flat list for the whole ligand, so the counter a below runs
    // on across residues instead of starting again in each.
    const auto want12 = test::placedByHand(z.poses, z.lig, 12);
    std::size_t a = 0;
    for (const Residue& res : placed) {
        for (const auto& p : res.atoms) {
            // Rounding to three decimals moves a coordinate by at most 0.0005; the extra 0.00001
            // leaves room for single-precision error.
            for (std::size_t k = 0; k < 3; ++k) ASSERT_NEAR(p[k], want12[a][k], 0.00051) << "atom " << a;
            ++a;
        }
    }
    // Without this count, a placed file that had lost its last atoms would pass, as the loop
    // checks only the atoms it finds.
    EXPECT_EQ(a, want12.size());
}

// Energies are minus the scores: the quality table shows them, and -top takes
// the best scores without -energy.
TEST(ZdockRun, ScoresAreTheEnergiesOfQualityAndTop) {
    TempDir out;
    const std::string native = std::string(test::zdockDir) + "/1CGI_l_u.pdb";
    const test::RunResult r =
        runOstrel(out.str(), zdockArgs(out.str(), {"-format", "table", "-top", "5", "-native", native}));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> rows = linesOf(readFile(out.file("1CGI_r_u-1CGI_l_u_quality.tsv")));
    // The column header is searched for because other lines stand before it; the rows are then
    // addressed relative to it, header[1] being the first pose.
    const auto header =
        std::find_if(rows.begin(), rows.end(), [](const std::string& row) { return row.rfind("conf\t", 0) == 0; });
    // Two guards in one pair: the header must not be the very first line, and at least six lines
    // must follow it so that header[6] exists. A header that was not found gives a distance of 0
    // and fails the second.
    ASSERT_LT(std::distance(header, rows.end()), static_cast<std::ptrdiff_t>(rows.size()));
    ASSERT_GT(std::distance(header, rows.end()), 6);
    EXPECT_EQ(header->substr(0, 12), "conf\tenergy\t");
    // Thirteen characters cover the pose, the energy with four decimals and both tabs, so a longer
    // number or another column order would fail too.
    EXPECT_EQ(header[1].substr(0, 13), "1\t-1440.6750\t");
    EXPECT_EQ(header[5].substr(0, 13), "5\t-1396.1460\t");
    // The summary follows straight after the fifth row, which shows that -top 5 kept five poses
    // and no more.
    EXPECT_EQ(header[6], "# conformations: 5");
    const std::string table = readFile(out.file("1CGI_r_u-1CGI_l_u_interface.tsv"));
    // The search starts before the final newline, so it finds the one that ends the last line but
    // one; what follows is the start of the last row, which must be pose 5's.
    EXPECT_EQ(table.substr(table.rfind('\n', table.size() - 2) + 1, 2), "5\t");
}

TEST(ZdockRun, HeaderNamesThatDifferAreSaidOnceAfterTheBanner) {
    TempDir in, out;
    // The structures are the same under other names, so the names in ZDOCK's header no longer
    // agree with -rec and -lig. The other runs here expect no message for 1CGI_r_u against
    // "1CGI_r_u.pdb.ms", so the endings alone are no difference.
    test::fs::copy_file(std::string(test::zdockDir) + "/1CGI_r_u.pdb", in.file("rec.pdb"));
    test::fs::copy_file(std::string(test::zdockDir) + "/1CGI_l_u.pdb", in.file("lig.pdb"));
    const test::RunResult r = runOstrel(out.str(), {"-zdock", test::zdockFile, "-pdbDir", in.str(), "-rec", "rec",
                                                    "-lig", "lig", "-o", out.str(), "-pose", "3"});
    // The mismatch is a notice only: the run succeeds and its normal output is unchanged, with the
    // notices on the error stream.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Computing rec and lig ... done\n");
    EXPECT_EQ(r.err, std::string(test::zdockFile) +
                         ":3: ZDOCK's receptor was \"1CGI_r_u.pdb.ms\", this run's -rec is rec; going on\n" +
                         test::zdockFile +
                         ":4: ZDOCK's ligand was \"1CGI_l_u.pdb.ms\", this run's -lig is lig; going on\n");
    EXPECT_EQ(test::listDir(out.str()).size(), 2u);
}

// Usage errors are found in the options and their fit to the file, failures in the file's own
// content; the two have different exit codes, and both must leave the output directory empty.
TEST(ZdockRun, RefusalsWriteNothing) {
    TempDir in;
    test::writeFile(in.file("bad.out"), "96 1.2\n0 0 0\nr.pdb 1 2 3\nl.pdb 1 2 3\n0 0 0 1 1 1 5\n0 0 0 1 96 1 5\n");
    test::writeFile(in.file("switch.out"), "96 1.2 1\n0 0 0\n0 0 0\nr.pdb 1 2 3\nl.pdb 1 2 3\n0 0 0 1 1 1 5\n");
    // A docking file that really exists, so the refusal can only be about combining the two
    // options.
    test::writeFile(in.file("d.txt"), "header\n1 0 30 1 1 1 1 1\n");
    struct Row {
        std::vector<std::string> extra;
        std::string file;
        int status;
        std::string err;
    } rows[] = {
        {{"-range", "0-5"},
         test::zdockFile,
         exitUsage,
         "Range 0-5 is outside the 54000 poses of the ZDOCK file (1 to 54000)\n"},
        {{"-pose", "54001"},
         test::zdockFile,
         exitUsage,
         "Conformation 54001 is outside the 54000 poses of the ZDOCK file (1 to 54000)\n"},
        {{"-energy", "7"},
         test::zdockFile,
         exitUsage,
         "Option -energy does not go with -zdock: the energy is minus ZDOCK's score\n"},
        {{"-dockingFile", in.file("d.txt")},
         test::zdockFile,
         exitUsage,
         "Options -dockingFile and -zdock cannot be combined\n"},
        {{},
         in.file("bad.out"),
         exitFailure,
         in.file("bad.out") + ":3: ZDOCK's receptor was \"r.pdb\", this run's -rec is 1CGI_r_u; going on\n" +
             in.file("bad.out") + ":4: ZDOCK's ligand was \"l.pdb\", this run's -lig is 1CGI_l_u; going on\n" +
             in.file("bad.out") + ":6: grid index 96 in field 5 is outside 0 to 95\n"},
        {{},
         in.file("switch.out"),
         exitFailure,
         in.file("switch.out") + ":1: switch 1 (receptor and ligand exchanged) is not read: its placement is not yet "
                                 "checked against ZDOCK's models\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.err);
        // A new directory for each row, so that the empty listing speaks for that row's run alone.
        TempDir out;
        const test::RunResult r = runOstrel(out.str(), zdockArgs(out.str(), row.extra, row.file));
        EXPECT_EQ(r.status, row.status);
        EXPECT_EQ(r.err, row.err);
        EXPECT_TRUE(test::listDir(out.str()).empty());
    }
}

// The README's command, run as it stands from the project's top directory: the
// summary it shows, and ZDOCK's own ranking it states.
TEST(ZdockRun, ReadmeExampleIsWhatTheRunWrites) {
    // The README's paths are relative to the project's top, so the run below is started there;
    // only its -o differs from the command shown, to keep the results out of the source tree.
    const std::string top = OSTREL_EXAMPLES "/..";
    const std::string readme = readFile(top + "/README.md");
    auto block = [&](const std::string& after) { return test::codeBlockAfter(readme, after); };
    ASSERT_EQ(
        block("`examples/zdock/` holds a real run"),
        "mkdir -p out/zdock\n"
        "Ostrel -zdock examples/zdock/1CGI.zd3.0.2.fg.fixed.out -pdbDir examples/zdock -rec 1CGI_r_u -lig 1CGI_l_u \\\n"
        "    -o out/zdock -format table -native examples/zdock/1CGI_l_u.pdb -p 8\n");
    const std::string summary = block("The quality table ends:");
    std::string prose = readme;
    // The README wraps its lines, so the sentence is looked for with newlines turned into spaces.
    // This is done on a copy because block needs the line breaks of the original.
    std::replace(prose.begin(), prose.end(), '\n', ' ');
    ASSERT_NE(prose.find("none of its top 5 poses is acceptable or better (nor of its top 10); the first acceptable "
                         "pose is number 19, the first medium one 95, the first high one 574."),
              std::string::npos);

    TempDir out;
    // This list repeats by hand the command compared above; if the README's command changes, both
    // have to follow.
    const test::RunResult r = runOstrel(top, {"-zdock", "examples/zdock/1CGI.zd3.0.2.fg.fixed.out", "-pdbDir",
                                              "examples/zdock", "-rec", "1CGI_r_u", "-lig", "1CGI_l_u", "-o", out.str(),
                                              "-format", "table", "-native", "examples/zdock/1CGI_l_u.pdb", "-p", "8"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // With -native the run adds the quality table, the funnel and the page to the interface table.
    EXPECT_EQ(test::listDir(out.str()),
              (std::vector<std::string>{"1CGI_r_u-1CGI_l_u_funnel.svg", "1CGI_r_u-1CGI_l_u_interface.tsv",
                                        "1CGI_r_u-1CGI_l_u_quality.tsv", "1CGI_r_u-1CGI_l_u_report.html"}));
    // ZDOCK's poses are numbered from 1: the page counts poses, not docking-file slots.
    const std::string page = readFile(out.file("1CGI_r_u-1CGI_l_u_report.html"));
    EXPECT_NE(page.find("<td>poses in ZDOCK&#39;s output</td><td class=\"n\">54000</td>"), std::string::npos);
    EXPECT_EQ(page.find("slots of the docking file"), std::string::npos);
    const std::string table = readFile(out.file("1CGI_r_u-1CGI_l_u_quality.tsv"));
    // The subtraction below is unsigned, so a table shorter than the summary would wrap round to a
    // huge position; the guard stops the test first.
    ASSERT_GE(table.size(), summary.size());
    EXPECT_EQ(table.substr(table.size() - summary.size()), summary);

    // Rows in pose order are ZDOCK's ranking.
    int acceptableInTop5 = 0;
    // emplace leaves an existing key alone, so with rows in pose order each class keeps the lowest
    // pose number that reached it.
    std::map<std::string, int> first;
    std::size_t capriColumn = 0;
    for (const std::string& line : linesOf(table)) {
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> fields = tabFields(line);
        if (line[0] == 'c') {
            // The column is found by name, so columns added before it do no harm. If there is no
            // "capri", find gives the header's length and the range check on the next row fails.
            capriColumn = static_cast<std::size_t>(std::find(fields.begin(), fields.end(), "capri") - fields.begin());
            continue;
        }
        ASSERT_LT(capriColumn, fields.size());
        const int pose = std::atoi(line.c_str());
        const std::string capri = fields[capriColumn];
        if (pose <= 5 && capri != "incorrect") ++acceptableInTop5;
        // Every class but "incorrect" counts here, so a pose is entered both under this joint key
        // and under its own class: the first medium pose, 95, would also have claimed the joint
        // key had 19 not done so.
        if (capri != "incorrect") first.emplace("acceptable or better", pose);
        first.emplace(capri, pose);
    }
    EXPECT_EQ(acceptableInTop5, 0);
    // Looking up a class that never occurred gives 0, which fails the comparison and needs no
    // check of its own.
    EXPECT_EQ(first["acceptable or better"], 19);
    EXPECT_EQ(first["medium"], 95);
    EXPECT_EQ(first["high"], 574);
}

// The README's clustering of the 1,000 best poses, run as its commands stand:
// the top 1, 5 and 10 by score (the energy) and by cluster.
TEST(ZdockRun, ReadmeClusterFigureIsWhatTheRunWrites) {
    const std::string top = OSTREL_EXAMPLES "/..";
    const std::string readme = readFile(top + "/README.md");
    const std::size_t start = readme.find("**By cluster**: clustering the 1,000 best poses");
    ASSERT_NE(start, std::string::npos);
    // Returns the text of the next fenced block after at, together with the position just past its
    // closing fence, so that a second call can go on from there. Skipping to the end of the
    // opening line drops any language tag.
    auto blockAt = [&](std::size_t at) {
        const std::size_t from = readme.find('\n', readme.find("```", at)) + 1;
        return std::make_pair(readme.substr(from, readme.find("```\n", from) - from), readme.find("```\n", from) + 4);
    };
    const auto [commands, next] = blockAt(start);
    // The commands are built from one pattern with the method filled in, so the README's two may
    // differ only in the method and its output directory.
    std::string expected = "mkdir -p out/zdock-fcc out/zdock-rmsd\n";
    for (const char* m : {"fcc", "rmsd"}) {
        expected += std::string(
                        "Ostrel -zdock examples/zdock/1CGI.zd3.0.2.fg.fixed.out -pdbDir examples/zdock -rec "
                        "1CGI_r_u -lig 1CGI_l_u \\\n    -o out/zdock-") +
                    m + " -format table -native examples/zdock/1CGI_l_u.pdb -top 1000 -cluster " + m + "\n";
    }
    ASSERT_EQ(commands, expected);
    // The second block is the transcript: each grep command followed by the lines it prints.
    std::string shown = blockAt(next).first;

    std::string got;
    for (const char* m : {"fcc", "rmsd"}) {
        SCOPED_TRACE(m);
        TempDir out;
        const test::RunResult r =
            runOstrel(top, {"-zdock", "examples/zdock/1CGI.zd3.0.2.fg.fixed.out", "-pdbDir", "examples/zdock", "-rec",
                            "1CGI_r_u", "-lig", "1CGI_l_u", "-o", out.str(), "-format", "table", "-native",
                            "examples/zdock/1CGI_l_u.pdb", "-top", "1000", "-cluster", m});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const bool fcc = std::string(m) == "fcc";
        // The grep command is added as text and not run; the loop below picks the lines instead.
        // The two patterns differ: fcc's also takes the lines by energy, rmsd's only those by
        // cluster, so the energy figures appear once.
        got += fcc ? "$ grep -E '^# (top (1|5|10)|first rank) ' out/zdock-fcc/1CGI_r_u-1CGI_l_u_quality.tsv\n"
                   : "$ grep -E '^# (top (1|5|10) cluster|first rank by cluster)' "
                     "out/zdock-rmsd/1CGI_r_u-1CGI_l_u_quality.tsv\n";
        for (const std::string& line : linesOf(readFile(out.file("1CGI_r_u-1CGI_l_u_quality.tsv")))) {
            // rfind with position 0 is a test for a prefix, standing in for the pattern's ^.
            bool wanted = line.rfind(fcc ? "# first rank " : "# first rank by cluster", 0) == 0;
            for (const char* rank : {"1", "5", "10"}) {
                // The space after the number matters: "# top 1 " does not match "# top 10 by
                // energy", which "# top 1" would.
                wanted = wanted || line.rfind(std::string("# top ") + rank + (fcc ? " " : " cluster"), 0) == 0;
            }
            if (wanted) got += line + "\n";
        }
        const std::vector<std::string> clusters = linesOf(readFile(out.file("1CGI_r_u-1CGI_l_u_clusters.tsv")));
        EXPECT_NE(std::find(clusters.begin(), clusters.end(),
                            "# energy column: none (the energies are minus the ZDOCK scores)"),
                  clusters.end());
    }
    EXPECT_EQ(got, shown);
    // What the prose says of it.
    EXPECT_NE(got.find("# top 5 by energy: 0 of 5 acceptable or better"), std::string::npos);
    // The two methods offer different models: fcc a cluster's best member, rmsd its centre. The
    // wording of the lines differs accordingly.
    EXPECT_NE(
        got.find("# top 5 clusters (fcc, ranked by the best member's energy): 1 of 5 models acceptable or better"),
        std::string::npos);
    EXPECT_NE(got.find("# top 5 clusters (rmsd, ranked by size): 1 of 5 centres acceptable or better"),
              std::string::npos);
}

// Energies named for what they are: the tables, the models, and chunks merged
// as one run.
TEST(ZdockRun, EnergiesAreNamedMinusTheScores) {
    TempDir a, b, merged, whole, models;
    const std::string note = "# energy column: none (the energies are minus the ZDOCK scores)";
    // Poses 1 to 200 are run once whole and once as two chunks that meet without gap or overlap,
    // which the comparison after the merge needs.
    for (const auto& [dir, range] :
         {std::pair<const TempDir*, const char*>{&a, "1-100"}, {&b, "101-200"}, {&whole, "1-200"}}) {
        ASSERT_EQ(
            runOstrel(dir->str(), zdockArgs(dir->str(), {"-format", "table", "-range", range, "-propensity"})).status,
            0);
    }
    const std::vector<std::string> head = linesOf(readFile(whole.file("1CGI_r_u-1CGI_l_u_propensity.tsv")));
    ASSERT_GT(head.size(), 4u);
    // The note has a fixed place, the fourth line; the size check above makes sure the line is
    // there to read.
    EXPECT_EQ(head[3], note);
    const test::RunResult m =
        test::runBinary(merged.str(), OSTREL_MERGE_BINARY,
                        {"-pdbDir", test::zdockDir, "-rec", "1CGI_r_u", "-lig", "1CGI_l_u", "-o", merged.str(),
                         a.file("1CGI_r_u-1CGI_l_u_propensity.tsv"), b.file("1CGI_r_u-1CGI_l_u_propensity.tsv")});
    ASSERT_EQ(m.status, 0) << m.err;
    // Compared as a plain truth value, so a difference does not print both files in full.
    EXPECT_TRUE(readFile(merged.file("1CGI_r_u-1CGI_l_u_propensity.tsv")) ==
                readFile(whole.file("1CGI_r_u-1CGI_l_u_propensity.tsv")));

    ASSERT_EQ(
        runOstrel(models.str(), zdockArgs(models.str(), {"-format", "table", "-pose", "2", "-models", models.str()}))
            .status,
        0);
    const std::vector<std::string> model = linesOf(readFile(models.file("1CGI_r_u-1CGI_l_u_2.pdb")));
    ASSERT_GT(model.size(), 2u);
    // The second best pose's score with its sign turned, lying between the first pose's -1440.6750
    // and the fifth's -1396.1460 in the quality test.
    EXPECT_EQ(model[1], "REMARK   energy -1438.0580 (minus the ZDOCK score)");
}

// A model is the receptor as read and the ligand where -outputPDB puts it: only
// columns 31-54 of the ligand's lines change (its blank chain clashes with no
// receptor chain B, so none is renamed).
TEST(ZdockRun, ModelHoldsTheReceptorAsReadAndTheLigandAsPlaced) {
    TempDir out, models, placed;
    const test::RunResult r = runOstrel(out.str(), zdockArgs(out.str(), {"-format", "table", "-pose", "12", "-models",
                                                                         models.str(), "-outputPDB", placed.str()}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "In the models, columns 55-80 of " + std::string(test::zdockDir) + "/1CGI_r_u.pdb and " +
                         test::zdockDir +
                         "/1CGI_l_u.pdb do not read as PDB values (ZDOCK's atom types, say): written as occupancy "
                         "1.00, temperature factor 0.00 and the element of the atom name\n");
    auto atomLines = [](const std::string& path) {
        std::vector<std::string> atoms;
        for (const std::string& line : linesOf(readFile(path))) {
            if (line.rfind("ATOM  ", 0) == 0) atoms.push_back(line);
        }
        return atoms;
    };
    const std::vector<std::string> lig = atomLines(std::string(test::zdockDir) + "/1CGI_l_u.pdb");
    const std::vector<std::string> moved = atomLines(placed.file("1CGI_l_u.pdb"));
    // moved and lig are paired by index further down, so they must hold the same atoms in the same
    // order; the lower bound on the count keeps an empty reading from passing.
    ASSERT_EQ(moved.size(), lig.size());
    ASSERT_GT(lig.size(), 400u);
    // Serials from 1 over both molecules; ZDOCK's columns past 54 become PDB's, the
    // element that of a protein's atom name (its letter in column 14).
    std::string want;
    int serial = 0;
    // Rebuilds one model line by columns: 1-6 as read, the new serial in 7-11, 12-30 as read, the
    // coordinates in 31-54, then occupancy, temperature factor and the element in 78. serial is
    // captured by reference, so the ligand's numbers go on from the receptor's last.
    auto numbered = [&serial](const std::string& line, const std::string& coordinates) {
        char text[16];
        // The field is five wide, so the number wraps to 0 after 99999 instead of pushing the
        // later columns to the right.
        std::snprintf(text, sizeof text, "%5d", ++serial % 100000);
        // The element is taken from column 14, which holds only while column 13 is blank; a
        // four-character name such as HG11 starts in column 13 and would give the wrong letter.
        EXPECT_EQ(line[12], ' ') << line;
        return line.substr(0, 6) + text + line.substr(11, 19) + coordinates + "  1.00  0.00           " + line[13] +
               "\n";
    };
    for (const std::string& line : atomLines(std::string(test::zdockDir) + "/1CGI_r_u.pdb")) {
        want += numbered(line, line.substr(30, 24));
    }
    // TER takes no serial of its own: the ligand's first atom has the number right after the
    // receptor's last.
    want += "TER\n";
    // Everything but the position comes from the ligand as read; the position comes from the
    // -outputPDB file, so the model and that file must agree to the last digit.
    for (std::size_t a = 0; a < lig.size(); ++a) want += numbered(lig[a], moved[a].substr(30, 24));
    want += "TER\nEND\n";

    const std::string model = readFile(models.file("1CGI_r_u-1CGI_l_u_12.pdb"));
    const std::size_t body = model.find("\nATOM  ") + 1;  // the remarks end where the receptor starts
    // Everything before the first atom is compared, so a third remark would fail as well as a
    // changed one.
    EXPECT_EQ(model.substr(0, body), "REMARK   conformation 12\nREMARK   energy -1338.2430 (minus the ZDOCK score)\n");
    EXPECT_TRUE(sameLines(model.substr(body), want));
}

}  // namespace
}  // namespace ostrel
