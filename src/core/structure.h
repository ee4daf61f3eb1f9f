#pragma once
// The records of a structure, its residues and the docking results, and the run settings.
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
    TextField<10> resName{};  // columns 18-20 verbatim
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
    std::vector<float> x, y, z;                   // Å
    std::vector<TextField<5>> atomName;          // columns 13-16 verbatim
    std::vector<std::int32_t> idAtom;             // serial number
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

// Columns 14-16 of the atom name: what the CA test compares with "CA ".
inline const char* atomType(const TextField<5>& name) { return name.data() + 1; }

// Hydrogen (or deuterium) by its element, columns 77-78; when those are blank,
// by the atom name's first letter, the second character when the first is a
// digit or blank (" HA ", "1HB ", "HG21"). Atom a of pdb.
bool isHydrogen(const Structure& pdb, std::size_t a);

// Column-wise, indexed by conformation number 0 .. nbConf - 1.
struct DockingResults {
    std::vector<float> energy;     // the chosen energy field (-energy), 0 without
    std::vector<std::uint8_t> listed;  // 1 where the docking file has a line for the slot
    std::vector<float> distCenters;  // Å
    std::vector<float> theta;        // radians, as read
    std::vector<float> phi;          // radians, as read
    std::vector<float> alpha;        // radians, converted from degrees
    std::vector<float> beta;
    std::vector<float> gamma;
    std::int32_t nbConf = 0;
};

// ZDOCK's output as read: its header and, per pose in file order, the three
// Euler angles, three grid indices and the score. Pose n (conformation n, 1 and
// up) is at index n - 1.
struct ZdockResults {
    std::int32_t gridSize = 0;  // N, grid points per side
    double spacing = 0;         // Å between grid points
    bool receptorTurned = false;                // the five-line header: the receptor has an initial rotation
    std::array<double, 3> receptorRotation{};   // radians, Euler angles; five-line header only
    std::array<double, 3> ligandRotation{};     // radians, Euler angles
    std::array<double, 3> receptorCentre{}, ligandCentre{};  // Å, each molecule's translation to the grid centre
    std::string receptorFile, ligandFile;       // as the header names them
    std::vector<std::array<double, 3>> angles;  // radians
    std::vector<std::array<std::int32_t, 3>> grid;  // 0 .. N - 1
    std::vector<float> score;                   // higher is better
};

enum class OutputFormat { files, table, both };

enum class ClusterMethod { none, fcc, rmsd };
enum class ClusterRanking { byDefault, size, energy };  // byDefault: energy for fcc (with -energy), else size

// "-cluster" and its parameters.
struct ClusterSettings {
    ClusterMethod method = ClusterMethod::none;
    double fccCutoff = 0.60;   // FCC at least this both ways (the other way times strictness)
    double strictness = 0.75;
    std::int32_t minSize = 4;  // fcc: smallest cluster
    double radius = 9.0;       // Å, rmsd: largest RMSD from the centre
    ClusterRanking rankBy = ClusterRanking::byDefault;
};

struct RunSettings {
    std::string dockingFile;         // the poses: a docking file, or ZDOCK's output when zdock is set
    std::string pdbDir;
    std::string receptor;
    std::string ligand;
    std::string outputDir = "./";
    std::string outputPDB;           // meaningful when constructPDB is 1
    std::int32_t constructPDB = 0;
    std::int32_t targetConf = -1;   // below 1: all conformations
    std::int32_t nbThreads = 1;
    // Slots firstConf..lastConf of "-range"; -1 when not given.
    std::int32_t firstConf = -1;
    std::int32_t lastConf = -1;
    OutputFormat format = OutputFormat::files;
    float cutoff = 10.0f;  // Å, contact distance
    std::int32_t energyColumn = 0;  // field of the conformation line that scores it (1-based); 0: none
    std::int32_t topN = 0;          // only the topN best by energy; 0: all
    bool propensity = false;        // write the interface propensity files
    std::string nativeFile;         // the native ligand for quality measures; empty: none
    bool zdock = false;             // dockingFile is ZDOCK's output (-zdock); energies are minus its scores
    std::int32_t allowedMismatches = 0;  // aligned native residues whose names may differ from the ligand's, per chain
    ClusterSettings cluster;
    std::string modelsDir;          // where the complexes are written; empty: none
};

// Whether the conformations have energies: an energy field, or ZDOCK's scores.
inline bool hasEnergies(const RunSettings& settings) { return settings.energyColumn > 0 || settings.zdock; }

}  // namespace ostrel
