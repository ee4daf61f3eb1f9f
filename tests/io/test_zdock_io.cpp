/*
 * Feeds literal ZDOCK output to parseZdock and compares the poses, error texts and warnings that
 * come back with expected ones. Texts reach the reader through parseText, which names them z.out,
 * so messages can be compared whole, line number included. Failures arrive as a thrown Error,
 * while doubts that do not stop the reading are collected in a warnings string. The last test
 * calls parseZdock itself, because it sets the number of threads and requires the same result from
 * each.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "io/zdock_io.h"
#include "test_util.h"

namespace ostrel {
namespace {

using test::errorOf;

// The first lines of the bundled 1CGI run.
const std::string header =
    "96\t1.2\n"
    "-0.491487\t1.389943\t2.176593\n"
    "1CGI_r_u.pdb.ms\t23.866\t25.809\t23.110\n"
    "1CGI_l_u.pdb.ms\t45.110\t38.735\t34.207\n";
// A pose line holds three angles, three grid indices and the score. The indices must lie below the
// header's grid size, here 96.
const std::string poses =
    "1.047198\t2.255601\t-1.728131\t74\t93\t90\t1440.675\n"
    "1.256637\t2.261466\t-1.557500\t75\t93\t89\t1438.058\n";

// The default names equal the header's file names without their endings, so tests that leave them
// alone raise no name warning. Without a warnings string the text is only parsed.
ZdockResults parseText(const std::string& text, std::string* warnings = nullptr, const std::string& rec = "1CGI_r_u",
                       const std::string& lig = "1CGI_l_u") {
    LineReader lines = LineReader::fromText(text, "z.out");
    return parseZdock(lines, rec, lig, warnings);
}

TEST(ZdockReader, FourLineHeaderAndPosesAsRead) {
    const ZdockResults z = parseText(header + poses);
    EXPECT_EQ(z.gridSize, 96);
    EXPECT_EQ(z.spacing, 1.2);
    EXPECT_FALSE(z.receptorTurned);
    EXPECT_EQ(z.ligandRotation, (std::array<double, 3>{-0.491487, 1.389943, 2.176593}));
    EXPECT_EQ(z.receptorFile, "1CGI_r_u.pdb.ms");
    EXPECT_EQ(z.receptorCentre, (std::array<double, 3>{23.866, 25.809, 23.110}));
    EXPECT_EQ(z.ligandFile, "1CGI_l_u.pdb.ms");
    EXPECT_EQ(z.ligandCentre, (std::array<double, 3>{45.110, 38.735, 34.207}));
    ASSERT_EQ(z.score.size(), 2u);
    EXPECT_EQ(z.angles[1], (std::array<double, 3>{1.256637, 2.261466, -1.557500}));
    EXPECT_EQ(z.grid[1], (std::array<std::int32_t, 3>{75, 93, 89}));
    EXPECT_EQ(z.score[0], 1440.675f);

    // Conformation 0 is a place that no pose fills: two poses give nbConf 3, and listed marks only
    // 1 and 2. Pose i of the file is therefore conformation i + 1. Energies are the scores with
    // their sign turned, so the highest score becomes the lowest energy.
    const DockingResults dock = zdockDockingResults(z);
    EXPECT_EQ(dock.nbConf, 3);
    EXPECT_EQ(dock.listed, (std::vector<std::uint8_t>{0, 1, 1}));
    EXPECT_EQ(dock.energy, (std::vector<float>{0, -1440.675f, -1438.058f}));
}

// Blanks of any kind between fields, CRLF ends, blank lines among the poses,
// fields after the score, no line end at the end.
TEST(ZdockReader, LayoutVariants) {
    // The first pose also carries a signed index, +48, and the index 95, the largest that a grid
    // of 96 allows. The last pose ends the text without a line end and is still kept.
    const ZdockResults z = parseText(
        "96 1.2\r\n-0.491487  1.389943 2.176593\r\n"
        "dir/1CGI_r_u.pdb 23.866 25.809 23.110\r\n"
        "1CGI_l_u 45.110 38.735 34.207\r\n"
        "\r\n1 2 3 0 95 +48 -12.5 extra 9\r\n   \n"
        "0 0 0 1 1 1 7");
    ASSERT_EQ(z.score.size(), 2u);
    EXPECT_EQ(z.grid[0], (std::array<std::int32_t, 3>{0, 95, 48}));
    EXPECT_EQ(z.score[0], -12.5f);
    EXPECT_EQ(z.score[1], 7.0f);
}

// A third field of 0 on the first line announces one more header line: the receptor's rotation,
// which comes before the ligand's. The substr call drops the first two lines of the usual header,
// so its file lines and the poses are reused behind the longer start.
TEST(ZdockReader, FiveLineHeaderWithSwitchZero) {
    const ZdockResults z = parseText("96 1.2 0\n0.1 0.2 0.3\n-0.491487 1.389943 2.176593\n" +
                                     header.substr(header.find("1CGI_r")) + poses);
    EXPECT_TRUE(z.receptorTurned);
    EXPECT_EQ(z.receptorRotation, (std::array<double, 3>{0.1, 0.2, 0.3}));
    EXPECT_EQ(z.ligandRotation, (std::array<double, 3>{-0.491487, 1.389943, 2.176593}));
    EXPECT_EQ(z.ligandCentre[2], 34.207);
    EXPECT_EQ(z.score.size(), 2u);
}

TEST(ZdockReader, WhatDoesNotReadNamesFileAndLine) {
    const std::string recLine = "r.pdb 1 2 3\n", ligLine = "l.pdb 4 5 6\n", rot = "0 0 0\n";
    const std::string good = "8 1.2\n" + rot + recLine + ligLine;
    // Each text breaks at one place. A header that stops early is reported at the last line that
    // was there, and so is a file without poses, even when blank lines follow. Range and form are
    // told apart: on a grid of 8 the index 8 is outside 0 to 7, 1.0 is not a whole number, and
    // twenty nines, too large for 64 bits, still count as outside the range. The score 1e39 is
    // refused because it must fit a float, although a double could hold it.
    struct Row {
        std::string text;
        const char* message;
    } rows[] = {
        {"", "z.out: the file is empty: no ZDOCK header\n"},
        {"8 1.2\n", "z.out:1: the header ends here, before the three Euler angles of the ligand's initial rotation\n"},
        {"8 1.2\n" + rot + recLine,
         "z.out:3: the header ends here, before the ligand line: its file and three translations\n"},
        {"8\n", "z.out:1: expected the grid size and spacing (and the switch of the five-line form), found 1 field\n"},
        {"8 1.2 0 1\n",
         "z.out:1: expected the grid size and spacing (and the switch of the five-line form), found 4 fields\n"},
        {"8.5 1.2\n", "z.out:1: grid size \"8.5\" is not a whole number of 1 or more\n"},
        {"0 1.2\n", "z.out:1: grid size \"0\" is not a whole number of 1 or more\n"},
        {"8 -1.2\n", "z.out:1: grid spacing \"-1.2\" is not a finite number above 0\n"},
        {"8 nan\n", "z.out:1: grid spacing \"nan\" is not a finite number above 0\n"},
        {"8 1.2 2\n", "z.out:1: switch \"2\" is not 0 or 1\n"},
        {"8 1.2 1\n",
         "z.out:1: switch 1 (receptor and ligand exchanged) is not read: its placement is not yet checked "
         "against ZDOCK's models\n"},
        {"8 1.2\n0 0\n", "z.out:2: expected the three Euler angles of the ligand's initial rotation, found 2 fields\n"},
        {"8 1.2\n0 x 0\n", "z.out:2: angle in field 2 is not a finite number: \"x\"\n"},
        {"8 1.2 0\n0 0 inf\n", "z.out:2: angle in field 3 is not a finite number: \"inf\"\n"},
        {"8 1.2\n" + rot + "r.pdb 1 2\n",
         "z.out:3: expected the receptor line: its file and three translations, found 3 fields\n"},
        {"8 1.2\n" + rot + recLine + "l.pdb 4 5 1e999\n",
         "z.out:4: translation in field 3 is not a finite number: \"1e999\"\n"},
        {good, "z.out:4: no pose lines after the header\n"},
        {good + "\n  \n", "z.out:4: no pose lines after the header\n"},
        {good + "0 0 0 1 1 1\n", "z.out:5: expected 7 fields (three angles, three grid indices, the score), found 6\n"},
        {good + "0 0 0 1 1 1 5\n0 0 zero 1 1 1 5\n", "z.out:6: angle in field 3 is not a finite number: \"zero\"\n"},
        {good + "0 0 0 1 1.0 1 5\n", "z.out:5: grid index in field 5 is not a whole number: \"1.0\"\n"},
        {good + "0 0 0 1 1 8 5\n", "z.out:5: grid index 8 in field 6 is outside 0 to 7\n"},
        {good + "0 0 0 -1 1 1 5\n", "z.out:5: grid index -1 in field 4 is outside 0 to 7\n"},
        {good + "0 0 0 99999999999999999999 1 1 5\n",
         "z.out:5: grid index 99999999999999999999 in field 4 is outside 0 to 7\n"},
        {good + "0 0 0 1 1 1 -nan\n", "z.out:5: score in field 7 is not a finite number: \"-nan\"\n"},
        {good + "0 0 0 1 1 1 1e39\n", "z.out:5: score in field 7 is not a finite number: \"1e39\"\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // errorOf hands back the Error that the parsing throws, so the message and the exit status
        // can both be compared.
        const Error e = errorOf([&] { parseText(row.text, nullptr, "r", "l"); });
        EXPECT_EQ(e.message, row.message);
        EXPECT_EQ(e.status, exitFailure);
    }
    // Here the reader opens the path itself. A file that cannot be found has no line to point to,
    // so the message carries the path alone.
    EXPECT_EQ(errorOf([] { getZdockPoses("/nonexistent/z.out", "r", "l"); }).message,
              "No such file : /nonexistent/z.out\n");
}

// The header's file names against -rec and -lig: without directory and ending
// they match; otherwise one line each, once.
TEST(ZdockReader, HeaderNamesThatDifferAreSaidOnce) {
    // The receptor and the ligand are each compared with their own header line. Swapped names
    // therefore give two warnings, although both names occur in the header. The names must agree
    // whole: 1CGI_r does not match 1CGI_r_u.
    struct Row {
        std::string rec, lig;
        std::string warnings;
    } rows[] = {
        {"1CGI_r_u", "1CGI_l_u", ""},
        {"1CGI_r", "1CGI_l_u",
         "z.out:3: ZDOCK's receptor was \"1CGI_r_u.pdb.ms\", this run's -rec is 1CGI_r; going on\n"},
        {"r", "l",
         "z.out:3: ZDOCK's receptor was \"1CGI_r_u.pdb.ms\", this run's -rec is r; going on\n"
         "z.out:4: ZDOCK's ligand was \"1CGI_l_u.pdb.ms\", this run's -lig is l; going on\n"},
        {"1CGI_l_u", "1CGI_r_u",
         "z.out:3: ZDOCK's receptor was \"1CGI_r_u.pdb.ms\", this run's -rec is 1CGI_l_u; going on\n"
         "z.out:4: ZDOCK's ligand was \"1CGI_l_u.pdb.ms\", this run's -lig is 1CGI_r_u; going on\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rec);
        std::string warnings;
        parseText(header + poses, &warnings, row.rec, row.lig);
        EXPECT_EQ(warnings, row.warnings);
    }
    std::string warnings;
    // The header says /data/run/A.ms and ../B, which become A and B. The dots of the parent
    // directory must not be taken for the start of an ending.
    parseText("8 1\n0 0 0\n/data/run/A.ms 0 0 0\n../B 0 0 0\n1 1 1 1 1 1 1\n", &warnings, "A", "B");
    EXPECT_EQ(warnings, "");
}

// A copy cut inside the score still reads as a pose ("1285.883" as "12"): said, not refused.
TEST(ZdockReader, ALastLineWithoutItsEndIsSaid) {
    const std::string head = "8 1\n0 0 0\nA 0 0 0\nB 0 0 0\n1 1 1 1 1 1 1285.883\n";
    std::string warnings;
    EXPECT_EQ(parseText(head + "2 2 2 2 2 2 12", &warnings, "A", "B").score.back(), 12.0f);
    EXPECT_EQ(warnings, "z.out:6: the last line has no line end; the file may be cut\n");
    warnings.clear();
    // A carriage return alone does not count as a line end: a CRLF file cut between its two
    // characters is warned of too.
    parseText(head + "2 2 2 2 2 2 12\r", &warnings, "A", "B");
    EXPECT_EQ(warnings, "z.out:6: the last line has no line end; the file may be cut\n");
    warnings.clear();
    parseText(head + "2 2 2 2 2 2 12\r\n", &warnings, "A", "B");
    EXPECT_EQ(warnings, "");
}

// 12,000 pose lines (some 500 KiB: threads share them) read by 1, 2, 3 and 8
// threads: the same poses, or the same first failure and its line, the last
// line and a cut last line included.
TEST(ZdockReader, PiecesReadSideBySideGiveOneReadingsResult) {
    // Values change from pose to pose so that pieces joined in the wrong order would show. The
    // indices n % 96 and 95 - n % 96 stay within 0 to 95, which keeps each pose valid.
    std::string clean = header;
    for (int n = 0; n < 12000; ++n) {
        clean += std::to_string(n % 628) + ".01\t2.25\t-1.7\t" + std::to_string(n % 96) + "\t93\t" +
                 std::to_string(95 - n % 96) + "\t" + std::to_string(1440 - n % 1000) + ".675\n";
        // Blank lines follow poses 0, 4001 and 8002, so a line number cannot be worked out from
        // the count of poses alone.
        if (n % 4001 == 0) clean += "\n";
    }
    // The test means little if the text is too short to be shared out, so it stops here should the
    // text ever shrink to 256 KiB or less.
    ASSERT_GT(clean.size(), std::size_t{256} << 10);
    const int total = static_cast<int>(std::count(clean.begin(), clean.end(), '\n'));
    // The search starts at the character before the final line end, so it finds the line end that
    // closes the line before. One past that is where the last line starts.
    const std::size_t lastLine = clean.rfind('\n', clean.size() - 2) + 1;
    const std::string withLast = clean.substr(0, lastLine);  // all but the last line
    const auto at = [](int line) { return "z.out:" + std::to_string(line) + ": "; };
    const std::size_t line9000 = [&] {
        std::size_t i = 0;
        for (int n = 1; n < 9000; ++n) i = clean.find('\n', i) + 1;
        return i;
    }();
    std::string twoFailures = withLast + "0 0 0 1 1 1\n";
    twoFailures.replace(line9000, twoFailures.find('\t', line9000) - line9000, "x");
    // Texts built on withLast replace the last line, so their failure is at line total. Those
    // built on clean add a line, so theirs is at total + 1. The text without its final line end
    // expects no error, only a warning.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {clean, ""},
        {clean.substr(0, clean.size() - 1), ""},
        {clean + "\n\n", ""},
        {withLast + "0 0 0 1 1 96 5\n", at(total) + "grid index 96 in field 6 is outside 0 to 95"},
        {withLast + "0 0 0 1 1 1",
         at(total) + "expected 7 fields (three angles, three grid indices, the score), found 6"},
        {clean + "0 0 0 1 1 1 nan", at(total + 1) + "score in field 7 is not a finite number: \"nan\""},
        {twoFailures, at(9000) + "angle in field 1 is not a finite number: \"x\""},
    };
    for (const auto& [text, error] : cases) {
        SCOPED_TRACE(error);
        std::vector<std::string> seen;
        for (const int threads : {1, 2, 3, 8}) {
            LineReader lines = LineReader::fromText(text, "z.out");
            std::string warnings;
            try {
                const ZdockResults z = parseZdock(lines, "1CGI_r_u", "1CGI_l_u", &warnings, threads);
                // Folds the count, the warnings and values of each pose in file order into one
                // string, so a lost, doubled or moved pose makes two readings differ.
                std::string digest = std::to_string(z.score.size()) + " " + warnings;
                for (std::size_t i = 0; i < z.score.size(); ++i) {
                    digest += std::to_string(z.angles[i][0]) + "/" + std::to_string(z.grid[i][2]) + "/" +
                              std::to_string(z.score[i]) + " ";
                }
                seen.push_back(digest);
                EXPECT_EQ(error, "") << threads;
            } catch (const Error& e) {
                seen.push_back(e.message);
                // The expected texts leave out the line end that each message carries. For a text
                // that should read, error is empty, so a throw fails here as well.
                EXPECT_EQ(e.message, error + "\n") << threads;
            }
        }
        // The first entry is the reading by one thread, the measure for the other three.
        for (const std::string& reading : seen) EXPECT_EQ(reading, seen[0]);
    }
}

}  // namespace
}  // namespace ostrel
