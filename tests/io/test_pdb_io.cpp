/*
 * Pins down how PDB text becomes a Structure and how a Structure becomes PDB text again. Reader
 * tests mostly build text with atomLine, pass it through parseText and look at the residue table,
 * the per-atom arrays and the derived centre and CA positions; bad input goes through
 * parseTextError, which hands back the raised Error. Messages are compared whole, so a change of
 * wording, column or line number in the reader fails here. Writer tests compare formatPDB output
 * byte for byte, or write into a temporary folder and read the file back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/allocate.h"
#include "io/pdb_io.h"
#include "io/structure_io.h"
#include "test_util.h"

namespace ostrel {
namespace {

using test::atomLine;
using test::errorOf;

// The name "in.pdb" is given to the reader only for its messages, which is why the errors expected
// below begin with "in.pdb:". No file is opened, and the text goes in as it stands, without the
// content check that readStructure makes.
Structure parseText(const std::string& text) {
    LineReader lines = LineReader::fromText(text, "in.pdb");
    return parsePDB(lines);
}

Error parseTextError(const std::string& text) {
    // The parsed structure is dropped: only the Error raised on the way matters to the caller.
    return errorOf([&] { parseText(text); });
}

// Turns the character array into a std::string so that EXPECT_EQ compares the text and not two
// addresses. The array has to end in a null character for this.
std::string idRes(const Residue& res) { return res.idRes.data(); }

// Six ATOM lines give four residues: A "  12 " with atoms 1 and 2, B "  12 " with atom 3, B "
// 12A" with atom 4, and A "  12 " again with atoms 5 and 6. A residue is therefore a run of
// neighbouring lines with equal key and chain, not a lookup over the whole file. The HETATM
// between atoms 1 and 2 is passed over and does not split their residue.
TEST(PdbReader, GroupsAtomsByTheRawResidueKeyAndChain) {
    const std::string text = "HEADER    TEST\n" + atomLine(1, " N  ", "ALA", 'A', "  12 ", 1, 2, 3) +
                             "HETATM    9  O   HOH A 100      50.000  50.000  50.000  1.00  0.00\n" +
                             atomLine(2, " CA ", "ALA", 'A', "  12 ", 4, 5, 6) + "TER\n" +
                             // Same key in another chain: a residue of its own.
                             atomLine(3, " CB ", "GLY", 'B', "  12 ", 7, 8, 9) +
                             atomLine(4, " N  ", "GLY", 'B', "  12A", 1, 1, 1) +
                             // A key that comes back opens a new residue.
                             atomLine(5, " N  ", "ALA", 'A', "  12 ", 2, 2, 2) +
                             // Same key and chain, another name: the same residue.
                             atomLine(6, " CA ", "GLY", 'A', "  12 ", 3, 3, 3);
    const Structure pdb = parseText(text);
    // ASSERT rather than EXPECT: with fewer residues the indexing below would run past the end.
    ASSERT_EQ(pdb.nbRes, 4);
    EXPECT_EQ(pdb.nbAtom, 6);
    EXPECT_EQ(idRes(pdb.residues[0]), "  12 ");
    EXPECT_EQ(pdb.residues[0].chain, 'A');
    EXPECT_STREQ(pdb.residues[0].resName.data(), "ALA");
    EXPECT_EQ(pdb.residues[0].nbAtom, 2);
    EXPECT_EQ(idRes(pdb.residues[1]), "  12 ");
    EXPECT_EQ(pdb.residues[1].chain, 'B');
    EXPECT_STREQ(pdb.residues[1].resName.data(), "GLY");
    // firstAtom counts from zero in the per-atom arrays: residue 0 holds entries 0 and 1, so this
    // one starts at 2.
    EXPECT_EQ(pdb.residues[1].firstAtom, 2);
    EXPECT_EQ(idRes(pdb.residues[2]), "  12A");
    EXPECT_EQ(pdb.residues[2].firstAtom, 3);
    EXPECT_EQ(idRes(pdb.residues[3]), "  12 ");
    EXPECT_EQ(pdb.residues[3].nbAtom, 2);
    // The first line of a residue gives it its name; atom 6 says GLY and changes nothing.
    EXPECT_STREQ(pdb.residues[3].resName.data(), "ALA");
    // Entry 4 holds serial 5, because the array index counts ATOM lines while idAtom keeps the
    // number in the file. The HETATM with serial 9 took no entry.
    EXPECT_EQ(pdb.idAtom[4], 5);
    EXPECT_STREQ(pdb.atomName[1].data(), " CA ");
    // atomType leaves out the first of the four name columns, so " CA " becomes "CA " with its
    // trailing blank.
    EXPECT_STREQ(atomType(pdb.atomName[1]), "CA ");
    EXPECT_EQ(pdb.x[1], 4.0f);
    EXPECT_EQ(pdb.z[2], 9.0f);
}

// The comparison is exact on purpose. Adding in another order, or in double, can change the last
// bits of the sum, and with them everything computed from the centre.
TEST(PdbReader, CentreIsTheSinglePrecisionMeanInFileOrder) {
    const float xs[] = {0.1f, 1000.3f, -7.7f, 3.3f};
    std::string text;
    // Each atom gets its own residue number, so the mean runs over atoms of four residues.
    for (int i = 0; i < 4; ++i) text += atomLine(i + 1, " C  ", "ALA", 'A', std::to_string(i + 1), xs[i], 0, 0);
    const Structure pdb = parseText(text);
    float sum = 0;
    for (const float x : pdb.x) sum += x;
    EXPECT_EQ(pdb.centerX, sum / 4.0f);
    // The reader must give the float nearest to the printed text, so the expected value is
    // converted from the same characters, "1000.300", and then narrowed.
    EXPECT_EQ(pdb.x[1], static_cast<float>(std::strtod("1000.300", nullptr)));
}

// Text with nothing to read is refused instead of giving an empty structure. HETATM lines do not
// count as atoms, and the record name must be in capitals. The message carries no line number,
// since the fault belongs to the text as a whole.
TEST(PdbReader, NoAtomRecordsIsAnError) {
    const std::string cases[] = {
        "",
        "HETATM    1  O   HOH A   1       1.000   1.000   1.000\n",
        "atom      1  N   ALA A   1       1.000   2.000   3.000\n",
        "\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\xed\x9d",  // a gzip file saved as .pdb
        "HEADER    NOTHING\nEND\n",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(testing::PrintToString(text));
        const Error e = parseTextError(text);
        EXPECT_EQ(e.message, "in.pdb: no ATOM records\n");
        EXPECT_EQ(e.status, exitFailure);
    }
}

// The CA count runs through the whole text and does not restart at a chain.
TEST(PdbReader, FirstAndFifthCaAcrossResiduesChainsAndAlternates) {
    std::string text;
    // Column 13-14 "CA" with a blank in 15 is calcium-like, not an alpha carbon.
    text += atomLine(1, "CA  ", "CA ", 'A', "   1 ", 9, 9, 9);
    // Atom i lies at (i, 2i, 3i), so a position tells which CA was picked: the first is i = 0, and
    // the fifth is i = 4 at (4, 8, 12), already in chain B. Had the "CA  " atom at (9, 9, 9) been
    // counted, xCA1 would be 9 and xCA5 would be 3.
    for (int i = 0; i < 6; ++i)
        text += atomLine(i + 2, " CA ", "GLY", i < 3 ? 'A' : 'B', std::to_string(i + 2), i, 2 * i, 3 * i);
    const Structure pdb = parseText(text);
    EXPECT_EQ(pdb.xCA1, 0.0f);
    EXPECT_EQ(pdb.xCA5, 4.0f);
    EXPECT_EQ(pdb.yCA5, 8.0f);
    EXPECT_EQ(pdb.zCA5, 12.0f);

    const Structure few =
        parseText(atomLine(1, " CA ", "GLY", 'A', "1", 1, 2, 3) + atomLine(2, "ACA ", "GLY", 'A', "1", 4, 5, 6));
    EXPECT_EQ(few.xCA1, 1.0f);
    // With fewer than five CA atoms the fifth position stays at zero; this is the case that
    // fewCAWarning reports.
    EXPECT_EQ(few.xCA5, 0.0f);
    // An alternate location is one more atom, and an alternate CA one more CA.
    const std::string alt =
        "ATOM      1  CA AGLY A   1       1.000   2.000   3.000\n"
        "ATOM      2  CA BGLY A   1       1.500   2.000   3.000\n";
    const Structure both = parseText(alt);
    // The alternate letter is no part of the residue key, so both lines fall into one residue and
    // neither is dropped.
    EXPECT_EQ(both.nbRes, 1);
    EXPECT_EQ(both.residues[0].nbAtom, 2);
}

TEST(PdbReader, LineEndsAndModels) {
    const std::string a = atomLine(1, " N  ", "ALA", 'A', "   1 ", 1, 2, 3);
    std::string crlf = a;
    // atomLine ends in a line feed, so this puts the carriage return just before it and makes a
    // CRLF line.
    crlf.insert(crlf.size() - 1, "\r");
    std::string noEnd = a.substr(0, a.size() - 1);
    const std::string models = "MODEL        1\n" + a + "ENDMDL\nMODEL        2\n" + a + "ENDMDL\n";
    EXPECT_EQ(parseText(crlf + crlf).nbAtom, 2);
    EXPECT_EQ(parseText(a + noEnd).nbAtom, 2);
    const Structure m = parseText(models);
    // ENDMDL does not stop the reader: the atoms of both models end up in one structure.
    EXPECT_EQ(m.nbAtom, 2);
    EXPECT_EQ(m.nbRes, 1);  // the key does not change at the model boundary
    // Columns 5-6 are not looked at; a line cut at column 54 is whole.
    const Structure cut = parseText("ATOMXX    1  N   ALA A   1       1.000   2.000   3.000\n");
    EXPECT_EQ(cut.nbAtom, 1);
    EXPECT_EQ(cut.z[0], 3.0f);
}

// Guards against a fixed limit on atoms per residue: the largest one here has 24. The per-residue
// counts must also add up to nbAtom, so no atom is lost or counted twice.
TEST(PdbReader, ResiduesKeepEveryAtom) {
    const Structure pdb = readStructure(OSTREL_FIXTURES, "1a1p_hydrogens");
    int largest = 0;
    for (const Residue& res : pdb.residues) largest = std::max(largest, res.nbAtom);
    EXPECT_EQ(largest, 24);
    int sum = 0;
    for (const Residue& res : pdb.residues) sum += res.nbAtom;
    EXPECT_EQ(sum, pdb.nbAtom);
    // The chain column of this fixture is blank, and the blank is kept as the chain's name.
    EXPECT_EQ(pdb.residues[0].chain, ' ');
}

// An element in columns 77-78 decides, even against the name: " CA " with " H" is a hydrogen, " HA
// " with " C" is not, and "HG  " with "HG" is mercury. Only without an element does the name
// decide, by its first letter after blanks and digits: "1HB " and "HG21" are hydrogens, " NH1" and
// " OH " are not. Deuterium counts as hydrogen, and the element may be in lower case or in the
// left column.
TEST(PdbReader, HydrogensByElementElseByName) {
    struct Case {
        const char* name4;
        const char* element;  // columns 77-78; nullptr: the line ends at column 66
        bool hydrogen;
    };
    const Case cases[] = {
        {" HA ", " H", true}, {" CA ", " C", false}, {" HA ", "  ", true},    {" HA ", nullptr, true},
        {"1HB ", "  ", true}, {"HG21", "  ", true},  {" NH1", "  ", false},   {" D  ", " D", true},
        {" CA ", " H", true}, {" HA ", " C", false}, {"HG  ", "HG", false},   {" OH ", nullptr, false},
        {" H  ", "H ", true}, {" H  ", " h", true},  {"2H  ", nullptr, true}, {" CD1", " C", false},
    };
    std::string text;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        std::string line = test::atomLine(static_cast<int>(i + 1), cases[i].name4, "ALA", 'A', "   1 ", 1, 2, 3);
        // Takes off the line feed so that the element can be added to the same line.
        line.pop_back();
        // The line ends at column 66, so ten blanks fill columns 67-76 and the element lands in
        // 77-78.
        if (cases[i].element != nullptr) line += std::string(10, ' ') + cases[i].element;
        text += line + "\n";
    }
    LineReader lines = LineReader::fromText(text, "in.pdb");
    const Structure pdb = parsePDB(lines);
    // The loop below pairs atom i with case i, which holds only if each line gave one atom.
    ASSERT_EQ(pdb.nbAtom, static_cast<std::int32_t>(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(std::string(cases[i].name4) + "/" + (cases[i].element ? cases[i].element : "none"));
        EXPECT_EQ(isHydrogen(pdb, i), cases[i].hydrogen);
    }
    // The fixture's element columns give 98 hydrogens of 205 atoms.
    const Structure fixture = readStructure(OSTREL_FIXTURES, "1a1p_hydrogens");
    std::int32_t hydrogens = 0;
    for (std::size_t a = 0; a < fixture.x.size(); ++a) hydrogens += isHydrogen(fixture, a) ? 1 : 0;
    EXPECT_EQ(hydrogens, 98);
    EXPECT_EQ(fixture.nbAtom, 205);
}

// A field of eight blanks is zero, unlike text that is no number, which is an error. Fields are
// cut by column, so the blank x does not move y or z. Blanks at the very end of a line are another
// matter: they count as missing columns.
TEST(PdbReader, BlankCoordinateReadsAsZero) {
    const Structure pdb = parseText("ATOM      1  N   ALA A   1               2.000   3.000\n");
    EXPECT_EQ(pdb.x[0], 0.0f);
    EXPECT_EQ(pdb.y[0], 2.0f);
}

// One faulty text and the full message it must give, final line feed included.
struct BadLine {
    std::string line;
    std::string message;
};

// Each text, after the given lines, is refused with its message and status 1.
template <std::size_t N>
void expectErrors(const BadLine (&cases)[N], const std::string& before = "") {
    for (const BadLine& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.line));
        // The text in before must be good by itself, or its own error would come first and hide
        // the one under test.
        const Error e = parseTextError(before + c.line);
        EXPECT_EQ(e.message, c.message);
        EXPECT_EQ(e.status, exitFailure);
    }
}

// Three checks, in this order. The line must reach column 54, not counting trailing blanks, so a
// blank z gives "ends at column 46". Each field must then be one complete number: "1.2.3",
// "3.0abc" and "2.0 1.0" fail although they begin with one, and so does hexadecimal "0x10", which
// strtod would take. Last, the value must be finite as a float: "nan" and "-inf" fail, and so does
// 1e39, which fits a double but exceeds the largest float, about 3.4e38.
TEST(PdbReader, CorruptAtomLinesAreErrorsNamingFileAndLine) {
    // The mmCIF rows show why the hint belongs to both messages. Their fields are separated by
    // blanks, so what falls into columns 31-38 is chance: the same row fails on "24.4 2.6" when it
    // is long enough, and on its length when it stops at column 38.
    const BadLine cases[] = {
        {"ATOM      1  N   ALA A   1       1.000   2.000   3.0\n",
         "in.pdb:2: ATOM line ends at column 52, before its coordinates end at column 54\n"},
        {"ATOM      1  N   ALA A   1       1.000   2.000        \n",
         "in.pdb:2: ATOM line ends at column 46, before its coordinates end at column 54\n"},
        {"ATOM\n", "in.pdb:2: ATOM line ends at column 4, before its coordinates end at column 54\n"},
        {"ATOM      1  N   ALA A   1         nan   2.000   3.000\n",
         "in.pdb:2: coordinate in columns 31-38 is not a finite number: \"     nan\"\n"},
        {"ATOM      1  N   ALA A   1       1.000    -inf   3.000\n",
         "in.pdb:2: coordinate in columns 39-46 is not a finite number: \"    -inf\"\n"},
        {"ATOM      1  N   ALA A   1       1.000   2.000   1e300\n",
         "in.pdb:2: coordinate in columns 47-54 is not a finite number: \"   1e300\"\n"},
        {"ATOM      1  N   ALA A   1       1.000   2.000    1e39\n",
         "in.pdb:2: coordinate in columns 47-54 is not a finite number: \"    1e39\"\n"},
        // Text that is no number after its blanks: once read as 0, an atom at the origin.
        {"ATOM      1  N   ALA A   1       abcde   2.000   3.000\n",
         "in.pdb:2: coordinate in columns 31-38 is not a number: \"   abcde\"\n"},
        {"ATOM      1  N   ALA A   1    ********   2.000   3.000\n",
         "in.pdb:2: coordinate in columns 31-38 is not a number: \"********\"\n"},
        {"ATOM      1  N   ALA A   1       1.000   1.2.3   3.000\n",
         "in.pdb:2: coordinate in columns 39-46 is not a number: \"   1.2.3\"\n"},
        {"ATOM      1  N   ALA A   1       1.000   2.000  3.0abc\n",
         "in.pdb:2: coordinate in columns 47-54 is not a number: \"  3.0abc\"\n"},
        {"ATOM      1  N   ALA A   1       1.000 2.0 1.0   3.000\n",
         "in.pdb:2: coordinate in columns 39-46 is not a number: \" 2.0 1.0\"\n"},
        {"ATOM      1  N   ALA A   1        0x10   2.000   3.000\n",
         "in.pdb:2: coordinate in columns 31-38 is not a number: \"    0x10\"\n"},
        // mmCIF given as PDB fails on its first ATOM line, with a hint.
        {"ATOM   1    N N   . MET A 1 1 ? 27.340 24.430 2.614 1.00 9.67 ? 1 MET A N 1\n",
         "in.pdb:2: coordinate in columns 31-38 is not a number: \"? 27.340\" "
         "(this looks like an mmCIF row, but the file does not start with the data_ line of mmCIF)\n"},
        {"ATOM 1 N N . MET A 1 1 ? 27.3 24.4 2.6 1 9 ? 1 MET A N 1\n",
         "in.pdb:2: coordinate in columns 31-38 is not a number: \"24.4 2.6\" "
         "(this looks like an mmCIF row, but the file does not start with the data_ line of mmCIF)\n"},
        {"ATOM 1 N N . MET A 1 1 ? 27.3 24.4 2.6\n",
         "in.pdb:2: ATOM line ends at column 38, before its coordinates end at column 54 "
         "(this looks like an mmCIF row, but the file does not start with the data_ line of mmCIF)\n"},
    };
    expectErrors(cases, atomLine(1, " N  ", "ALA", 'A', "1", 0, 0, 0));
}

// The line end is no part of the line: a CRLF line is as short as its text.
TEST(PdbReader, CrlfLinesEndingBeforeColumn54AreCutShort) {
    const BadLine cases[] = {
        {"ATOM      1  N   ALA A   1       1.000   2.000   3.0\r\n",
         "in.pdb:1: ATOM line ends at column 52, before its coordinates end at column 54\n"},
        {"ATOM      1  N   ALA A   1       1.000   2.000   3.00\r\n",
         "in.pdb:1: ATOM line ends at column 53, before its coordinates end at column 54\n"},
        {"ATOM      1  N   ALA A   1       1.000   2.000\r\n",
         "in.pdb:1: ATOM line ends at column 46, before its coordinates end at column 54\n"},
        {"ATOM      1  N   ALA A   1       1.000   2.000      \r\n",
         "in.pdb:1: ATOM line ends at column 46, before its coordinates end at column 54\n"},
        {"ATOM      1  N   ALA A   1       1.000   2.000   3.0\r",  // the last line, no line feed
         "in.pdb:1: ATOM line ends at column 52, before its coordinates end at column 54\n"},
    };
    expectErrors(cases);
    // Exactly column 54 with CRLF is whole.
    EXPECT_EQ(parseText("ATOM      1  N   ALA A   1       1.000   2.000   3.000\r\n").z[0], 3.0f);
}

// Left in place, the three bytes would stand before "ATOM", the first line would not be taken for
// an atom, and the structure would silently lack it.
TEST(PdbReader, AByteOrderMarkIsSkipped) {
    const std::string a = atomLine(1, " N  ", "ALA", 'A', "   1 ", 1, 2, 3);
    const Structure pdb = parseText("\xEF\xBB\xBF" + a + atomLine(2, " CA ", "ALA", 'A', "   1 ", 4, 5, 6));
    EXPECT_EQ(pdb.nbAtom, 2);
    EXPECT_EQ(pdb.x[0], 1.0f);
    // Only at the very start of the file.
    EXPECT_EQ(parseText(a + "\xEF\xBB\xBF" + a).nbAtom, 1);
}

// Covers errors that come before any parsing: no candidate file, and a path that exists but cannot
// be read as a file.
TEST(PdbReader, FileErrors) {
    test::TempDir dir;
    Error e = errorOf([&] { readStructure(dir.str(), "missing"); });
    EXPECT_EQ(e.message, "No such file : " + dir.str() +
                             "/missing.pdb\n(nor missing.pdb.gz, missing.cif, missing.cif.gz, missing.mmcif, "
                             "missing.mmcif.gz, missing.pdb.ms, missing.ms or missing)\n");
    EXPECT_EQ(e.status, exitFailure);
    // A folder in the place of NAME.pdb must be reported as what it is, not as a missing file.
    test::fs::create_directory(dir.file("adir.pdb"));
    e = errorOf([&] { readStructure(dir.str(), "adir"); });
    EXPECT_EQ(e.message, "Cannot read " + dir.str() + "/adir.pdb: Is a directory\n");
    EXPECT_EQ(e.status, exitFailure);
    // "-rec NAME.pdb": the file of that name, as it is.
    test::writeFile(dir.file("R.pdb"), atomLine(1, " N  ", "ALA", 'A', "   1 ", 1, 2, 3));
    EXPECT_EQ(readStructure(dir.str(), "R.pdb").nbAtom, 1);
    // The name is not taken apart: ".pdb" is added to "S.pdb" like to any other name, and the name
    // as given is the last one tried.
    e = errorOf([&] { readStructure(dir.str(), "S.pdb"); });
    EXPECT_EQ(e.message, "No such file : " + dir.str() +
                             "/S.pdb.pdb\n(nor S.pdb.pdb.gz, S.pdb.cif, S.pdb.cif.gz, S.pdb.mmcif, S.pdb.mmcif.gz, "
                             "S.pdb.pdb.ms, S.pdb.ms or S.pdb)\n");
}

// Four CA atoms give the warning, five give an empty string. The path argument serves only to
// begin the message.
TEST(PdbReader, FewerThanFiveCaAreNamed) {
    std::string text;
    for (int i = 0; i < 4; ++i) text += atomLine(i + 1, " CA ", "GLY", 'A', std::to_string(i + 1), i, 0, 0);
    EXPECT_EQ(fewCAWarning(parseText(text), "d/L.pdb"),
              "d/L.pdb: only 4 CA atoms, fewer than 5: the missing ones are taken at the origin, so the poses "
              "depend on where the file places the ligand\n");
    text += atomLine(5, " CA ", "GLY", 'A', "5", 0, 0, 0);
    EXPECT_EQ(fewCAWarning(parseText(text), "d/L.pdb"), "");
    // Six atoms but five CA: "CA  " in the left columns is not counted here either.
    EXPECT_EQ(countCA(parseText(text + atomLine(6, "CA  ", "CA ", 'A', "6", 0, 0, 0))), 5);
}

TEST(PdbWriter, LineFormat) {
    // The text supplies names and keys; coordinates and one serial are then overwritten with
    // values that test the field widths. The residue keys "  12A" and "-123 " must come back with
    // their insertion column.
    Structure pdb = parseText(atomLine(7, " CA ", "ALA", 'A', "  12A", 0, 0, 3) +
                              atomLine(2, "HD11", "LEU", 'B', "-123 ", 0, 0, 0));
    pdb.x[0] = -0.0001f;   // keeps its sign at three decimals
    // Field widths are minimums, so nothing is cut: the float nearest to 123456.7 prints as
    // 123456.703, ten characters in a field of eight, and z moves two columns to the right.
    pdb.y[0] = 123456.7f;  // wider than eight columns: shifts the rest
    // Six digits in a field of five push the rest of the line one column to the right.
    pdb.idAtom[1] = 123456;
    pdb.x[1] = -1234.5678f;
    pdb.y[1] = 901.0f;
    EXPECT_EQ(formatPDB(pdb),
              "ATOM      7  CA  ALA A  12A     -0.000123456.703   3.000\n"
              "ATOM  123456 HD11 LEU B-123    -1234.568 901.000   0.000\n");
}

// Reads, writes and reads again, then compares the two structures field by field.
TEST(PdbWriter, RoundTripKeepsEverythingButDigitsBeyondThree) {
    test::TempDir dir;
    for (const auto& [folder, name] : {std::pair{std::string(OSTREL_EXAMPLES), std::string("3hsy_B")},
                                       std::pair{std::string(OSTREL_FIXTURES), std::string("1a1p_hydrogens")}}) {
        SCOPED_TRACE(name);
        const Structure first = readStructure(folder, name);
        writePDB(first, dir.str(), name);
        const Structure again = readStructure(dir.str(), name);
        // Both counts must match before the loops below may index one structure by the size of the
        // other.
        ASSERT_EQ(again.nbRes, first.nbRes);
        ASSERT_EQ(again.nbAtom, first.nbAtom);
        for (std::size_t r = 0; r < first.residues.size(); ++r) {
            EXPECT_EQ(idRes(again.residues[r]), idRes(first.residues[r]));
            EXPECT_EQ(again.residues[r].chain, first.residues[r].chain);
            EXPECT_STREQ(again.residues[r].resName.data(), first.residues[r].resName.data());
            EXPECT_EQ(again.residues[r].nbAtom, first.residues[r].nbAtom);
        }
        for (std::size_t a = 0; a < first.x.size(); ++a) {
            EXPECT_STREQ(again.atomName[a].data(), first.atomName[a].data());
            EXPECT_EQ(again.idAtom[a], first.idAtom[a]);
            // Printing three decimals moves a value by at most 0.0005; the small excess leaves
            // room for float rounding.
            EXPECT_NEAR(again.x[a], first.x[a], 5.1e-4);
            EXPECT_NEAR(again.y[a], first.y[a], 5.1e-4);
            EXPECT_NEAR(again.z[a], first.z[a], 5.1e-4);
        }
        EXPECT_EQ(again.altLoc, first.altLoc);  // 3hsy_B has alternate side chains
    }
    // Four-character hydrogen names survive whole.
    const std::string text = test::readFile(dir.file("1a1p_hydrogens.pdb"));
    EXPECT_NE(text.find("ATOM     14 1HG1 ILE     1      -3.398   6.742  -0.252\n"), std::string::npos);
}

// What the reader saw but the structure does not need survives a write: the
// serial text (hybrid-36 past 99999) and the alternate location.
TEST(PdbWriter, KeepsSerialTextAndAlternateLocation) {
    // Covers each kind of serial field. Plain numbers are written anew, right-aligned, so "00012"
    // becomes "   12" and "   7 " becomes "    7". The fields that are not plain numbers, "A0000",
    // "A0001", "*****" and " 285X", come back character for character.
    const std::string lines[] = {
        "ATOM  A0000  CA AGLY A   1       1.000   2.000   3.000\n",
        "ATOM  A0001  CA BGLY A   1       1.500   2.000   3.000\n",
        "ATOM  99999  N   ALA A   2       1.000   2.000   3.000\n",
        "ATOM  00012  N   ALA A   3       1.000   2.000   3.000\n",  // a plain number: written "%5d"
        "ATOM     7   N   ALA A   4       1.000   2.000   3.000\n",
        "ATOM  *****  N   ALA A   5       1.000   2.000   3.000\n",
        "ATOM   285X  N   ALA A   6       1.000   2.000   3.000\n",  // neither a number nor hybrid-36
    };
    std::string text;
    for (const std::string& line : lines) text += line;
    const Structure pdb = parseText(text);
    // "A0000" gives the number 0, so idAtom alone could not restore it; the text has to be kept
    // beside it.
    EXPECT_EQ(pdb.idAtom[0], 0);
    EXPECT_EQ(formatPDB(pdb),
              "ATOM  A0000  CA AGLY A   1       1.000   2.000   3.000\n"
              "ATOM  A0001  CA BGLY A   1       1.500   2.000   3.000\n"
              "ATOM  99999  N   ALA A   2       1.000   2.000   3.000\n"
              "ATOM     12  N   ALA A   3       1.000   2.000   3.000\n"
              "ATOM      7  N   ALA A   4       1.000   2.000   3.000\n"
              "ATOM  *****  N   ALA A   5       1.000   2.000   3.000\n"
              "ATOM   285X  N   ALA A   6       1.000   2.000   3.000\n");
    // The placed copy carries them too.
    Structure placed = allocate_placedCopy(pdb);
    placed.residues = pdb.residues;
    placed.atomName = pdb.atomName;
    placed.idAtom = pdb.idAtom;
    placed.x = pdb.x, placed.y = pdb.y, placed.z = pdb.z;
    EXPECT_EQ(formatPDB(placed), formatPDB(pdb));
}

TEST(PdbWriter, EmptyStructureGivesEmptyFileAndASecondWriteReplaces) {
    test::TempDir dir;
    // The old content is there so that any of it left behind by the write would show up as a
    // non-empty file.
    test::writeFile(dir.file("L.pdb"), "old content that is longer\n");
    writePDB(allocate_pdb(0), dir.str(), "L");
    EXPECT_EQ(test::readFile(dir.file("L.pdb")), "");
    // The writer does not create the folder; the failed open comes out as an Error with the
    // system's reason.
    const Error e = errorOf([&] { writePDB(allocate_pdb(0), dir.file("missing"), "L"); });
    EXPECT_EQ(e.message, "fopen: No such file or directory\n");
}

}  // namespace
}  // namespace ostrel
