// The ligand chains of a model and the line that tells of them.
#include <gtest/gtest.h>

#include "models/models.h"
#include "test_molecule.h"
#include "test_util.h"

namespace ostrel {
namespace {

// Builds one residue with a single atom for each character of chains, then writes that character
// as its chain. Only the chain letters matter to the tests.
Structure withChains(const std::string& chains) {
    Structure pdb = test::molecule(std::vector<test::Atoms>(chains.size(), test::Atoms{{0, 0, 0}}));
    for (std::size_t r = 0; r < chains.size(); ++r) pdb.residues[r].chain = chains[r];
    return pdb;
}

// Letters are given in the order in which the ligand's chains appear. For receptor AB and ligand
// BA, B comes first and takes C, then A takes D. A blank chain counts as a chain like any other,
// and after Z the search goes on with the small letters.
TEST(Models, LigandChainsTheReceptorUsesGetTheFirstFreeLetters) {
    struct Case {
        std::string rec, lig;
        std::vector<std::pair<std::string, std::string>> renamed;
    };
    std::string upper;
    for (char c = 'A'; c <= 'Z'; ++c) upper += c;
    const Case cases[] = {
        {"AB", "CD", {}},
        {"A", "A", {{"A", "B"}}},
        {"AB", "BA", {{"B", "C"}, {"A", "D"}}},
        {"AC", "AB", {{"A", "D"}}},  // B stays the ligand's: no letter twice
        {"  ", " ", {{" ", "A"}}},
        {upper, "AZ", {{"A", "a"}, {"Z", "b"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rec + "|" + c.lig);
        EXPECT_EQ(chainRenaming(withChains(c.rec), withChains(c.lig)).renamed, c.renamed);
    }
    // Letters and digits make 62 possible chains. Without its first character the receptor leaves
    // only A free, which B then gets; with all 62 in use there is nothing to give, and the
    // renaming fails rather than write a letter twice.
    std::string every = upper;
    for (char c = 'a'; c <= 'z'; ++c) every += c;
    for (char c = '0'; c <= '9'; ++c) every += c;
    EXPECT_EQ(chainRenaming(withChains(every.substr(1)), withChains("B")).renamed,
              (std::vector<std::pair<std::string, std::string>>{{"B", "A"}}));
    const Error error = test::errorOf([&] { chainRenaming(withChains(every), withChains("B")); });
    EXPECT_EQ(error.status, exitFailure);
    EXPECT_EQ(error.message,
              "Cannot write the models: no chain letter is left for ligand chain B, which the receptor uses too\n");
}

TEST(Models, OneLineTellsOfTheRenaming) {
    EXPECT_EQ(chainRenamingWarning({}), "");
    EXPECT_EQ(chainRenamingWarning({{{"A", "B"}}}),
              "In the models, ligand chain A is written as B: the receptor has chain A too\n");
    // Several chains turn the sentence to the plural, and old and new letters are listed in the
    // same order, so A goes with C and B with D.
    EXPECT_EQ(chainRenamingWarning({{{"A", "C"}, {"B", "D"}}}),
              "In the models, ligand chains A, B are written as C, D: the receptor has chains A, B too\n");
}

}  // namespace
}  // namespace ostrel
