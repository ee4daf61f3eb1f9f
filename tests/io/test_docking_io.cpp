#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "gzip_util.h"
#include "io/docking_io.h"
#include "test_util.h"

namespace ostrel {
namespace {

using test::errorOf;

// Ends in a line end, so that a body can be appended directly.
const std::string header = "conf  pos  dist  theta  phi  alpha  beta  gamma  e1 e2 e3\n";

// The name given here is the prefix that the expected messages carry. No energy field is asked
// for.
DockingResults parseText(const std::string& text) {
    LineReader lines = LineReader::fromText(text, "dock.txt");
    return parseDocking(lines);
}

// The product is formed in double and rounded to float once. The tests compare angles with ==, so
// a difference in the last bit would fail them.
float radians(float degrees) { return static_cast<float>(static_cast<double>(degrees) * 0.017453293); }

// The header and lines 2 to count of conformation lines (a number given twice
// now and then, a blank line every blankEvery), with energies in field 9.
std::string manyLines(int count, int blankEvery) {
    std::string text = header;
    for (int n = 1; n < count; ++n) {
        // Line n = 997 carries the number 994 again, so slot 994 must end with the later distance,
        // 67.125 and not 64.125, and slot 997 stays a gap. Pieces put together out of file order
        // would show here.
        text += std::to_string(n % 997 == 0 ? n - 3 : n) + " 7 " + std::to_string(20 + n % 50) + ".125 1.5 -0.25 " +
                std::to_string(n % 360) + ".5 -45 12.75 -1.5 and more after it\n";
        // Blank lines shift the file's line numbers against the conformation numbers, so a message
        // must count real lines.
        if (n % blankEvery == 0) text += "\n";
    }
    return text;
}

// What replaces line n (from 1) of text with another.
auto lineReplacer(const std::string& text) {
    std::vector<std::size_t> lineStart{0, 0};  // lineStart[n]: where line n begins
    // Stopping one short leaves out a line end that closes the text, as no line begins after it.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '\n') lineStart.push_back(i + 1);
    }
    // Text and offsets are captured by value, so the replacer outlives its argument. Each call
    // edits a fresh copy, and the offsets stay right because they belong to the unchanged text.
    return [text, lineStart](int n, const std::string& with) {
        std::string changed = text;
        const std::size_t begin = lineStart[static_cast<std::size_t>(n)];
        // The old line's own line end is kept. For a last line without one, find gives npos and
        // replace cuts the length to what is left.
        changed.replace(begin, changed.find('\n', begin) - begin, with);
        return changed;
    };
}

// Reads text (energies in field 9) with each thread count: the same slots
// every time, or the same failure, error ("" for none) without its line end.
void expectOneReading(const std::string& text, const std::string& error, std::initializer_list<int> threadCounts) {
    std::vector<std::string> seen;
    for (const int threads : threadCounts) {
        // A new reader for each thread count, so that each reading starts at the top of the text.
        LineReader reader = LineReader::fromText(text, "dock.txt");
        try {
            const DockingResults dock = parseDocking(reader, 0, 9, nullptr, threads);
            std::string digest = std::to_string(dock.nbConf);
            for (std::size_t n = 0; n < dock.distCenters.size(); ++n) {
                // The listed flag tells a gap from a conformation whose values are all zero.
                // Floats are compared to the six decimals that to_string prints.
                digest += " " + std::to_string(dock.distCenters[n]) + "/" + std::to_string(dock.alpha[n]) + "/" +
                          std::to_string(dock.energy[n]) + "/" + std::to_string(dock.listed[n]);
            }
            seen.push_back(digest);
            // Reached only when parsing succeeded, so an expected error that did not come fails
            // here.
            EXPECT_EQ(error, "") << threads;
        } catch (const Error& e) {
            seen.push_back(e.message);
            EXPECT_EQ(e.message, error + "\n") << threads;
        }
    }
    // The first thread count is the yardstick for the others. For a text that should be read, this
    // agreement and the absence of an error are what is checked, not the values themselves.
    for (const std::string& reading : seen) EXPECT_EQ(reading, seen[0]);
}

TEST(DockingReader, HeaderOnlyOrEmptyGivesSlotZero) {
    // The third text has the form of a conformation, but as the first line it is taken as the
    // header and fills no slot.
    for (const std::string& text : {header, std::string(), std::string("1 2 3 4 5 6 7 8\n")}) {
        SCOPED_TRACE(text);
        const DockingResults dock = parseText(text);
        EXPECT_EQ(dock.nbConf, 1);
        EXPECT_EQ(dock.distCenters[0], 0.0f);
        EXPECT_EQ(dock.alpha[0], 0.0f);
    }
}

TEST(DockingReader, StoresEachLineAtItsNumber) {
    // Number 3 comes before 1, a tab separates two fields, and a line of blanks with a carriage
    // return is skipped. What follows the eighth field is ignored.
    const DockingResults dock = parseText(header +
                                          "3 7 30.5 1.25 -0.5 90 -45 180 -1 -2 -3 extra\n"
                                          "\n"
                                          "  1\t7919 35.3 90 0.6 12.5 9.3 -265.4\n"
                                          "   \r\n");
    // nbConf is the largest number plus one: 3 gives slots 0 to 3, of which 0 and 2 are gaps that
    // must read as zero.
    ASSERT_EQ(dock.nbConf, 4);
    EXPECT_EQ(dock.distCenters[3], 30.5f);
    EXPECT_EQ(dock.theta[3], 1.25f);
    EXPECT_EQ(dock.phi[3], -0.5f);
    EXPECT_EQ(dock.alpha[3], radians(90.0f));
    EXPECT_EQ(dock.beta[3], radians(-45.0f));
    EXPECT_EQ(dock.gamma[3], radians(180.0f));
    // theta and phi are radians as they stand; only the three orientation angles convert.
    EXPECT_EQ(dock.theta[1], 90.0f);
    EXPECT_EQ(dock.alpha[1], radians(12.5f));
    EXPECT_EQ(dock.gamma[1], radians(-265.4f));
    for (const std::size_t gap : {std::size_t{0}, std::size_t{2}}) {
        EXPECT_EQ(dock.distCenters[gap], 0.0f);
        EXPECT_EQ(dock.beta[gap], 0.0f);
    }
    // The -1 -2 -3 after the eighth field must not turn up as energies, since no energy field was
    // asked for.
    for (const float e : dock.energy) EXPECT_EQ(e, 0.0f);
}

TEST(DockingReader, RepeatedNumberReplacesAndLaterLinesStillCount) {
    const DockingResults dock = parseText(header +
                                          "1 0 10 0 0 0 0 0\n"
                                          "1 0 11 0 0 0 0 0\n"
                                          "2 0 20 0 0 0 0 0\n"
                                          "1 0 12 0 0 0 0 0");  // no line end after the last line
    // Four lines but a largest number of 2, hence three slots. Slot 1 is written with 10, then 11,
    // then 12, and the last one stays.
    ASSERT_EQ(dock.nbConf, 3);
    EXPECT_EQ(dock.distCenters[1], 12.0f);
    EXPECT_EQ(dock.distCenters[2], 20.0f);
}

TEST(DockingReader, TrailingFooterEndsTheData) {
    // No conformation follows "END of run", so the reading ends there without an error. The same
    // footer with data after it is refused in the tests below.
    const DockingResults dock = parseText(header + "1 0 10 0 0 0 0 0\r\n2 0 20 0 0 0 0 0\r\nEND of run\r\nbest: 1\r\n");
    EXPECT_EQ(dock.nbConf, 3);
    EXPECT_EQ(dock.distCenters[2], 20.0f);
}

TEST(DockingReader, ReadsLargeNumbersAsIntegers) {
    // 16777217 has no single-precision value; the slot must still be exactly its own.
    const DockingResults dock = parseText(header + "16777217 0 5 0 0 0 0 0\n");
    // Read through a float, 16777217 would become 16777216 and land one slot lower; the two slot
    // checks tell these apart.
    ASSERT_EQ(dock.nbConf, 16777218);
    EXPECT_EQ(dock.distCenters[16777217], 5.0f);
    EXPECT_EQ(dock.distCenters[16777216], 0.0f);
}

struct BadDocking {
    std::string body;  // after the header line
    std::string message;
};

// Each body is refused with its message and status 1.
template <std::size_t N>
void expectErrors(const BadDocking (&cases)[N]) {
    for (const BadDocking& c : cases) {
        SCOPED_TRACE(c.body);
        const Error e = errorOf([&] { parseText(header + c.body); });
        // The whole message is compared, its line number and final line end included.
        EXPECT_EQ(e.message, c.message);
        EXPECT_EQ(e.status, exitFailure);
    }
}

TEST(DockingReader, MalformedLinesAreErrorsNamingFileAndLine) {
    // In these cases a first field that begins like a number makes the line a malformed
    // conformation, refused at once, while a word such as "footer" is an error only because data
    // follows. 2147483647 is the largest 32-bit int, so a slot count of one more would not fit
    // that type.
    const BadDocking cases[] = {
        {"1 0 1 2 3 4 5 6\n2.5 0 1 2 3 4 5 6\n", "dock.txt:3: conformation number \"2.5\" is not a whole number\n"},
        {"1e3 0 1 2 3 4 5 6\n", "dock.txt:2: conformation number \"1e3\" is not a whole number\n"},
        {"-3 0 1 2 3 4 5 6\n", "dock.txt:2: conformation number \"-3\" is negative\n"},
        {"1 0 1 2 3 4 5\n2 0 1 2 3 4 5 6\n", "dock.txt:2: expected 8 numeric fields, found 7\n"},
        {"1 0 1 2 x 4 5 6\n", "dock.txt:2: expected 8 numeric fields, found 4 before \"x\"\n"},
        {"1 0 1 2 3 4 5 6abc\n", "dock.txt:2: expected 8 numeric fields, found 7 before \"6abc\"\n"},
        {"1 0 1 2 3 4 5 6\nfooter\n2 0 1 2 3 4 5 6\n",
         "dock.txt:3: not a conformation line, yet conformation lines follow (line 4)\n"},
        {"2147483647 0 1 2 3 4 5 6\n", "dock.txt:2: conformation number \"2147483647\" is too large\n"},
    };
    expectErrors(cases);
}

// The error names the footer line, not the conformation line after it, whatever
// lies between them.
TEST(DockingReader, AFooterWithDataAfterItIsNamedByItsOwnLine) {
    const BadDocking cases[] = {
        {"1 0 1 2 3 4 5 6\nfooter\n2 0 1 2 3 4 5 6\n",
         "dock.txt:3: not a conformation line, yet conformation lines follow (line 4)\n"},
        {"1 0 1 2 3 4 5 6\n# end\n\n   \n2 0 1 2 3 4 5 6\n",
         "dock.txt:3: not a conformation line, yet conformation lines follow (line 6)\n"},
        {"1 0 1 2 3 4 5 6\nbest: 1\nworst: 2\n3 0 1 2 3 4 5 6\n",
         "dock.txt:3: not a conformation line, yet conformation lines follow (line 5)\n"},
        {"\n\nEND\r\n1 0 1 2 3 4 5 6\r\n",
         "dock.txt:4: not a conformation line, yet conformation lines follow (line 5)\n"},
        {"1 0 1 2 3 4 5 6\n-- 0 1 2 3 4 5 6\n2 0 1 2 3 4 5 6",  // the last line without a line end
         "dock.txt:3: not a conformation line, yet conformation lines follow (line 4)\n"},
    };
    expectErrors(cases);
}

// A nan or inf value would place every atom of the pose at nan.
TEST(DockingReader, ValuesThatAreNotFiniteAreErrors) {
    // nan and inf pass as numeric fields and are refused by a check of their own that names the
    // field. 1e39 is beyond the largest float, about 3.4e38, so it does not count as a number and
    // the field count stops at 6.
    const BadDocking cases[] = {
        {"1 0 nan 1 1 1 1 1\n", "dock.txt:2: distance in field 3 is not a finite number: \"nan\"\n"},
        {"1 0 1 inf 1 1 1 1\n", "dock.txt:2: theta in field 4 is not a finite number: \"inf\"\n"},
        {"1 0 1 1 -nan 1 1 1\n", "dock.txt:2: phi in field 5 is not a finite number: \"-nan\"\n"},
        {"1 0 1 1 1 INF 1 1\n", "dock.txt:2: alpha in field 6 is not a finite number: \"INF\"\n"},
        {"1 0 1 1 1 1 1e39 1\n", "dock.txt:2: expected 8 numeric fields, found 6 before \"1e39\"\n"},  // out of range
        {"1 0 1 1 1 1 1 -infinity\n", "dock.txt:2: gamma in field 8 is not a finite number: \"-infinity\"\n"},
    };
    expectErrors(cases);
}

TEST(DockingReader, AHeaderThatReadsAsAConformationIsNamed) {
    struct Case {
        std::string text;
        std::string warnings;
    };
    const std::string warning = "dock.txt:1: read as the header, but it looks like a conformation line\n";
    // The byte order mark stands in a literal of its own because a hex escape takes in as many hex
    // digits as follow: joined to the text, \xBF would swallow the 7.
    const Case cases[] = {
        {header + "1 0 1 2 3 4 5 6\n", ""},
        {"1 0 1 2 3 4 5 6\n2 0 1 2 3 4 5 6\n", warning},
        {"\xEF\xBB\xBF"
         "7 0 1.5 2 3 4 5 6 -12.5\n",
         warning},
        {"1 0 1 2 3 4 5\n", ""},      // seven fields
        {"1.5 0 1 2 3 4 5 6\n", ""},  // no conformation number
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LineReader lines = LineReader::fromText(c.text, "dock.txt");
        std::string warnings;
        // The slots are dropped here. The odd first line is no error, it only leaves a text in
        // warnings.
        parseDocking(lines, 0, 0, &warnings);
        EXPECT_EQ(warnings, c.warnings);
    }
}

TEST(DockingReader, AByteOrderMarkIsNoPartOfTheHeader) {
    const DockingResults dock = parseText("\xEF\xBB\xBF" + header + "1 0 10 0 0 0 0 0\n");
    EXPECT_EQ(dock.distCenters[1], 10.0f);
    EXPECT_EQ(dock.listed[1], 1);
    // Slot 0 exists in each result, but no line gave that number, so it is not marked as listed.
    EXPECT_EQ(dock.listed[0], 0);
}

TEST(DockingReader, SlotsThatCannotBeHeldAreRefusedBeforeAllocating) {
    const Error e = errorOf([&] { parseText(header + "1 0 1 2 3 4 5 6\n2000000000 0 1 2 3 4 5 6\n"); });
    EXPECT_EQ(e.status, exitFailure);
    // rfind from position 0 matches at the start alone, so the text after the bracket is left
    // open. 2000000001 still fits a 32-bit int, so this is a different refusal from "too large".
    EXPECT_EQ(e.message.rfind("dock.txt:3: conformation number 2000000000 asks for 2000000001 slots (", 0), 0u)
        << e.message;
}

TEST(DockingReader, FileErrors) {
    test::TempDir dir;
    Error e = errorOf([&] { getDataForComplex(dir.file("none.txt")); });
    EXPECT_EQ(e.message, "No such file : " + dir.file("none.txt") + "\n");
    EXPECT_EQ(e.status, exitFailure);
    // The path exists but is a directory, which must give another message than a missing file.
    e = errorOf([&] { getDataForComplex(dir.str()); });
    EXPECT_EQ(e.message, "Cannot read " + dir.str() + ": Is a directory\n");
    EXPECT_EQ(e.status, exitFailure);
}

// gzip by its first bytes, whatever the name; messages give the lines of the text inside.
TEST(DockingReader, ReadsGzipData) {
    test::TempDir dir;
    const std::string text = test::readFile(OSTREL_EXAMPLES "/docking.txt");
    test::writeFile(dir.file("docking.txt.gz"), test::gzipped(text));
    // Compressed data under a plain .txt name: a reader that went by the name would fail on it.
    test::writeFile(dir.file("docking.txt"), test::gzipped(text, 1));
    const DockingResults plain = getDataForComplex(OSTREL_EXAMPLES "/docking.txt");
    for (const char* name : {"docking.txt.gz", "docking.txt"}) {
        const DockingResults packed = getDataForComplex(dir.file(name));
        EXPECT_EQ(packed.nbConf, plain.nbConf);
        EXPECT_EQ(packed.distCenters, plain.distCenters);
        EXPECT_EQ(packed.gamma, plain.gamma);
        EXPECT_EQ(packed.listed, plain.listed);
    }
    test::writeFile(dir.file("bad.gz"), test::gzipped(header + "1 0 1 2 3 4 5 6\n\n2 0 1 2 x 4 5 6\n"));
    const Error e = errorOf([&] { getDataForComplex(dir.file("bad.gz")); });
    EXPECT_EQ(e.message, dir.file("bad.gz") + ":4: expected 8 numeric fields, found 4 before \"x\"\n");
}

TEST(DockingReader, ReadsTheExampleFile) {
    const DockingResults dock = getDataForComplex(OSTREL_EXAMPLES "/docking.txt");
    EXPECT_EQ(dock.nbConf, 301);
    EXPECT_EQ(dock.distCenters[1], 35.329764f);
    EXPECT_EQ(dock.alpha[1], radians(12.519467f));
}

// A file of 70,000 lines (over 4 MiB: threads share it, in two blocks), read
// by 1, 3 and 8 threads (pieces cut at different lines): the same slots, or the
// same first failure, wherever the failing lines sit.
TEST(DockingReader, PiecesReadSideBySideGiveOneReadingsResult) {
    constexpr int lines = 70000;
    std::string clean = header;
    for (int n = 1; n < lines; ++n) {
        clean += std::to_string(n % 997 == 0 ? n - 3 : n) + " 7 " + std::to_string(20 + n % 50) + ".125 1.5 -0.25 " +
                 std::to_string(n % 360) + ".5 -45 12.75 -1.5 and more after it\n";
        // This adds 13 blank lines, the last after n = 65039. The clean text thus has 1 + 69999 +
        // 13 = 70013 lines, and the first appended line is 70014, the number the cases below count
        // from.
        if (n % 5003 == 0) clean += "\n";
    }
    // Stops the test if the generated lines ever become too short for the size it is meant to
    // cover.
    ASSERT_GT(clean.size(), std::size_t{4} << 20);  // threads share files this large
    std::vector<std::size_t> lineStart{0, 0};       // lineStart[n]: where line n begins (line 1 the header)
    for (std::size_t i = 0; i + 1 < clean.size(); ++i) {
        if (clean[i] == '\n') lineStart.push_back(i + 1);
    }
    auto replaceLine = [&](int n, const std::string& with) {
        std::string text = clean;
        const std::size_t end = text.find('\n', lineStart[static_cast<std::size_t>(n)]);
        text.replace(lineStart[static_cast<std::size_t>(n)], end - lineStart[static_cast<std::size_t>(n)], with);
        return text;
    };
    struct Case {
        const char* what;
        std::string text;
        std::string error;  // empty: read
    };
    const std::vector<Case> cases = {
        {"clean", clean, ""},
        {"a footer at the end", clean + "end of data\nsee you\n", ""},
        {"no last line end", clean.substr(0, clean.size() - 1), ""},
        {"a bad number late", replaceLine(66000, "66000 7 1 2 3 4 5 x"),
         "dock.txt:66000: expected 8 numeric fields, found 7 before \"x\""},
        {"a footer early, conformations far after", replaceLine(1200, "# a remark"),
         "dock.txt:1200: not a conformation line, yet conformation lines follow (line 1201)"},
        {"a footer at the end of the first block, one conformation far after",
         replaceLine(68000, "done") + "done\n\n\n70001 7 1 2 3 4 5 6\n",
         "dock.txt:68000: not a conformation line, yet conformation lines follow (line 68001)"},
        {"trailing footers, then a number that cannot be read",
         clean + "footer\n\n" + std::string(200000, ' ') + "\n12x 7 1 2 3 4 5 6\n",
         "dock.txt:70017: conformation number \"12x\" is not a whole number"},
        {"trailing footers, then a conformation", clean + "footer\n" + std::string(150000, '\n') + "12 7 1 2 3 4 5 6\n",
         "dock.txt:70014: not a conformation line, yet conformation lines follow (line 220015)"},
        {"a negative number", replaceLine(35001, "-4 7 1 2 3 4 5 6"),
         "dock.txt:35001: conformation number \"-4\" is negative"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One thread comes first, so the undivided reading is what the others are held against.
        expectOneReading(c.text, c.error, {1, 3, 8});
    }
}

// A file of 6,000 lines (some 500 KiB: threads share it, in one block), read
// by 1, 2, 3 and 8 threads: the same slots, or the same first failure and its
// line, wherever the failing line sits, the last piece included.
TEST(DockingReader, PiecesOfASmallerFileGiveOneReadingsResult) {
    const int lines = 6000;
    const std::string clean = manyLines(lines, 1500);
    // The two bounds keep the text within the size meant here; above 4 MiB it would only repeat
    // the test before.
    ASSERT_GT(clean.size(), std::size_t{256} << 10);  // threads share files this large
    ASSERT_LT(clean.size(), std::size_t{4} << 20);
    const auto replaceLine = lineReplacer(clean);
    // The text ends in a line end, so this is also the number of its last line: 1 + 5999 + 3 blank
    // = 6003. Both that line and the one before it hold conformations, which the cases that
    // replace them need.
    const int total = static_cast<int>(std::count(clean.begin(), clean.end(), '\n'));
    const auto at = [](int line) { return "dock.txt:" + std::to_string(line) + ": "; };
    // Energies are read from field 9, so a line with eight good fields still fails; the other
    // replaced lines carry an extra 0 to get past that check. In the last case the second replacer
    // is built from the changed text, because the first change moves the offsets of the lines
    // after 4000.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {clean, ""},
        {clean.substr(0, clean.size() - 1), ""},
        {clean + "end\n", ""},
        {replaceLine(total, "9 7 1 2 3 4 5 x"), at(total) + "expected 8 numeric fields, found 7 before \"x\""},
        {replaceLine(total, "9 7 1 2 3 4 5 6"), at(total) + "energy field 9 is missing"},
        {clean + "7 7 1 2 3 4 5 nan 0", at(total + 1) + "gamma in field 8 is not a finite number: \"nan\""},
        {replaceLine(total - 10, "12x 7 1 2 3 4 5 6 0"),
         at(total - 10) + "conformation number \"12x\" is not a whole number"},
        {replaceLine(total, "-1 7 1 2 3 4 5 6 0"), at(total) + "conformation number \"-1\" is negative"},
        {replaceLine(total - 1, "the end"),
         at(total - 1) + "not a conformation line, yet conformation lines follow (line " + std::to_string(total) + ")"},
        {replaceLine(3, "x"), at(3) + "not a conformation line, yet conformation lines follow (line 4)"},
        // Two failures far apart: the first in the file is the one reported.
        {lineReplacer(replaceLine(4000, "4000x 7 1 2 3 4 5 6 0"))(total, "1 2 3"),
         at(4000) + "conformation number \"4000x\" is not a whole number"},
    };
    for (const auto& [text, error] : cases) {
        SCOPED_TRACE(error);
        expectOneReading(text, error, {1, 2, 3, 8});
    }
}

}  // namespace
}  // namespace ostrel
