#pragma once
// Structures as users have them: PDB or mmCIF, either one plain or gzip-compressed,
// found by name and read by content; written as PDB when the names fit its columns.
#include <string>
#include <string_view>
#include <vector>

#include "core/structure.h"
#include "core/run_settings.h"
#include "io/file_io.h"

namespace ostrel {

// True when the text's first line that is neither blank nor a comment starts
// with "data_" (in any case), as mmCIF does and PDB never does.
bool isMmcifText(std::string_view text);

// The file NAME names in DIR: DIR/NAME.pdb when it exists, else the first of
// NAME.pdb.gz, NAME.cif, NAME.cif.gz, NAME.mmcif, NAME.mmcif.gz, NAME.pdb.ms,
// NAME.ms there that exists, else DIR/NAME itself when it is a file, else DIR/NAME.pdb.
std::string structurePath(const std::string& dir, const std::string& name);

// The files a run reads: the receptor and ligand files (structurePath), the
// docking (or ZDOCK) file, and the native ligand when there is one.
std::vector<std::string> runInputs(const RunSettings& settings);

// Reads the structure at the path by its content: gzip by its first bytes, then
// mmCIF by its data_ line (parseMmcif), else PDB (parsePDB).
Structure readStructure(const std::string& path);

// Reads the structure NAME of DIR (structurePath). When none of its names
// exists: "No such file : DIR/NAME.pdb" and a line naming the other names tried.
Structure readStructure(const std::string& pdbDir, const std::string& protein);

// The lines the B-factor copies of a structure are made of: the ATOM lines of a
// PDB file as read (line ends removed), in file order; for an mmCIF file, lines
// made from pdb (formatAtomLines), or none when a name does not fit the PDB
// columns. Fails when they are not the atoms of pdb.
std::vector<std::string> readAtomLines(const std::string& path, const Structure& pdb);

// Where writeStructure puts pdb for a PDB path: that path when every name fits
// the PDB columns (fitsPDBColumns), else the same with ".cif" for ".pdb".
std::string structureOutputPath(const Structure& pdb, const std::string& pdbPath);

// Writes pdb as PDB ATOM lines (formatPDB) or, when a name does not fit, as
// mmCIF (formatMmcif); returns the path written.
std::string writeStructure(const Structure& pdb, const std::string& pdbPath, OpenReport report = OpenReport::naming);

}  // namespace ostrel
