#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/allocate.h"
#include "io/pdb_io.h"
#include "test_util.h"

namespace ostrel {
namespace {

using test::atomLine;
using test::errorOf;

pdb_values parseText(const std::string& text) {
    LineReader lines = LineReader::fromText(text, "in.pdb");
    return parsePDB(lines);
}

Error parseTextError(const std::string& text) {
    return errorOf([&] { parseText(text); });
}

std::string idRes(const residue& res) { return res.idRes.data(); }

TEST(PdbReader, GroupsAtomsByTheRawResidueKey) {
    const std::string text = "HEADER    TEST\n" + atomLine(1, " N  ", "ALA", 'A', "  12 ", 1, 2, 3) +
                             "HETATM    9  O   HOH A 100      50.000  50.000  50.000  1.00  0.00\n" +
                             atomLine(2, " CA ", "ALA", 'A', "  12 ", 4, 5, 6) +
                             "TER\n" +
                             // Same key in another chain: still the same residue.
                             atomLine(3, " CB ", "GLY", 'B', "  12 ", 7, 8, 9) +
                             atomLine(4, " N  ", "GLY", 'B', "  12A", 1, 1, 1) +
                             // A key that comes back opens a new residue.
                             atomLine(5, " N  ", "ALA", 'A', "  12 ", 2, 2, 2);
    const pdb_values pdb = parseText(text);
    ASSERT_EQ(pdb.nbRes, 3);
    EXPECT_EQ(pdb.nbAtom, 5);
    EXPECT_EQ(idRes(pdb.residues[0]), "  12 ");
    EXPECT_EQ(pdb.residues[0].chain, 'A');
    EXPECT_STREQ(pdb.residues[0].resName.data(), "ALA");
    EXPECT_EQ(pdb.residues[0].nbAtom, 3);
    EXPECT_EQ(idRes(pdb.residues[1]), "  12A");
    EXPECT_EQ(pdb.residues[1].firstAtom, 3);
    EXPECT_EQ(idRes(pdb.residues[2]), "  12 ");
    EXPECT_EQ(pdb.idAtom[4], 5);
    EXPECT_STREQ(pdb.atomName[1].data(), " CA ");
    EXPECT_STREQ(atomType(pdb.atomName[1]), "CA ");
    EXPECT_EQ(pdb.x[1], 4.0f);
    EXPECT_EQ(pdb.z[2], 9.0f);
}

TEST(PdbReader, CentreIsTheSinglePrecisionMeanInFileOrder) {
    const float xs[] = {0.1f, 1000.3f, -7.7f, 3.3f};
    std::string text;
    for (int i = 0; i < 4; ++i) text += atomLine(i + 1, " C  ", "ALA", 'A', std::to_string(i + 1), xs[i], 0, 0);
    const pdb_values pdb = parseText(text);
    float sum = 0;
    for (const float x : pdb.x) sum += x;
    EXPECT_EQ(pdb.centerX, sum / 4.0f);
    EXPECT_EQ(pdb.x[1], static_cast<float>(std::strtod("1000.300", nullptr)));
}

TEST(PdbReader, NoAtomLinesGiveANaNCentre) {
    for (const std::string& text : {std::string(), std::string("HETATM    1  O   HOH A   1       1.000   1.000   1.000\n")}) {
        const pdb_values pdb = parseText(text);
        EXPECT_EQ(pdb.nbRes, 0);
        EXPECT_EQ(pdb.nbAtom, 0);
        EXPECT_TRUE(std::isnan(pdb.centerX));
        EXPECT_EQ(pdb.xCA1, 0.0f);
    }
}

TEST(PdbReader, FirstAndFifthCaAcrossResiduesChainsAndAlternates) {
    std::string text;
    // Column 13-14 "CA" with a blank in 15 is calcium-like, not an alpha carbon.
    text += atomLine(1, "CA  ", "CA ", 'A', "   1 ", 9, 9, 9);
    for (int i = 0; i < 6; ++i) text += atomLine(i + 2, " CA ", "GLY", i < 3 ? 'A' : 'B', std::to_string(i + 2), i, 2 * i, 3 * i);
    const pdb_values pdb = parseText(text);
    EXPECT_EQ(pdb.xCA1, 0.0f);
    EXPECT_EQ(pdb.xCA5, 4.0f);
    EXPECT_EQ(pdb.yCA5, 8.0f);
    EXPECT_EQ(pdb.zCA5, 12.0f);

    const pdb_values few = parseText(atomLine(1, " CA ", "GLY", 'A', "1", 1, 2, 3) + atomLine(2, "ACA ", "GLY", 'A', "1", 4, 5, 6));
    EXPECT_EQ(few.xCA1, 1.0f);
    EXPECT_EQ(few.xCA5, 0.0f);
    // An alternate location is one more atom, and an alternate CA one more CA.
    const std::string alt = "ATOM      1  CA AGLY A   1       1.000   2.000   3.000\n"
                            "ATOM      2  CA BGLY A   1       1.500   2.000   3.000\n";
    const pdb_values both = parseText(alt);
    EXPECT_EQ(both.nbRes, 1);
    EXPECT_EQ(both.residues[0].nbAtom, 2);
}

TEST(PdbReader, LineEndsAndModels) {
    const std::string a = atomLine(1, " N  ", "ALA", 'A', "   1 ", 1, 2, 3);
    std::string crlf = a;
    crlf.insert(crlf.size() - 1, "\r");
    std::string noEnd = a.substr(0, a.size() - 1);
    const std::string models = "MODEL        1\n" + a + "ENDMDL\nMODEL        2\n" + a + "ENDMDL\n";
    EXPECT_EQ(parseText(crlf + crlf).nbAtom, 2);
    EXPECT_EQ(parseText(a + noEnd).nbAtom, 2);
    const pdb_values m = parseText(models);
    EXPECT_EQ(m.nbAtom, 2);
    EXPECT_EQ(m.nbRes, 1);  // the key does not change at the model boundary
    // Columns 5-6 are not looked at; a line cut at column 54 is whole.
    const pdb_values cut = parseText("ATOMXX    1  N   ALA A   1       1.000   2.000   3.000\n");
    EXPECT_EQ(cut.nbAtom, 1);
    EXPECT_EQ(cut.z[0], 3.0f);
}

TEST(PdbReader, ResiduesKeepEveryAtom) {
    const pdb_values pdb = readPDB(OSTREL_FIXTURES, "1a1p_hydrogens");
    int largest = 0;
    for (const residue& res : pdb.residues) largest = std::max(largest, res.nbAtom);
    EXPECT_EQ(largest, 24);
    int sum = 0;
    for (const residue& res : pdb.residues) sum += res.nbAtom;
    EXPECT_EQ(sum, pdb.nbAtom);
    EXPECT_EQ(pdb.residues[0].chain, ' ');
}

TEST(PdbReader, BlankCoordinateReadsAsZero) {
    const pdb_values pdb = parseText("ATOM      1  N   ALA A   1               2.000   3.000\n");
    EXPECT_EQ(pdb.x[0], 0.0f);
    EXPECT_EQ(pdb.y[0], 2.0f);
}

struct BadLine {
    std::string line;
    std::string message;
};

TEST(PdbReader, CorruptAtomLinesAreErrorsNamingFileAndLine) {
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
    };
    for (const BadLine& c : cases) {
        const Error e = parseTextError(atomLine(1, " N  ", "ALA", 'A', "1", 0, 0, 0) + c.line);
        EXPECT_EQ(e.message, c.message);
        EXPECT_EQ(e.status, exitFailure);
    }
}

TEST(PdbReader, FileErrors) {
    test::TempDir dir;
    Error e = errorOf([&] { readPDB(dir.str(), "missing"); });
    EXPECT_EQ(e.message, "No such file : " + dir.str() + "/missing.pdb\n");
    EXPECT_EQ(e.status, exitFailure);
    test::fs::create_directory(dir.file("adir.pdb"));
    e = errorOf([&] { readPDB(dir.str(), "adir"); });
    EXPECT_EQ(e.message, "Cannot read " + dir.str() + "/adir.pdb: Is a directory\n");
    EXPECT_EQ(e.status, exitFailure);
}

TEST(PdbWriter, LineFormat) {
    pdb_values pdb = parseText(atomLine(7, " CA ", "ALA", 'A', "  12A", 0, 0, 3) +
                               atomLine(2, "HD11", "LEU", 'B', "-123 ", 0, 0, 0));
    pdb.x[0] = -0.0001f;  // keeps its sign at three decimals
    pdb.y[0] = 123456.7f;  // wider than eight columns: shifts the rest
    pdb.idAtom[1] = 123456;
    pdb.x[1] = -1234.5678f;
    pdb.y[1] = 901.0f;
    EXPECT_EQ(formatPDB(pdb),
              "ATOM      7  CA  ALA A  12A     -0.000123456.703   3.000\n"
              "ATOM  123456 HD11 LEU B-123    -1234.568 901.000   0.000\n");
}

TEST(PdbWriter, RoundTripKeepsEverythingButDigitsBeyondThree) {
    test::TempDir dir;
    for (const auto& [folder, name] : {std::pair{std::string(OSTREL_EXAMPLES), std::string("3hsy_B")},
                                       std::pair{std::string(OSTREL_FIXTURES), std::string("1a1p_hydrogens")}}) {
        const pdb_values first = readPDB(folder, name);
        writePDB(first, dir.str(), name);
        const pdb_values again = readPDB(dir.str(), name);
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
            EXPECT_NEAR(again.x[a], first.x[a], 5.1e-4);
            EXPECT_NEAR(again.y[a], first.y[a], 5.1e-4);
            EXPECT_NEAR(again.z[a], first.z[a], 5.1e-4);
        }
    }
    // Four-character hydrogen names survive whole.
    const std::string text = test::readFile(dir.file("1a1p_hydrogens.pdb"));
    EXPECT_NE(text.find("ATOM     14 1HG1 ILE     1      -3.398   6.742  -0.252\n"), std::string::npos);
}

TEST(PdbWriter, EmptyStructureGivesEmptyFileAndASecondWriteReplaces) {
    test::TempDir dir;
    test::writeFile(dir.file("L.pdb"), "old content that is longer\n");
    writePDB(allocate_pdb(0), dir.str(), "L");
    EXPECT_EQ(test::readFile(dir.file("L.pdb")), "");
    const Error e = errorOf([&] { writePDB(allocate_pdb(0), dir.file("missing"), "L"); });
    EXPECT_EQ(e.message, "fopen: No such file or directory\n");
}

}  // namespace
}  // namespace ostrel
