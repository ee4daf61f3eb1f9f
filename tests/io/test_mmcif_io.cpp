/*
 * Checks reading mmCIF atom tables into a Structure and writing them out again. Most tests build a
 * small text with cif(), parse it, and compare short summaries made by residuesOf and atomNames;
 * where every field matters, expectSameRecords compares two whole structures. The PDB reader and
 * writer serve as the yardstick, since an mmCIF file must give the records that a PDB file of the
 * same atoms gives. The error tests pin the exact message with file, line and row, and the writer
 * tests parse what was written and expect the same records back.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/allocate.h"
#include "io/mmcif_io.h"
#include "io/pdb_io.h"
#include "io/structure_io.h"
#include "same_records.h"
#include "test_util.h"

namespace ostrel {
namespace {

using test::errorOf;

// A data block whose _atom_site loop has these tags (without the prefix) and rows.
std::string cif(const std::vector<std::string>& tags, const std::vector<std::string>& rows) {
    // The rows go in as they stand, so a value that needs quotes must bring its own. With n tags
    // the first row is on line n + 3, after the block name, "loop_" and the tags.
    std::string text = "data_T\nloop_\n";
    for (const std::string& tag : tags) text += "_atom_site." + tag + "\n";
    for (const std::string& row : rows) text += row + "\n";
    return text;
}

// Rows written for these tags give their twenty values in this order. In "ATOM 1 C CA . ALA B 1 7
// ? 1 2 3 1 0 12 GLY C CB 1" the label names are CA, ALA, B and 7, the coordinates 1 2 3, and the
// author names 12, GLY, C and CB; the last 1 is the model.
const std::vector<std::string> archiveTags = {"group_PDB",      "id",
                                              "type_symbol",    "label_atom_id",
                                              "label_alt_id",   "label_comp_id",
                                              "label_asym_id",  "label_entity_id",
                                              "label_seq_id",   "pdbx_PDB_ins_code",
                                              "Cartn_x",        "Cartn_y",
                                              "Cartn_z",        "occupancy",
                                              "B_iso_or_equiv", "auth_seq_id",
                                              "auth_comp_id",   "auth_asym_id",
                                              "auth_atom_id",   "pdbx_PDB_model_num"};

// What the tests compare of a residue. idRes holds the number right-aligned in four columns and
// then the insertion code, as in "   1A"; a blank there means no code.
struct ResidueSeen {
    std::string chain, idRes, resName;
    int atoms;
    bool operator==(const ResidueSeen&) const = default;
};

// The order is that of the structure, so comparing the result also checks where one residue ends
// and the next begins.
std::vector<ResidueSeen> residuesOf(const Structure& pdb) {
    std::vector<ResidueSeen> seen;
    for (const Residue& r : pdb.residues) {
        seen.push_back({std::string(chainName(r)), r.idRes.data(), r.resName.data(), r.nbAtom});
    }
    return seen;
}

// GoogleTest finds this function by its name and the argument's namespace, so it must stay beside
// ResidueSeen. The bars make leading and trailing blanks visible in a failure.
void PrintTo(const ResidueSeen& r, std::ostream* os) {
    *os << "{" << r.chain << "|" << r.idRes << "|" << r.resName << "|" << r.atoms << "}";
}

// Names keep their padding to four columns, because the blanks are part of what the tests check.
std::vector<std::string> atomNames(const Structure& pdb) {
    std::vector<std::string> names;
    for (const auto& n : pdb.atomName) names.emplace_back(n.data());
    return names;
}

// A structure as the PDB archive writes it: author and label names differ,
// a ligand and waters share the author chain A under label chains of their own.
TEST(MmcifReader, ArchiveStyleFileGivesItsAtomRowsAsPdbRecords) {
    const Structure pdb = readStructure(OSTREL_FIXTURES "/mmcif/archive_style.cif");
    // The counts 7, 2, 3, 2 and 1 add up to 15 atoms. The indices used below follow from them: 0
    // to 6 are the first THR, 7 and 8 residue 1A, 9 to 11 MSE, 12 and 13 DA, and 14 the atom of
    // model 2.
    EXPECT_EQ(residuesOf(pdb), (std::vector<ResidueSeen>{{"A", "   1 ", "THR", 7},
                                                         {"A", "   1A", "THR", 2},
                                                         {"A", "   2 ", "MSE", 3},
                                                         {"B", "   1 ", " DA", 2},
                                                         {"A", "   1 ", "THR", 1}}));  // model 2, as PDB reads it
    // A one-letter element stands in the second column, so " CA " is a carbon, while selenium
    // starts in the first. A name of four characters such as HG21 fills the field and leaves no
    // room for the blank.
    EXPECT_EQ(atomNames(pdb), (std::vector<std::string>{" N  ", " CA ", " C  ", " O  ", " CB ", " CB ", "HG21", " N  ",
                                                        " CA ", " N  ", " CA ", "SE  ", " P  ", " O5'", " CA "}));
    // One character per atom, a blank where the file gives none. Only the two CB atoms, at 4 and
    // 5, are alternates, and their occupancies add up to 1.
    EXPECT_EQ(std::string(pdb.altLoc.begin(), pdb.altLoc.end()), "    AB         ");
    EXPECT_EQ(pdb.occupancy[4], 0.6f);
    EXPECT_EQ(pdb.occupancy[5], 0.4f);
    EXPECT_EQ(pdb.occupancy[0], 1.0f);
    EXPECT_STREQ(pdb.element[6].data(), " H");
    EXPECT_STREQ(pdb.element[11].data(), "SE");
    EXPECT_TRUE(isHydrogen(pdb, 6));
    // Serials come from the file and are not counted anew: index 12 carries 15 and index 14
    // carries 17, because rows that were left out keep their numbers.
    EXPECT_STREQ(pdb.serialText[12].data(), "   15");
    EXPECT_EQ(pdb.idAtom[14], 17);
    EXPECT_EQ(pdb.x[13], 21.0f);
    EXPECT_EQ(pdb.y[13], 20.5f);
    EXPECT_EQ(pdb.z[13], 20.25f);
    EXPECT_EQ(pdb.xCA1, 16.967f);
    // The CA atoms are at indices 1, 8, 10 and 14.
    EXPECT_EQ(countCA(pdb), 4);  // model 2's included
    EXPECT_EQ(pdb.xCA5, 0.0f);
    // The very file as a PDB file would have it.
    std::string pdbText;
    for (const std::string& line : formatAtomLines(pdb)) pdbText += line + "\n";
    // Index 11 is the selenium. Its name begins one column further left than a carbon's would, and
    // the element is repeated at the end of the line.
    EXPECT_EQ(formatAtomLines(pdb)[11],
              "ATOM     12 SE   MSE A   2      10.900   8.300   7.100  1.00  8.00          SE  ");
    // The PDB text goes through the PDB reader, which must arrive at the same records as the mmCIF
    // reader did.
    LineReader again = LineReader::fromText(pdbText, "again.pdb");
    test::expectSameRecords(parsePDB(again), pdb);
}

// gemmi convert numbers atoms from 1 and writes no group_PDB: the rest is the PDB file's.
TEST(MmcifReader, GemmiConvertedExamplesGiveThePdbRecords) {
    for (const std::string name : {"3hsy_A", "3hsy_B"}) {
        SCOPED_TRACE(name);
        // The same chain from both formats, with the PDB reader's result as the reference.
        const Structure fromPdb = readStructure(OSTREL_EXAMPLES "/" + name + ".pdb");
        const Structure fromCif = readStructure(OSTREL_FIXTURES "/mmcif/" + name + ".cif");
        // 3hsy_A's serials run from 1 as gemmi numbers them; 3hsy_B's from 2853.
        test::expectSameRecords(fromCif, fromPdb, name == "3hsy_A");
    }
}

TEST(MmcifReader, LabelNamesStandInWhereAuthorNamesAreMissing) {
    struct Case {
        const char* what;
        std::string text;
        ResidueSeen residue;
        std::string atom;
    };
    // No group_PDB here either: without that column a row still counts as an atom.
    const std::vector<std::string> labelOnly = {
        "id",           "type_symbol", "label_atom_id", "label_comp_id", "label_asym_id",
        "label_seq_id", "Cartn_x",     "Cartn_y",       "Cartn_z"};
    // Each name falls back on its own. With both kinds given, 12, GLY, C and CB win over 7, ALA, B
    // and CA. A "?" means unknown and lets the label value in, but a quoted empty string is a
    // given value and makes the chain a blank, not B. An insertion code X goes with the author
    // number 12 to "  12X" and is dropped when the number comes from the label. In the last case
    // the tags and "atom" match in any letter case.
    const Case cases[] = {
        {"author columns absent", cif(labelOnly, {"1 C CA ALA B 7 1 2 3"}), {"B", "   7 ", "ALA", 1}, " CA "},
        {"author values unknown",
         cif(archiveTags, {"ATOM 1 C CA . ALA B 1 7 ? 1 2 3 1 0 ? ? ? ? 1"}),
         {"B", "   7 ", "ALA", 1},
         " CA "},
        {"author values given",
         cif(archiveTags, {"ATOM 1 C CA . ALA B 1 7 ? 1 2 3 1 0 12 GLY C CB 1"}),
         {"C", "  12 ", "GLY", 1},
         " CB "},
        // The insertion code belongs to the author's number.
        {"insertion code without an author number",
         cif(archiveTags, {"ATOM 1 C CA . ALA B 1 7 X 1 2 3 1 0 ? ? ? ? 1"}),
         {"B", "   7 ", "ALA", 1},
         " CA "},
        {"insertion code",
         cif(archiveTags, {"ATOM 1 C CA . ALA B 1 7 X 1 2 3 1 0 12 ? ? ? 1"}),
         {"B", "  12X", "ALA", 1},
         " CA "},
        {"a blank author chain, as gemmi writes a PDB file's",
         cif(archiveTags, {"ATOM 1 C CA . ALA B 1 7 ? 1 2 3 1 0 7 ? '' ? 1"}),
         {" ", "   7 ", "ALA", 1},
         " CA "},
        {"group_PDB in lower case, tags in upper case",
         cif({"GROUP_PDB", "ID", "TYPE_SYMBOL", "AUTH_ATOM_ID", "AUTH_COMP_ID", "AUTH_ASYM_ID", "AUTH_SEQ_ID",
              "CARTN_X", "CARTN_Y", "CARTN_Z"},
             {"atom 1 N N LYS A 3 1 2 3", "HETATM 2 O O HOH A 4 1 2 3"}),
         {"A", "   3 ", "LYS", 1},
         " N  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Structure pdb = parseMmcif(c.text, "t.cif");
        // Each case expects exactly one residue with one atom. In the last one this also shows
        // that the HETATM row was left out.
        EXPECT_EQ(residuesOf(pdb), std::vector<ResidueSeen>{c.residue});
        EXPECT_EQ(atomNames(pdb), std::vector<std::string>{c.atom});
    }
}

// The same two atoms however the file lays them out.
TEST(MmcifReader, LayoutsOfTheSameAtoms) {
    const std::vector<std::string> tags = {"id",          "type_symbol", "auth_atom_id", "auth_comp_id", "auth_asym_id",
                                           "auth_seq_id", "Cartn_x",     "Cartn_y",      "Cartn_z"};
    // The plain layout, one row to a line, is the reference for the others.
    const Structure expected = parseMmcif(cif(tags, {"1 C CA GLY A 5 1.5 -2 3", "2 O O GLY A 5 4 5 6"}), "t.cif");
    // The first layout puts both rows on one line: eighteen values for nine columns, so a row ends
    // after its ninth value and not at the line end. The second gives the chain A as a text field,
    // which a semicolon at the start of a line opens and another closes.
    const std::string layouts[] = {
        // Columns in another order, values quoted, a comment, several rows on a line, CRLF.
        "# a comment\r\ndata_other\r\nloop_\r\n_atom_site.Cartn_z\r\n_atom_site.Cartn_y\r\n_atom_site.Cartn_x\r\n"
        "_atom_site.id\r\n_atom_site.type_symbol\r\n_atom_site.auth_atom_id\r\n_atom_site.auth_comp_id\r\n"
        "_atom_site.auth_asym_id\r\n_atom_site.auth_seq_id\r\n3 -2 1.5 1 'C' \"CA\" GLY A 5 6 5 4 2 O O GLY A 5\r\n",
        // A value as a text field; other categories around it.
        "data_T\n_cell.length_a 1\nloop_\n_x.a\n1\n2\nloop_\n_atom_site.id\n_atom_site.type_symbol\n"
        "_atom_site.auth_atom_id\n_atom_site.auth_comp_id\n_atom_site.auth_asym_id\n_atom_site.auth_seq_id\n"
        "_atom_site.Cartn_x\n_atom_site.Cartn_y\n_atom_site.Cartn_z\n1 C CA GLY\n;A\n;\n5 1.5 -2 3\n"
        "2 O O GLY A 5 4 5 6\n_refine.ls_R_factor 0.2\n",
    };
    for (const std::string& text : layouts) {
        SCOPED_TRACE(text.substr(0, 30));
        // All records are compared, so a column taken from the wrong place shows up even where the
        // residue would look right.
        test::expectSameRecords(parseMmcif(text, "t.cif"), expected);
    }
    // One atom as tag-value pairs, as some writers give a one-row table.
    const Structure one = parseMmcif(
        "data_T\n_atom_site.id 1\n_atom_site.type_symbol C\n_atom_site.auth_atom_id CA\n_atom_site.auth_comp_id GLY\n"
        "_atom_site.auth_asym_id A\n_atom_site.auth_seq_id 5\n_atom_site.Cartn_x 1.5\n_atom_site.Cartn_y -2\n"
        "_atom_site.Cartn_z 3\n",
        "t.cif");
    // Pairs without a loop make a table of one row.
    EXPECT_EQ(residuesOf(one), (std::vector<ResidueSeen>{{"A", "   5 ", "GLY", 1}}));
    EXPECT_EQ(one.x[0], 1.5f);
}

TEST(MmcifReader, NamesWiderThanPdbColumnsAreKeptWhole) {
    // "10234" and "-1234" need five characters and take the fifth column for the number, so the
    // blank for the insertion code follows after it. Rows three and four agree in chain, number
    // and name and make one residue of two atoms.
    const Structure pdb = parseMmcif(cif(archiveTags, {"ATOM 1 C CA . ALA AB 1 1 ? 1 2 3 1 0 10234 ? AB ? 1",
                                                       "ATOM 2 C CA . ALA A 1 1 ? 1 2 3 1 0 10234 ? A ? 1",
                                                       "ATOM 3 C CA . ALA AB 1 1 ? 1 2 3 1 0 -1234 ? AB ? 1",
                                                       "ATOM 123456 C CA . ALA AB 1 1 ? 1 2 3 1 0 -1234 ? AB ? 1"}),
                                     "t.cif");
    // "AB" and "A" are two chains, though both begin with A.
    EXPECT_EQ(residuesOf(pdb), (std::vector<ResidueSeen>{
                                   {"AB", "10234 ", "ALA", 1}, {"A", "10234 ", "ALA", 1}, {"AB", "-1234 ", "ALA", 2}}));
    // The single-character field holds just the first letter, here the same for "AB" and "A".
    // Telling chains apart takes chainName.
    EXPECT_EQ(pdb.residues[0].chain, 'A');
    // The number and the insertion code must come apart correctly for a five-character number too.
    EXPECT_EQ(residueNumber(pdb.residues[0]), "10234");
    EXPECT_EQ(insertionCode(pdb.residues[0]), ' ');
    // Serials beyond five digits as PDB files write them (hybrid-36), and read back as the PDB reader does.
    EXPECT_STREQ(pdb.serialText[3].data(), "A0I3K");
    // A serial that starts with a letter has no decimal value here, so idAtom is 0 and the serial
    // itself lives on in serialText.
    EXPECT_EQ(pdb.idAtom[3], 0);
    // Since wide names are kept and not cut, the structure must report that PDB columns cannot
    // hold it.
    EXPECT_FALSE(fitsPDBColumns(pdb));
}

TEST(MmcifReader, BadFilesAreErrorsNamingFileAndLine) {
    const std::string head = "data_T\nloop_\n";
    std::string tags;
    for (const std::string& tag : archiveTags) tags += "_atom_site." + tag + "\n";
    // A valid row set before the bad one shows that the message counts rows and lines, and does
    // not just name the first.
    const std::string good = "ATOM 1 C CA . ALA A 1 1 ? 1 2 3 1 0 1 ALA A CA 1\n";
    struct Case {
        const char* what;
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"a missing coordinate", head + tags + good + "ATOM 2 C CB . ALA A 1 1 ? 1 ? 3 1 0 1 ALA A CB 1\n",
         "t.cif:24: _atom_site row 2: Cartn_y is missing\n"},
        {"a coordinate that is no number", head + tags + good + "ATOM 2 C CB . ALA A 1 1 ? 1 2 3x 1 0 1 ALA A CB 1\n",
         "t.cif:24: _atom_site row 2: Cartn_z is not a number: \"3x\"\n"},
        {"a hexadecimal coordinate", head + tags + "ATOM 2 C CB . ALA A 1 1 ? 0x10 2 3 1 0 1 ALA A CB 1\n",
         "t.cif:23: _atom_site row 1: Cartn_x is not a number: \"0x10\"\n"},
        {"nan", head + tags + "ATOM 2 C CB . ALA A 1 1 ? 1 nan 3 1 0 1 ALA A CB 1\n",
         "t.cif:23: _atom_site row 1: Cartn_y is not a finite number: \"nan\"\n"},
        {"an overflowing coordinate", head + tags + "ATOM 2 C CB . ALA A 1 1 ? 1 2 1e39 1 0 1 ALA A CB 1\n",
         "t.cif:23: _atom_site row 1: Cartn_z is not a finite number: \"1e39\"\n"},
        {"only HETATM rows", head + tags + "HETATM 1 O O . HOH A 1 1 ? 1 2 3 1 0 1 HOH A O 1\n",
         "t.cif: no ATOM rows in _atom_site\n"},
        {"no _atom_site", "data_T\n_cell.length_a 1\n", "t.cif: no ATOM rows in _atom_site\n"},
        {"no coordinates column", "data_T\nloop_\n_atom_site.id\n_atom_site.auth_atom_id\n1 CA\n",
         "t.cif: _atom_site has no Cartn_x column\n"},
        // A loop that mixes in a tag of another category, shorter than "_atom_site.".
        {"another category in the loop", "data_T\nloop_\n_atom_site.auth_atom_id\n_atom_\nCA 1\n",
         "t.cif: _atom_site has no Cartn_x column\n"},
        {"no chain column",
         "data_T\nloop_\n_atom_site.Cartn_x\n_atom_site.Cartn_y\n_atom_site.Cartn_z\n_atom_site.auth_atom_id\n1 2 3 "
         "CA\n",
         "t.cif: _atom_site has no auth_asym_id or label_asym_id column\n"},
        {"a row without a chain", head + tags + "ATOM 1 C CA . ALA ? 1 1 ? 1 2 3 1 0 1 ALA ? CA 1\n",
         "t.cif:23: _atom_site row 1: no chain (auth_asym_id, label_asym_id)\n"},
        {"a chain name of 7 characters", head + tags + "ATOM 1 C CA . ALA A 1 1 ? 1 2 3 1 0 1 ALA ABCDEFG CA 1\n",
         "t.cif:23: _atom_site row 1: chain name \"ABCDEFG\" is longer than 6 characters\n"},
        {"an atom name of 5 characters", head + tags + "ATOM 1 C CA . ALA A 1 1 ? 1 2 3 1 0 1 ALA A CAXYZ 1\n",
         "t.cif:23: _atom_site row 1: atom name \"CAXYZ\" is not 1 to 4 characters\n"},
        {"a residue number of 9 characters", head + tags + "ATOM 1 C CA . ALA A 1 1 ? 1 2 3 1 0 123456789 ALA A CA 1\n",
         "t.cif:23: _atom_site row 1: residue number \"123456789\" is not 1 to 8 characters\n"},
        {"a residue name of 10 characters", head + tags + "ATOM 1 C CA . ALA A 1 1 ? 1 2 3 1 0 1 ABCDEFGHIJ A CA 1\n",
         "t.cif:23: _atom_site row 1: residue name \"ABCDEFGHIJ\" is longer than 9 characters\n"},
        {"an alternate location of two characters", head + tags + "ATOM 1 C CA AB ALA A 1 1 ? 1 2 3 1 0 1 ALA A CA 1\n",
         "t.cif:23: _atom_site row 1: alternate location \"AB\" is not one character\n"},
        {"a row cut short", head + tags + good + "ATOM 2 C CB . ALA A 1 1 ? 1 2 3\n",
         "t.cif:24: _atom_site row 2 has 13 of its 20 values\n"},
        {"an unterminated quote", head + tags + "ATOM 1 C 'CA . ALA A 1 1 ? 1 2 3 1 0 1 ALA A CA 1\n",
         "t.cif:23: mmCIF syntax: unterminated 'string'\n"},
        {"a tag without a value", "data_T\n_cell.length_a\n_cell.length_b 2\n",
         "t.cif:3: mmCIF syntax: tag without value\n"},
        // A later block is parsed too: its syntax is checked, its atoms are not read.
        {"a syntax error in a second data block", head + tags + good + "data_U\n_cell.length_a\n",
         "t.cif:26: mmCIF syntax: tag without value\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The parsed structure is dropped, since only the error counts here.
        const Error e = errorOf([&] { parseMmcif(c.text, "t.cif"); });
        EXPECT_EQ(e.message, c.error);
        EXPECT_EQ(e.status, exitFailure);
    }
}

TEST(MmcifReader, TheFirstDataBlockWithAtomSiteIsRead) {
    const std::vector<std::string> tags = {"group_PDB",    "id",          "Cartn_x",      "Cartn_y",     "Cartn_z",
                                           "auth_asym_id", "auth_seq_id", "auth_comp_id", "auth_atom_id"};
    // Two atoms in one residue, so merging in the later block's atom would add a second residue
    // and be noticed.
    const std::string first = cif(tags, {"ATOM 1 1 2 3 A 1 ALA CA", "ATOM 2 1 2 4 A 1 ALA CB"});
    const std::string second = cif(tags, {"ATOM 1 7 8 9 B 5 GLY CA"});
    // The same GLY atom as in the second block, given as pairs, because a parser may keep pairs
    // and loops in different ways.
    const std::string pairs =
        "data_P\n_atom_site.group_PDB ATOM\n_atom_site.Cartn_x 7\n_atom_site.Cartn_y 8\n"
        "_atom_site.Cartn_z 9\n_atom_site.auth_asym_id B\n_atom_site.auth_seq_id 5\n"
        "_atom_site.auth_comp_id GLY\n_atom_site.auth_atom_id CA\n";
    struct Case {
        const char* what;
        std::string text;
        std::vector<ResidueSeen> residues;
    };
    // In the last case the second block has two columns and a single value. That would be an
    // incomplete row in the table being read, but a later block must not cause an error over it.
    const Case cases[] = {
        {"two blocks with atoms: the first", first + second, {{"A", "   1 ", "ALA", 2}}},
        {"the later one as tag-value pairs", first + pairs, {{"A", "   1 ", "ALA", 2}}},
        {"a first block without atoms: the second", "data_X\n_cell.length_a 1\n" + second, {{"B", "   5 ", "GLY", 1}}},
        {"a later block of another shape, a row cut short",
         first + "data_U\nloop_\n_atom_site.id\n_atom_site.Cartn_x\n1\n",
         {{"A", "   1 ", "ALA", 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No errorOf here: the parse itself has to succeed in every case.
        EXPECT_EQ(residuesOf(parseMmcif(c.text, "t.cif")), c.residues);
    }
}

TEST(MmcifWriter, ReadsBackToTheSameRecords) {
    // The inputs differ on purpose: a PDB file, one with hydrogens, and an mmCIF file with
    // alternates and a second model.
    for (const std::string path : {OSTREL_EXAMPLES "/3hsy_B.pdb", OSTREL_FIXTURES "/1a1p_hydrogens.pdb",
                                   OSTREL_FIXTURES "/mmcif/archive_style.cif"}) {
        SCOPED_TRACE(path);
        const Structure first = readStructure(path);
        // Read, write and read again without touching the disk. The writer's text may differ from
        // the input file, but the records may not.
        test::expectSameRecords(parseMmcif(formatMmcif(first, "x"), "x.cif"), first);
    }
    // Wide names, blank and multi-letter chains, hybrid-36 serials of both letter cases.
    const std::string text = cif(archiveTags, {"ATOM 100000 C CA A ALA AB 1 1 ? -0.000 2 3 0.5 0 10234 ALA AB CA 1",
                                               "ATOM 43770016 C CB . ALA AB 1 1 ? 1 2 3 1 0 10234 ALA AB CB 1",
                                               "ATOM 7 N N . \"A'B\" '' 1 1 ? 1 2 3 1 0 5 \"A'B\" '' N 1"});
    const Structure wide = parseMmcif(text, "t.cif");
    // Upper-case serials cover 26 * 36^4 = 43670016 numbers from 100000 on, so 43770016 is the
    // first to need a lower-case letter.
    EXPECT_STREQ(wide.serialText[1].data(), "a0000");
    const std::string written = formatMmcif(wide, "wide");
    test::expectSameRecords(parseMmcif(written, "w.cif"), wide);
    // The serial is decimal again and not "A0000", and the minus of -0.000 survives. The label
    // entity and sequence number were 1 in the input but come out as "?" and ".", since the
    // records do not keep them.
    EXPECT_NE(written.find("ATOM 100000 C CA A ALA AB ? . ? -0.000 2.000 3.000 0.5 0.00 10234 ALA AB CA 1\n"),
              std::string::npos)
        << written;
    // The 31 characters are the block name with its line end (10), "loop_" with its own (6) and
    // the first 15 of the first tag. The second argument of formatMmcif names the block.
    EXPECT_EQ(written.substr(0, 31), "data_wide\nloop_\n_atom_site.grou");
}

// Without type_symbol the element written back comes from the name: a digit
// first ("1H", as older files name hydrogens) gives the letter after it.
TEST(MmcifWriter, ElementFromTheNameWithoutTypeSymbol) {
    // With type_symbol missing, the padded atom name is the only clue to the element.
    const std::vector<std::string> tags = {"id",          "auth_atom_id", "auth_comp_id", "auth_asym_id",
                                           "auth_seq_id", "Cartn_x",      "Cartn_y",      "Cartn_z"};
    const Structure pdb = parseMmcif(
        cif(tags, {"1 N ALA A 1 1 2 3", "2 CA ALA A 1 2 2 3", "3 1H ALA A 1 3 2 3", "4 HB1 ALA A 1 4 2 3"}), "t.cif");
    // ASSERT, because the elements below are derived from these names and would mean little if the
    // padding were wrong. The blank before CA marks a carbon, not calcium.
    ASSERT_EQ(atomNames(pdb), (std::vector<std::string>{" N  ", " CA ", "1H  ", " HB1"}));
    const std::string written = formatMmcif(pdb, "x");
    // The third value is the element, and the blank at the end of each pattern closes the atom
    // name, so "CA " cannot match a longer name.
    for (const char* row : {"ATOM 1 N N ", "ATOM 2 C CA ", "ATOM 3 H 1H ", "ATOM 4 H HB1 "}) {
        EXPECT_NE(written.find(row), std::string::npos) << row << "\n" << written;
    }
}

}  // namespace
}  // namespace ostrel
