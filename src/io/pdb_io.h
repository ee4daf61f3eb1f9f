#pragma once
// ATOM records in, ATOM records out.
#include <string>

#include "io/file_io.h"
#include "core/struct.h"

namespace ostrel {

// "DIR/NAME.pdb"
std::string pdbPath(const std::string& dir, const std::string& name);

// Residues, atoms, centre and the CA1/CA5 reference points of the ATOM lines.
pdb_values parsePDB(LineReader& lines);

// Reads PDBDIR/PROTEIN.pdb.
pdb_values readPDB(const std::string& pdbDir, const std::string& protein);

// The ATOM lines of every atom, in residue and atom order.
std::string formatPDB(const pdb_values& pdb);

// Writes OUTPUTDIR/PROTNAME.pdb.
void writePDB(const pdb_values& pdb, const std::string& outputPDB, const std::string& protName);

}  // namespace ostrel
