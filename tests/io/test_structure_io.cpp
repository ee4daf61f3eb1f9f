/*
 * Checks which file a structure name leads to, how its form is recognised, and which form is
 * written. Reading goes from structurePath, which picks a file, to readStructure, which unpacks
 * gzip and tells mmCIF from PDB by the content. Writing goes the other way: fitsPDBColumns
 * decides, structureOutputPath turns that into a path, and writeStructure writes there and returns
 * the path it used. Most tests take one example structure, held as PDB and as mmCIF text, and put
 * it into a temporary folder under various names.
 */
#include <gtest/gtest.h>

#include "core/allocate.h"
#include "gzip_util.h"
#include "io/pdb_io.h"
#include "io/structure_io.h"
#include "same_records.h"
#include "test_util.h"

namespace ostrel {
namespace {

using test::errorOf;

// Both texts are loaded once, before the tests run, and are shared by them; being const, they
// cannot carry a change from one test to the next.
const std::string example = test::readFile(OSTREL_EXAMPLES "/3hsy_B.pdb");
const std::string exampleCif = test::readFile(OSTREL_FIXTURES "/mmcif/3hsy_B.cif");

// Read by content: the name says nothing.
TEST(StructureReader, TheContentDecidesTheForm) {
    // The two forms are kept as separate expectations because their atom serials differ, so each
    // case must be compared with the form it was made from.
    const Structure pdb = readStructure(OSTREL_EXAMPLES "/3hsy_B.pdb");
    const Structure cif = readStructure(OSTREL_FIXTURES "/mmcif/3hsy_B.cif");
    test::TempDir dir;
    struct Case {
        const char* name;
        std::string content;
        // Only a reference: pdb and cif are declared before the table and outlive it.
        const Structure& expected;
    };
    // Names and contents are crossed on purpose, such as mmCIF text in "x.pdb". Replacing the
    // first five characters with "DATA_" shows that case does not matter. The long fillers are 3
    // << 20, or 3,145,728, bytes, and the last two cases show that leading blanks or comments
    // alone do not make a file mmCIF.
    const Case cases[] = {
        {"x.pdb.gz", test::gzipped(example), pdb},
        {"x.txt", test::gzipped(example, 9), pdb},
        {"x.cif.gz", test::gzipped(exampleCif), cif},
        {"x.pdb", exampleCif, cif},
        {"x.cif", example, pdb},
        // A byte-order mark, blank and comment lines before the data_ line.
        {"y.cif", "\xEF\xBB\xBF\n# made by hand\n  \nDATA_" + exampleCif.substr(5), cif},
        {"y.cif.gz", test::gzipped("\xEF\xBB\xBF" + exampleCif), cif},
        // Comments longer than the reader's first chunks: it looks further to decide.
        {"z.cif", "#" + std::string(3 << 20, 'x') + "\n#\n" + exampleCif, cif},
        {"z.cif.gz", test::gzipped(std::string(100, '#') + "\n" + std::string(3 << 20, '\n') + exampleCif), cif},
        {"z.pdb", std::string(3 << 20, ' ') + "\n" + example, pdb},
        {"comments.pdb", "#" + std::string(3 << 20, 'x') + "\n" + example, pdb},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeFile(dir.file(c.name), c.content);
        test::expectSameRecords(readStructure(dir.file(c.name)), c.expected);
    }
}

TEST(StructureReader, PdbInsideGzipKeepsItsMessages) {
    test::TempDir dir;
    const std::string line = test::atomLine(1, " N  ", "ALA", 'A', "   1 ", 1, 2, 3);
    test::writeFile(dir.file("bad.pdb.gz"), test::gzipped("REMARK x\n" + line + line.substr(0, 40) + "\n"));
    const Error e = errorOf([&] { readStructure(dir.file("bad.pdb.gz")); });
    EXPECT_EQ(e.message,
              dir.file("bad.pdb.gz") + ":3: ATOM line ends at column 38, before its coordinates end at column 54\n");
    // Packed empty text unpacks without complaint and then fails like any text without atoms.
    test::writeFile(dir.file("empty.gz"), test::gzipped(""));
    EXPECT_EQ(errorOf([&] { readStructure(dir.file("empty.gz")); }).message,
              dir.file("empty.gz") + ": no ATOM records\n");
}

// The first line that is neither blank nor a comment decides, and it must begin with "data_" in
// any case. A later "data_" line does not count, nor does one further along in a line. Text that
// ends before such a line, or is shorter than the word, is not mmCIF.
TEST(StructureReader, IsMmcifText) {
    EXPECT_TRUE(isMmcifText("data_x\n"));
    EXPECT_TRUE(isMmcifText("#\n# c\n\t\r\nData_x"));
    EXPECT_FALSE(isMmcifText("HEADER    data_x\n"));
    EXPECT_FALSE(isMmcifText("ATOM      1  N   ALA A   1 \ndata_x"));
    EXPECT_FALSE(isMmcifText("# only a comment"));
    EXPECT_FALSE(isMmcifText("data"));
    EXPECT_FALSE(isMmcifText(""));
}

// NAME.pdb first, as always; then the other names, in this order.
TEST(StructureReader, FindsTheFirstNameThatExists) {
    test::TempDir dir;
    const std::string names[] = {"R.pdb", "R.pdb.gz", "R.cif", "R.cif.gz", "R.mmcif", "R.mmcif.gz"};
    // Files are added from the last name to the first, so each new one must win over all those
    // already there.
    for (auto it = std::rbegin(names); it != std::rend(names); ++it) {
        // Even the .cif names hold packed PDB text here; the 3027 atoms show that the name chose
        // the file but not the form.
        test::writeFile(dir.file(*it), *it == std::string("R.pdb") ? example : test::gzipped(example));
        EXPECT_EQ(structurePath(dir.str(), "R"), dir.file(*it));
        EXPECT_EQ(readStructure(dir.str(), "R").nbAtom, 3027);
    }
    // With nothing found the answer is still NAME.pdb, the path that the "No such file" message
    // then begins with.
    EXPECT_EQ(structurePath(dir.str(), "S"), dir.file("S.pdb"));
}

TEST(StructureReader, MissingNamesAreAllNamed) {
    test::TempDir dir;
    Error e = errorOf([&] { readStructure(dir.str(), "R"); });
    EXPECT_EQ(e.message, "No such file : " + dir.str() +
                             "/R.pdb\n(nor R.pdb.gz, R.cif, R.cif.gz, R.mmcif, R.mmcif.gz, R.pdb.ms, R.ms or R)\n");
    EXPECT_EQ(e.status, exitFailure);
    // A name given with its extension is the file itself.
    test::writeFile(dir.file("R.cif.gz"), test::gzipped(exampleCif));
    EXPECT_EQ(structurePath(dir.str(), "R.cif.gz"), dir.file("R.cif.gz"));
    // "R" and "R.cif.gz" lead to the same file, the only one in the folder.
    EXPECT_EQ(readStructure(dir.str(), "R.cif.gz").nbAtom, readStructure(dir.str(), "R").nbAtom);
    // A folder of that name is no structure.
    test::fs::create_directory(dir.file("D"));
    // The bare name is the last candidate, but a folder does not satisfy it, so the answer falls
    // back to NAME.pdb.
    EXPECT_EQ(structurePath(dir.str(), "D"), dir.file("D.pdb"));
}

// ZDOCK's marked files, not renamed: found after every other name, so a folder
// that also holds NAME.pdb reads what it read before.
TEST(StructureReader, ZdockMarkedFilesAreFoundLast) {
    // Files for M are added in rising order of preference and none is removed: M.pdb.ms is found
    // while alone, then gives way to M.cif, which gives way to M.pdb.
    test::TempDir dir;
    test::writeFile(dir.file("M.pdb.ms"), example);
    EXPECT_EQ(structurePath(dir.str(), "M"), dir.file("M.pdb.ms"));
    EXPECT_EQ(structurePath(dir.str(), "M.pdb.ms"), dir.file("M.pdb.ms"));
    test::writeFile(dir.file("N.ms"), example);
    EXPECT_EQ(structurePath(dir.str(), "N"), dir.file("N.ms"));
    test::writeFile(dir.file("M.cif"), exampleCif);
    EXPECT_EQ(structurePath(dir.str(), "M"), dir.file("M.cif"));
    test::writeFile(dir.file("M.pdb"), example);
    EXPECT_EQ(structurePath(dir.str(), "M"), dir.file("M.pdb"));
}

TEST(StructureReader, AtomLinesOfEachForm) {
    test::TempDir dir;
    test::writeFile(dir.file("b.pdb.gz"), test::gzipped(example));
    const Structure pdb = readStructure(dir.file("b.pdb.gz"));
    const std::vector<std::string> lines = readAtomLines(dir.file("b.pdb.gz"), pdb);
    ASSERT_EQ(lines.size(), 3027u);
    // The lines come back without their line feed; 81 characters are the 80 columns of the first
    // line plus that line feed.
    EXPECT_EQ(lines[0] + "\n", example.substr(0, 81));
    // From mmCIF, made from the records: the PDB file's lines but for the serials gemmi renumbered.
    const Structure cif = readStructure(OSTREL_FIXTURES "/mmcif/3hsy_B.cif");
    const std::vector<std::string> made = readAtomLines(OSTREL_FIXTURES "/mmcif/3hsy_B.cif", cif);
    ASSERT_EQ(made.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Compares columns 1-6, 12-55 and from 67 on. That leaves out the serial in 7-11 and
        // columns 56-66, which hold the rest of the occupancy and the temperature factor.
        ASSERT_EQ(made[i].substr(0, 6) + made[i].substr(11, 44) + made[i].substr(66),
                  lines[i].substr(0, 6) + lines[i].substr(11, 44) + lines[i].substr(66))
            << i;
    }
    // Names that no PDB line holds: no lines.
    test::writeFile(dir.file("w.cif"),
                    "data_w\nloop_\n_atom_site.auth_atom_id\n_atom_site.auth_comp_id\n"
                    "_atom_site.auth_asym_id\n_atom_site.auth_seq_id\n_atom_site.Cartn_x\n"
                    "_atom_site.Cartn_y\n_atom_site.Cartn_z\nCA ALA AA 1 1 2 3\n");
    // Chain "AA" needs two characters where a PDB line has one, so the result is an empty list and
    // not an error.
    EXPECT_TRUE(readAtomLines(dir.file("w.cif"), readStructure(dir.file("w.cif"))).empty());
}

// The path asked for is a wish: when a value is too wide for its PDB columns, the extension
// becomes .cif and the returned path says so. Callers must go on with that path.
TEST(StructureWriter, PdbWhenTheNamesFitElseMmcif) {
    test::TempDir dir;
    const Structure pdb = readStructure(OSTREL_EXAMPLES "/3hsy_B.pdb");
    EXPECT_EQ(writeStructure(pdb, dir.file("L.pdb")), dir.file("L.pdb"));
    EXPECT_EQ(test::readFile(dir.file("L.pdb")), formatPDB(pdb));

    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*change)(Structure&);
    };
    // Each case breaks one column limit: one character for the chain, four digits for the residue
    // number, three characters for the residue name and five for the serial.
    const Case wide[] = {
        {"a chain of two characters", [](Structure& p) { std::strcpy(p.residues[3].longChain.data(), "BB"); }},
        {"a residue number of five digits", [](Structure& p) { std::strcpy(p.residues[3].idRes.data(), "10001 "); }},
        {"a residue name of four characters", [](Structure& p) { std::strcpy(p.residues[3].resName.data(), "ABCD"); }},
        {"a serial beyond 99,999, made in code",
         [](Structure& p) {
             // With the text of the serials gone, the numbers themselves have to fit, and 100000
             // needs six digits.
             p.serialText.clear();
             p.idAtom[5] = 100000;
         }},
    };
    for (const Case& c : wide) {
        SCOPED_TRACE(c.what);
        // A fresh copy each time, so that exactly one value is too wide per case.
        Structure changed = pdb;
        c.change(changed);
        EXPECT_FALSE(fitsPDBColumns(changed));
        EXPECT_EQ(structureOutputPath(changed, dir.file("M.pdb")), dir.file("M.cif"));
        EXPECT_EQ(writeStructure(changed, dir.file("M.pdb")), dir.file("M.cif"));
        // Nothing may be left under the name asked for, or a later read of "M" would find that
        // file before M.cif.
        EXPECT_FALSE(test::fs::exists(dir.file("M.pdb")));
        const std::string text = test::readFile(dir.file("M.cif"));
        // The data block is named after the output file, without folder or extension.
        EXPECT_EQ(text.substr(0, 7), "data_M\n");
        // The last argument is false for the case that cleared the serial text.
        test::expectSameRecords(readStructure(dir.file("M.cif")), changed, !changed.serialText.empty());
    }
    // Made in code, serials that fit.
    Structure made = pdb;
    made.serialText.clear();
    EXPECT_TRUE(fitsPDBColumns(made));
    EXPECT_EQ(structureOutputPath(made, "out/x"), "out/x");
    // The sign takes a column too: -10000 is six characters wide. A path without an extension gets
    // .cif added, while one whose structure fits is left as it is.
    made.idAtom[0] = -10000;
    EXPECT_EQ(structureOutputPath(made, "out/x"), "out/x.cif");
}

}  // namespace
}  // namespace ostrel
