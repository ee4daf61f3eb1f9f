// The native file matched to the ligand by chain and sequence: what pairs with
// what whatever the numbering, and the natives that cannot be matched.
#include <gtest/gtest.h>

#include <map>

#include "analysis/atom_locations.h"
#include "quality/native_match.h"
#include "io/pdb_io.h"
#include "test_util.h"

namespace ostrel {
namespace {

// The letters that the test sequences below use. chainOf looks them up with at(), which throws on
// an unknown letter, so a sequence with a new residue needs an entry here first.
const std::map<char, std::string> threeLetter = {{'M', "MET"}, {'K', "LYS"}, {'T', "THR"}, {'A', "ALA"},
                                                 {'Y', "TYR"}, {'I', "ILE"}, {'G', "GLY"}, {'W', "TRP"}};

// Residues of N, CA, C, O, CB named by one-letter codes; keys give columns
// 23-27 of each residue (default: numbered from 1).
std::string chainOf(char chain, const std::string& codes, std::vector<std::string> keys = {}, double y = 0) {
    // Four columns wide, as a PDB atom name field is, with the padding spaces part of the name.
    static const char* const names[5] = {" N  ", " CA ", " C  ", " O  ", " CB "};
    std::string text;
    for (std::size_t r = 0; r < codes.size(); ++r) {
        char key[16];
        // Four columns of number and a blank insertion code, five characters in all: residue 0
        // becomes "   1 ". A key such as "   2A" puts a letter in that last column.
        std::snprintf(key, sizeof key, "%4d ", int(r) + 1);
        // A list of keys shorter than the sequence is allowed: residues past its end fall back to
        // the default number.
        const std::string k = r < keys.size() ? keys[r] : key;
        for (int a = 0; a < 5; ++a) {
            // Serials run on by five per residue but start at 1 in each call, so texts joined from
            // two calls repeat them. The y argument sets a second copy of a chain apart from the
            // first.
            text += test::atomLine(int(r) * 5 + a + 1, names[a], threeLetter.at(codes[r]), chain, k,
                                   3.8 * double(r) + a * 0.5, y, a * 0.3);
        }
    }
    return text;
}

// A structure and the mask made from it. The two travel together, since matchNative takes both for
// the ligand and both for the native.
struct Parsed {
    Structure pdb;
    AtomMask atoms;
};

Parsed parse(const std::string& text, const char* name) {
    LineReader lines = LineReader::fromText(text, name);
    // The mask starts empty and is filled on the next line, because it is computed from the parsed
    // structure.
    Parsed p{parsePDB(lines), {}};
    p.atoms = heavyAtomsOneLocation(p.pdb);
    return p;
}

// Per ligand residue: the native residue its atoms match, -1 for none.
std::vector<int> residuePartners(const Parsed& lig, const Parsed& native, const NativeMatch& m) {
    std::vector<int> partners;
    for (const Residue& res : lig.pdb.residues) {
        int found = -1;
        for (std::int32_t a = res.firstAtom; a < res.firstAtom + res.nbAtom; ++a) {
            // partner is indexed by ligand atom and holds a native atom index; a negative value
            // means no partner, and is skipped before it can be used as an index.
            const std::int32_t n = m.partner[std::size_t(a)];
            if (n < 0) continue;
            // Atoms pair by name even where the residues differ, so this must hold in the mismatch
            // case too. It is an EXPECT, so a wrong name is reported and the walk goes on.
            EXPECT_STREQ(native.pdb.atomName[std::size_t(n)].data(), lig.pdb.atomName[std::size_t(a)].data());
            for (std::size_t r = 0; r < native.pdb.residues.size(); ++r) {
                const Residue& nr = native.pdb.residues[r];
                // A residue owns the half-open range from firstAtom to firstAtom + nbAtom, so the
                // atom just past its end belongs to the next residue.
                if (n >= nr.firstAtom && n < nr.firstAtom + nr.nbAtom) found = int(r);
            }
        }
        partners.push_back(found);
    }
    return partners;
}

// Each case builds both files as text, matches them and compares the residue partners, the atom
// totals and the chain summaries. Numbering, chain order and chain letters vary while the sequence
// tells what should pair.
TEST(NativeMatch, PairsBySequenceWhateverTheNumbering) {
    const std::string seq = "MKTAYIAK";
    struct Case {
        const char* what;
        std::string ligand, native;
        std::int32_t allowed;
        std::vector<int> partners;  // per ligand residue
        // Counted in atoms, at five per residue: eight residues give 40, and the native with the
        // missing loop has six residues, so 30 of the ligand's 40 atoms match.
        std::int32_t matched, ligandAtoms;
        std::vector<ChainAlignment> chains;
    };
    // Each ligand residue paired with the native residue of the same index. Indices count from 0
    // over the whole file, not per chain, so swapping two chains gives 5, 6, 7, 0 and so on.
    const std::vector<int> same = {0, 1, 2, 3, 4, 5, 6, 7};
    const Case cases[] = {
        {"the same numbering", chainOf('B', seq), chainOf('B', seq), 0, same, 40, 40, {{"B", "B", 8, 8, 8, 0}}},
        {"renumbered by 100",
         chainOf('B', seq),
         chainOf('B', seq, {" 101 ", " 102 ", " 103 ", " 104 ", " 105 ", " 106 ", " 107 ", " 108 "}),
         0,
         same,
         40,
         40,
         {{"B", "B", 8, 8, 8, 0}}},
        {"insertion codes",
         chainOf('B', seq),
         chainOf('B', seq, {"   1 ", "   2 ", "   2A", "   2B", "   3 ", "   4 ", "   5 ", "   6 "}),
         0,
         same,
         40,
         40,
         {{"B", "B", 8, 8, 8, 0}}},
        {"a missing loop, the rest keeping its numbers",
         chainOf('B', seq),
         chainOf('B', "MKTIAK", {"   1 ", "   2 ", "   3 ", "   6 ", "   7 ", "   8 "}),
         0,
         {0, 1, 2, -1, -1, 3, 4, 5},
         30,
         40,
         {{"B", "B", 8, 6, 6, 0}}},
        {"two residues more at the start, numbered from 1 too: the numbers point elsewhere",
         chainOf('B', seq),
         chainOf('B', "GW" + seq),
         0,
         {2, 3, 4, 5, 6, 7, 8, 9},
         40,
         40,
         {{"B", "B", 8, 10, 8, 0}}},
        {"another letter, one chain each",
         chainOf('B', seq),
         chainOf('X', seq),
         0,
         same,
         40,
         40,
         {{"B", "X", 8, 8, 8, 0}}},
        {"two chains by letter, listed the other way round",
         chainOf('B', "MKT") + chainOf('C', "AYIAK"),
         chainOf('C', "AYIAK") + chainOf('B', "MKT"),
         0,
         {5, 6, 7, 0, 1, 2, 3, 4},
         40,
         40,
         {{"B", "B", 3, 3, 3, 0}, {"C", "C", 5, 5, 5, 0}}},
        {"a native chain the ligand lacks is passed over",
         chainOf('B', seq),
         chainOf('A', "GGGG") + chainOf('B', seq),
         0,
         {4, 5, 6, 7, 8, 9, 10, 11},
         40,
         40,
         {{"B", "B", 8, 8, 8, 0}}},
        // Residue keys repeat: each native atom matches one ligand atom, of the first copy.
        {"two MODELs of the ligand against one native copy",
         "MODEL        1\n" + chainOf('B', seq) + "ENDMDL\nMODEL        2\n" + chainOf('B', seq, {}, 2) + "ENDMDL\n",
         chainOf('B', seq),
         0,
         {0, 1, 2, 3, 4, 5, 6, 7, -1, -1, -1, -1, -1, -1, -1, -1},
         40,
         80,
         {{"B", "B", 16, 8, 8, 0}}},
        {"a residue of another name, allowed: atoms still match by name",
         chainOf('B', seq),
         chainOf('B', "MKTGYIAK"),
         1,
         same,
         40,
         40,
         {{"B", "B", 8, 8, 8, 1}}},
        {"hydrogens of both files are left out",
         chainOf('B', seq) + test::atomLine(90, " H  ", "LYS", 'B', "   8 ", 1, 1, 1),
         chainOf('B', seq) + test::atomLine(91, " H  ", "LYS", 'B', "   8 ", 1, 1, 1),
         0,
         same,
         40,
         40,
         {{"B", "B", 8, 8, 8, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Parsed lig = parse(c.ligand, "lig.pdb"), native = parse(c.native, "native.pdb");
        const NativeMatch m =
            matchNative(lig.pdb, lig.atoms, "lig.pdb", native.pdb, native.atoms, "native.pdb", c.allowed);
        EXPECT_EQ(residuePartners(lig, native, m), c.partners);
        EXPECT_EQ(m.matchedAtoms, c.matched);
        EXPECT_EQ(m.ligandAtoms, c.ligandAtoms);
        // Fatal on a difference, because the loop below indexes m.chains by the expected length.
        ASSERT_EQ(m.chains.size(), c.chains.size());
        for (std::size_t i = 0; i < c.chains.size(); ++i) {
            const ChainAlignment &got = m.chains[i], &want = c.chains[i];
            EXPECT_EQ(got.ligandChain, want.ligandChain);
            EXPECT_EQ(got.nativeChain, want.nativeChain);
            EXPECT_EQ(got.ligandResidues, want.ligandResidues);
            EXPECT_EQ(got.nativeResidues, want.nativeResidues);
            EXPECT_EQ(got.aligned, want.aligned);
            EXPECT_EQ(got.mismatches, want.mismatches);
        }
        // One native atom for one ligand atom at most.
        std::vector<int> uses(std::size_t(native.pdb.nbAtom), 0);
        for (const std::int32_t n : m.partner) {
            if (n >= 0) {
                // A second use of the same native atom raises its counter to 2 and fails. The case
                // with two MODELs would do so if both ligand copies were paired with the single
                // native one.
                EXPECT_EQ(++uses[std::size_t(n)], 1);
            }
        }
    }
}

// Two kinds of failure: chains that cannot be paired by letter, where a differing letter is
// accepted for one chain against one chain, and aligned chains with more differing residue names
// than allowed.
TEST(NativeMatch, NativesThatCannotBeMatchedAreErrorsNamingTheChains) {
    const std::string seq = "MKTAYIAK";
    struct Case {
        const char* what;
        std::string ligand, native;
        std::int32_t allowed;
        std::string message;
    };
    // In the fourth case MKTAYIAK against GKWAGIGK differs at positions 1, 3, 5 and 7. The message
    // spells out three pairs and counts the rest as "1 more", quoting each file's own residue
    // numbers. A chain with a space for its letter is written as "blank".
    const Case cases[] = {
        {"other letters, two chains", chainOf('B', "MKT") + chainOf('C', "AYIAK"),
         chainOf('X', "MKT") + chainOf('Y', "AYIAK"), 0,
         "native.pdb: its chains (X, Y) do not hold the chains of the ligand lig.pdb (B, C), and the two are not one "
         "chain each: give the native the ligand's chain letters\n"},
        {"one ligand chain, a native of two others", chainOf('B', seq), chainOf('X', "MKT") + chainOf(' ', "AYIAK"), 0,
         "native.pdb: its chains (X, blank) do not hold the chains of the ligand lig.pdb (B), and the two are not one "
         "chain each: give the native the ligand's chain letters\n"},
        {"one of the ligand's chains missing", chainOf('B', "MKT") + chainOf('C', "AYIAK"), chainOf('B', "MKT"), 0,
         "native.pdb: its chains (B) do not hold the chains of the ligand lig.pdb (B, C), and the two are not one "
         "chain each: give the native the ligand's chain letters\n"},
        {"four residues of other names, none allowed", chainOf('B', seq),
         chainOf('B', "GKWAGIGK", {"  11 ", "  12 ", "  13 ", "  14 ", "  15 ", "  15A", "  17 ", "  18 "}), 0,
         "native.pdb: chain B, aligned with chain B of the ligand: 4 aligned residues have other names than the "
         "ligand's, more than -allowedMismatches 0 allows: ligand MET 1 with native GLY 11, ligand THR 3 with "
         "native TRP 13, ligand TYR 5 with native GLY 15, and 1 more\n"},
        {"two of other names, one allowed", chainOf('B', seq), chainOf('X', "MKTGYIGK"), 1,
         "native.pdb: chain X, aligned with chain B of the ligand: 2 aligned residues have other names than the "
         "ligand's, more than -allowedMismatches 1 allows: ligand ALA 4 with native GLY 4, ligand ALA 7 with native "
         "GLY 7\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Parsed outside the lambda, so that an error from reading the text is not taken for the
        // one expected from matching.
        const Parsed lig = parse(c.ligand, "lig.pdb"), native = parse(c.native, "native.pdb");
        const Error e = test::errorOf(
            [&] { matchNative(lig.pdb, lig.atoms, "lig.pdb", native.pdb, native.atoms, "native.pdb", c.allowed); });
        EXPECT_EQ(e.status, 1);
        // The whole text is compared, the final newline included, so a change of wording in the
        // matcher has to be repeated here.
        EXPECT_EQ(e.message, c.message);
    }
}

}  // namespace
}  // namespace ostrel
