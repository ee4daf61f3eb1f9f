// The interface file lines and table rows of marked residues, against literal
// expected text: a blank chain, insertion codes, short names and wide numbers.
#include <gtest/gtest.h>

#include "io/mmcif_io.h"
#include "io/pdb_io.h"
#include "output/interface_output.h"
#include "test_util.h"

namespace ostrel {
namespace {

using test::atomLine;

// The text goes through parsePDB so that the residues hold their fields as a real file gives them,
// blanks included. The fifth argument of atomLine is the residue number and the insertion code
// together, five characters wide.
Structure residues() {
    const std::string text = atomLine(1, " CA ", "ALA", 'A', "  12 ", 0, 0, 0) +
                             atomLine(2, " CA ", "GLY", 'A', "  12A", 1, 0, 0) +  // insertion code
                             atomLine(3, " CA ", "SER", ' ', "   7 ", 2, 0, 0) +  // blank chain
                             atomLine(4, " CA ", "THR", 'B', "-999 ", 3, 0, 0) +
                             atomLine(5, " CA ", " DA", 'C', "1234B", 4, 0, 0) +  // a two-letter name
                             atomLine(6, " CA ", "LYS", 'C', "  13 ", 5, 0, 0);   // not marked
    LineReader lines = LineReader::fromText(text, "mol.pdb");
    Structure pdb = parsePDB(lines);
    // The bound r + 1 leaves out the last residue, LYS 13, so that the tests can see whether
    // unmarked residues are skipped.
    for (std::size_t r = 0; r + 1 < pdb.residues.size(); ++r) pdb.residues[r].isCandidate = 1;
    return pdb;
}

// The list points into pdb.residues, so the structure must outlive it and its residues must not be
// moved. Marked and unmarked residues both go in.
CandidateList listOf(Structure& pdb) {
    CandidateList list;
    for (Residue& res : pdb.residues) list.push_back(&res);
    return list;
}

TEST(InterfaceOutput, TableRowsTrimFieldsAndLeaveBlanksEmpty) {
    Structure pdb = residues();
    const CandidateList list = listOf(pdb);
    std::string rows;
    // The list holds six residues and five rows come out: the formatter itself passes over the one
    // that is not marked. A blank chain or insertion code becomes an empty cell, and the name "
    // DA" loses its blank.
    formatTableRows(42, "rec", list, static_cast<std::int32_t>(list.size()), rows);
    EXPECT_EQ(rows,
              "42\trec\tA\tALA\t12\t\n"
              "42\trec\tA\tGLY\t12\tA\n"
              "42\trec\t\tSER\t7\t\n"
              "42\trec\tB\tTHR\t-999\t\n"
              "42\trec\tC\tDA\t1234\tB\n");
    // The run's texts made once give the same rows, from a copy of the residues too.
    std::vector<Residue> copy = pdb.residues;
    CandidateList copyList;
    for (Residue& res : copy) copyList.push_back(&res);
    std::string fromTexts;
    // The texts are made from the original residues, while the pointers and the array start given
    // to format both belong to the copy. The result must not depend on where the residues lie in
    // memory.
    TableRowTexts("rec", pdb.residues)
        .format(42, copy.data(), copyList, static_cast<std::int32_t>(copyList.size()), fromTexts);
    EXPECT_EQ(fromTexts, rows);
    fromTexts.clear();
    // The count of 2 is smaller than the list, so only its first two residues are written. The
    // rows are added to the string, which is why it is cleared first, and a negative number is
    // written with its sign.
    TableRowTexts("rec", pdb.residues).format(-3, pdb.residues.data(), list, 2, fromTexts);
    EXPECT_EQ(fromTexts, "-3\trec\tA\tALA\t12\t\n-3\trec\tA\tGLY\t12\tA\n");
}

TEST(InterfaceOutput, FileLinesKeepEveryBlank) {
    Structure pdb = residues();
    const CandidateList list = listOf(pdb);
    std::string lines;
    // Here the fields keep their fixed widths: three characters for the name, four for the number,
    // one for the insertion code and one for the chain. The line of the blank chain thus ends in
    // blanks, which must not be trimmed.
    formatInterface(list, static_cast<std::int32_t>(list.size()), lines);
    EXPECT_EQ(lines,
              "ALA   12  A\n"
              "GLY   12A A\n"
              "SER    7   \n"
              "THR -999  B\n"
              " DA 1234B C\n");
}

// From mmCIF: chains of several characters and numbers beyond four digits are
// written whole, and widen their fields in that file alone.
TEST(InterfaceOutput, WideNamesAreWrittenWhole) {
    // In mmCIF a question mark stands for an unknown value, here no insertion code, and the quoted
    // empty text is a chain without a name, which is written as a blank. The last residue is an
    // ordinary one among wide ones, to show that its line keeps the usual widths.
    Structure pdb = parseMmcif(
        "data_w\nloop_\n_atom_site.auth_atom_id\n_atom_site.auth_comp_id\n"
        "_atom_site.auth_asym_id\n_atom_site.auth_seq_id\n_atom_site.pdbx_PDB_ins_code\n"
        "_atom_site.Cartn_x\n_atom_site.Cartn_y\n_atom_site.Cartn_z\n"
        "CA ALA AA1 12 ? 0 0 0\nCA GLY A 10234 B 1 0 0\nCA SER '' -12345 ? 2 0 0\n"
        "CA THR A 12 ? 3 0 0\n",
        "w.cif");
    for (Residue& res : pdb.residues) res.isCandidate = 1;
    const CandidateList list = listOf(pdb);
    std::string lines, rows;
    formatInterface(list, static_cast<std::int32_t>(list.size()), lines);
    EXPECT_EQ(lines,
              "ALA   12  AA1\n"
              "GLY 10234B A\n"
              "SER -12345   \n"
              "THR   12  A\n");
    formatTableRows(3, "lig", list, static_cast<std::int32_t>(list.size()), rows);
    EXPECT_EQ(rows,
              "3\tlig\tAA1\tALA\t12\t\n"
              "3\tlig\tA\tGLY\t10234\tB\n"
              "3\tlig\t\tSER\t-12345\t\n"
              "3\tlig\tA\tTHR\t12\t\n");
    // Texts made ahead must cope with the same wide names and numbers, so they are compared with
    // the rows just checked against literal text.
    std::string fromTexts;
    TableRowTexts("lig", pdb.residues)
        .format(3, pdb.residues.data(), list, static_cast<std::int32_t>(list.size()), fromTexts);
    EXPECT_EQ(fromTexts, rows);
}

}  // namespace
}  // namespace ostrel
