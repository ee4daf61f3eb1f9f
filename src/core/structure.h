#pragma once
// A structure (PDB or mmCIF) and its residues, as read.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

// Zero-terminated text in a fixed field, as read from fixed PDB columns.
template <std::size_t N>
using TextField = std::array<char, N>;

// One residue. Its atoms are stored contiguously in the owning structure, from
// index firstAtom on: a residue holds any number of atoms, hydrogens included.
//
// Names wider than the PDB columns (from mmCIF) are kept whole; every writer
// prints them through the accessors below, never `chain` alone, and code that
// compares chains (matching residues of two structures) compares chainName:
// - the chain: chainName(res), e.g. "A" or "AA1" ("A" and "AA1" both have
//   `chain` 'A');
// - the residue: idRes whole where one field holds number and insertion code
//   (interface files), or residueNumber(res) and insertionCode(res) apart
//   (tables), e.g. "12" and 'A', or "10234" and ' '.
// A structure file is written through writeStructure (io/structure_io.h): PDB
// when every name fits its columns, else mmCIF.
struct Residue {
    // Columns 23-27 verbatim: sequence number and insertion code. From mmCIF the
    // number right-justified in 4 characters, more when it needs more, then the
    // insertion code: "  12 ", "10234 ".
    TextField<10> idRes{};
    char chain = 0;            // column 22; the first character of a longer mmCIF name
    TextField<7> longChain{};  // the whole chain name when longer than one character (up to 6), else empty
    TextField<10> resName{};   // columns 18-20 verbatim
    std::int32_t firstAtom = 0;
    std::int32_t nbAtom = 0;
    std::int32_t isCandidate = 0;  // 1 on the residues listed in the interface files
};

// The chain's name as every writer prints it: the whole name where it is longer
// than one character, else the one character of `chain` (a blank included).
inline std::string_view chainName(const Residue& res) {
    return res.longChain[0] != '\0' ? std::string_view(res.longChain.data()) : std::string_view(&res.chain, 1);
}

// Text without the blanks around it, as the fixed columns pad names and
// numbers: "  12A" is "12A", " CA " is "CA".
std::string_view trimBlanks(std::string_view text);

// The residue number of idRes without its blanks ("12", "-3", "10234"): all of
// it but the insertion code, which is the last of 5 or more characters.
std::string_view residueNumber(const Residue& res);

// The insertion code: the last character of an idRes of 5 or more, else a blank.
char insertionCode(const Residue& res);

// Candidate list: references to residues of one molecule, entries 0 .. count - 1 valid.
using CandidateList = std::vector<Residue*>;

struct Structure {
    std::int32_t nbRes = 0;
    std::int32_t nbAtom = 0;
    std::vector<Residue> residues;  // file order
    // Per atom, file order; residue r owns [firstAtom, firstAtom + nbAtom).
    std::vector<float> x, y, z;          // Å
    std::vector<TextField<5>> atomName;  // columns 13-16 verbatim
    std::vector<std::int32_t> idAtom;    // serial number
    // As read, for the PDB writer: columns 7-11 (a hybrid-36 serial such as
    // "A0000" reads as 0 above) and the alternate location of column 17.
    // Empty for a structure made in code.
    std::vector<TextField<6>> serialText;
    std::vector<char> altLoc;
    // As read, for the quality measures and the writers that keep what the input
    // had: columns 55-60 (1 when blank or not a number), 61-66 (0 when blank or
    // not a number) and 77-78 verbatim. Empty for a structure made in code.
    std::vector<float> occupancy;
    std::vector<float> bFactor;
    std::vector<TextField<3>> element;
    float centerX = 0, centerY = 0, centerZ = 0;  // Å, mean of all atoms, or the placement point
    float xCA1 = 0, yCA1 = 0, zCA1 = 0;           // first CA of the file
    float xCA5 = 0, yCA5 = 0, zCA5 = 0;           // fifth CA of the file
};

// The chains of a structure (chainName), in the order they first appear.
std::vector<std::string> chainNames(const Structure& pdb);

// Per atom of pdb: the index of its residue.
std::vector<std::int32_t> residueOfAtoms(const Structure& pdb);

// Columns 14-16 of the atom name: what the CA test compares with "CA ".
inline const char* atomType(const TextField<5>& name) { return name.data() + 1; }

// Hydrogen (or deuterium) by its element, columns 77-78; when those are blank,
// by the atom name's first letter, the second character when the first is a
// digit or blank (" HA ", "1HB ", "HG21"). Atom a of pdb.
bool isHydrogen(const Structure& pdb, std::size_t a);

}  // namespace ostrel
