/*
 * Checks which of an atom's alternate locations is kept once PDB text has been parsed. The tests
 * build ATOM lines by overwriting fixed columns of a well-formed line, parse them in memory, and
 * compare masks that hold one entry per parsed atom in input order, 1 for kept. The choice rests
 * on the alternate-location mark and occupancy the reader stored, so the reader's own handling of
 * those two fields is pinned first.
 */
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
    // Offset 54 is column 55. The text given must be exactly six characters, or every later column
    // shifts.
    text.replace(54, 6, occupancy6);
    return text;
}

// Columns 61-66 replaced: a temperature factor that fills them leaves no blank after the occupancy.
std::string withTemperature(std::string text, const std::string& factor6) { return text.replace(60, 6, factor6); }

// The last character is dropped unseen, so the text must end in its newline.
std::string crlf(std::string text) { return text.substr(0, text.size() - 1) + "\r\n"; }

AtomMask keptOf(const std::string& text) {
    LineReader pdbLines = LineReader::fromText(text, "in.pdb");
    return oneLocationPerAtom(parsePDB(pdbLines));
}

TEST(AtomLocations, TheReaderKeepsAltLocAndOccupancyOfAtomLinesOnly) {
    // Six records give four atoms: HETATM and REMARK add no entry. An occupancy that is blank, cut
    // off at column 54 or not a number reads as 1.
    const std::string text = "HETATM    1  O   HOH A   1       0.000   0.000   0.000  0.30  0.00\n" +
                             line(2, " CA ", 'B', "  10 ", "  0.25") + "REMARK short\n" +
                             crlf(line(3, " CB ", ' ', "  10 ", "      ")) +
                             test::atomLine(4, " OG ", "SER", 'A', "  10 ", 1, 2, 3).substr(0, 54) + "\n" +
                             line(5, " N  ", 'A', "  11 ", "   abc");
    LineReader lines = LineReader::fromText(text, "in.pdb");
    const Structure got = parsePDB(lines);
    EXPECT_EQ(got.altLoc, (std::vector<char>{'B', ' ', ' ', 'A'}));
    EXPECT_EQ(got.occupancy, (std::vector<float>{0.25f, 1.0f, 1.0f, 1.0f}));
}

TEST(AtomLocations, KeepsOneLocationPerAtomName) {
    struct Case {
        const char* what;
        std::string text;
        AtomMask kept;
    };
    // The kept atom stays at its own index, so a winning second location gives 0, 1. An unmarked
    // atom can lose to a marked one after it (0.30 against 0.70), but cannot replace one before
    // it, even at 0.90 against 0.30. In the temperature case, reading past column 60 would turn
    // 0.50 into 0.501 and 0.502, and the second atom would win instead of the first.
    const Case cases[] = {
        {"higher occupancy wins",
         line(1, " CA ", 'A', "   1 ", "  0.40") + line(2, " CA ", 'B', "   1 ", "  0.60"),
         {0, 1}},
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
         line(1, " CA ", ' ', "   1 ", "  0.30") + line(2, " CA ", ' ', "   1 ", "  0.90"),
         {1, 0}},
        {"an unmarked first competes with a marked one",
         line(1, " CA ", ' ', "   1 ", "  0.30") + line(2, " CA ", 'B', "   1 ", "  0.70"),
         {0, 1}},
        {"an unmarked one after marked ones never wins",
         line(1, " CA ", 'A', "   1 ", "  0.30") + line(2, " CA ", ' ', "   1 ", "  0.90"),
         {1, 0}},
        {"the occupancy ends at column 60, whatever the temperature factor after it",
         withTemperature(line(1, " CA ", 'A', "   1 ", "  0.50"), "100.00") +
             withTemperature(line(2, " CA ", 'B', "   1 ", "  0.50"), "200.00"),
         {1, 0}},
        {"names differ by their blanks",
         line(1, " CA ", 'A', "   1 ", "  0.30") + line(2, "CA  ", 'B', "   1 ", "  0.90"),
         {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(keptOf(c.text), c.kept);
    }
}

TEST(AtomLocations, HeavyAtomsLeaveHydrogensOut) {
    const std::string text = line(1, " N  ", ' ', "   1 ", "  1.00") + line(2, " H  ", ' ', "   1 ", "  1.00") +
                             line(3, " CA ", 'A', "   1 ", "  0.40") + line(4, " CA ", 'B', "   1 ", "  0.60") +
                             line(5, "1HB ", ' ', "   1 ", "  1.00");
    LineReader lines = LineReader::fromText(text, "in.pdb");
    const Structure pdb = parsePDB(lines);
    // The two masks differ only at the hydrogens, entries 1 and 4; the choice between the CA
    // locations is the same in both.
    EXPECT_EQ(oneLocationPerAtom(pdb), (AtomMask{1, 1, 0, 1, 1}));
    EXPECT_EQ(heavyAtomsOneLocation(pdb), (AtomMask{1, 0, 0, 1, 0}));
}

TEST(AtomLocations, AStructureMadeInCodeKeepsTheFirstOfEachName) {
    LineReader lines = LineReader::fromText(
        line(1, " CA ", 'A', "   1 ", "  0.30") + line(2, " CA ", 'B', "   1 ", "  0.90"), "in.pdb");
    Structure pdb = parsePDB(lines);
    // With both vectors empty there is nothing to compare, so the first CA stays although its line
    // gave 0.30 against 0.90. The function must not index these vectors by atom without checking
    // their size.
    pdb.occupancy.clear();
    pdb.altLoc.clear();
    EXPECT_EQ(oneLocationPerAtom(pdb), (AtomMask{1, 0}));
}

}  // namespace
}  // namespace ostrel
