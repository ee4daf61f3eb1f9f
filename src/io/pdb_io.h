#pragma once
// ATOM records in, ATOM records out.
#include <cstdint>
#include <string>
#include <vector>

#include "io/file_io.h"
#include "core/structure.h"

namespace ostrel {

// "DIR/NAME.pdb"
std::string pdbPath(const std::string& dir, const std::string& name);

// Reads the ATOM lines into residues (a run of atoms with one key of columns
// 23-27 in one chain), their atoms, the centre of all atoms and the first and
// fifth CA. A line that ends before column 54, a coordinate that is not a
// finite number and a file without ATOM records are errors naming the file
// (and the line).
Structure parsePDB(LineReader& lines);

// Once every atom is stored: nbRes, the first and fifth CA of the file and the
// centre of all atoms (single precision, in atom order), as both readers leave them.
void completeStructure(Structure& pdb);

// Atoms named "CA " in columns 14-16.
std::int32_t countCA(const Structure& pdb);

// The warning for a ligand with fewer than five CA atoms (empty when it has
// five): its reference orientation then takes the missing ones at the origin.
std::string fewCAWarning(const Structure& ligand, const std::string& path);

// The ATOM lines of every atom, in residue and atom order; the serial text and
// alternate location as read.
std::string formatPDB(const Structure& pdb);

// The same lines, one per atom without its line end, carried on to column 80:
// occupancy, temperature factor and the element (columns 77-78) as
// read; they end at column 66 where the element is blank.
std::vector<std::string> formatAtomLines(const Structure& pdb);

// True when every name fits its PDB columns: a one-character chain, a residue
// key of 5 characters, a residue name of 3 and a serial in columns 7-11.
bool fitsPDBColumns(const Structure& pdb);

// Writes OUTPUTDIR/PROTNAME.pdb.
void writePDB(const Structure& pdb, const std::string& outputPDB, const std::string& protName);

}  // namespace ostrel
