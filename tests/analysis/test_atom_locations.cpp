#include <gtest/gtest.h>

#include "analysis/atom_locations.h"
#include "io/pdb_io.h"
#include "test_util.h"

namespace ostrel {
namespace {

// An ATOM line with the alternate-location column and the occupancy field given.
std::string line(int serial, const std::string& name4, char altLoc, const std::string& key5,
                 const std::string& occupancy6) {
    std::string text = test::atomLine(serial, name4, "SER", 'A', key5, serial, 0, 0);
    text[16] = altLoc;
    text.replace(54, 6, occupancy6);
    return text;
}

// Columns 61-66 replaced: a temperature factor that fills them leaves no blank after the occupancy.
std::string withTemperature(std::string text, const std::string& factor6) { return text.replace(60, 6, factor6); }

std::string crlf(std::string text) { return text.substr(0, text.size() - 1) + "\r\n"; }

AtomMask keptOf(const std::string& text) {
    LineReader pdbLines = LineReader::fromText(text, "in.pdb");
    const pdb_values pdb = parsePDB(pdbLines);
    LineReader locationLines = LineReader::fromText(text, "in.pdb");
    const std::vector<AtomLocation> locations = parseAtomLocations(locationLines);
    EXPECT_EQ(locations.size(), static_cast<std::size_t>(pdb.nbAtom));
    return oneLocationPerAtom(pdb, locations);
}

TEST(AtomLocations, ReadsAltLocAndOccupancyOfAtomLinesOnly) {
    const std::string text = "HETATM    1  O   HOH A   1       0.000   0.000   0.000  0.30  0.00\n" +
                             line(2, " CA ", 'B', "  10 ", "  0.25") + "REMARK short\n" +
                             crlf(line(3, " CB ", ' ', "  10 ", "      ")) +
                             test::atomLine(4, " OG ", "SER", 'A', "  10 ", 1, 2, 3).substr(0, 54) + "\n" +
                             line(5, " N  ", 'A', "  11 ", "   abc");
    LineReader lines = LineReader::fromText(text, "in.pdb");
    const std::vector<AtomLocation> got = parseAtomLocations(lines);
    ASSERT_EQ(got.size(), 4u);
    const AtomLocation expected[] = {{'B', 0.25f}, {' ', 1.0f}, {' ', 1.0f}, {'A', 1.0f}};
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].altLoc, expected[i].altLoc);
        EXPECT_EQ(got[i].occupancy, expected[i].occupancy);
    }
}

TEST(AtomLocations, KeepsOneLocationPerAtomName) {
    struct Case {
        const char* what;
        std::string text;
        AtomMask kept;
    };
    const Case cases[] = {
        {"higher occupancy wins",
         line(1, " CA ", 'A', "   1 ", "  0.40") + line(2, " CA ", 'B', "   1 ", "  0.60"), {0, 1}},
        {"first on ties", line(1, " CA ", 'A', "   1 ", "  0.50") + line(2, " CA ", 'B', "   1 ", "  0.50"), {1, 0}},
        {"three locations",
         line(1, " CA ", 'A', "   1 ", "  0.20") + line(2, " CA ", 'B', "   1 ", "  0.50") +
             line(3, " CA ", 'C', "   1 ", "  0.30"),
         {0, 1, 0}},
        {"names apart, interleaved",
         line(1, " CA ", 'A', "   1 ", "  0.40") + line(2, " CB ", 'A', "   1 ", "  0.40") +
             line(3, " CA ", 'B', "   1 ", "  0.60") + line(4, " CB ", 'B', "   1 ", "  0.60"),
         {0, 0, 1, 1}},
        {"one per residue", line(1, " CA ", 'A', "   1 ", "  0.40") + line(2, " CA ", 'B', "   2 ", "  0.30"), {1, 1}},
        {"an unmarked repeat is a duplicate",
         line(1, " CA ", ' ', "   1 ", "  0.30") + line(2, " CA ", ' ', "   1 ", "  0.90"), {1, 0}},
        {"an unmarked first competes with a marked one",
         line(1, " CA ", ' ', "   1 ", "  0.30") + line(2, " CA ", 'B', "   1 ", "  0.70"), {0, 1}},
        {"an unmarked one after marked ones never wins",
         line(1, " CA ", 'A', "   1 ", "  0.30") + line(2, " CA ", ' ', "   1 ", "  0.90"), {1, 0}},
        {"the occupancy ends at column 60, whatever the temperature factor after it",
         withTemperature(line(1, " CA ", 'A', "   1 ", "  0.50"), "100.00") +
             withTemperature(line(2, " CA ", 'B', "   1 ", "  0.50"), "200.00"),
         {1, 0}},
        {"names differ by their blanks",
         line(1, " CA ", 'A', "   1 ", "  0.30") + line(2, "CA  ", 'B', "   1 ", "  0.90"), {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(keptOf(c.text), c.kept);
    }
}

TEST(AtomLocations, FileThatDoesNotMatchTheReaderIsAnError) {
    test::TempDir dir;
    const std::string path = dir.file("in.pdb");
    test::writeFile(path, line(1, " CA ", ' ', "   1 ", "  1.00"));
    EXPECT_EQ(readAtomLocations(path, 1).size(), 1u);
    const Error error = test::errorOf([&] { readAtomLocations(path, 2); });
    EXPECT_EQ(error.status, 1);
    EXPECT_EQ(error.message, path + ": the file changed while it was read\n");
    EXPECT_EQ(test::errorOf([&] { readAtomLocations(dir.file("none.pdb"), 0); }).message,
              "No such file : " + dir.file("none.pdb") + "\n");
}

}  // namespace
}  // namespace ostrel
