#pragma once
// ZDOCK's output. The header: "N spacing" (grid points per side, Å per point),
// the ligand's initial rotation (three Euler angles, radians), then a line
// "receptor_file rx ry rz" and a line "ligand_file lx ly lz" (each molecule's
// translation to the grid centre). The five-line form starts "N spacing switch"
// and puts the receptor's initial rotation before the ligand's. Then one line
// per pose, best score first: three Euler angles, three grid indices, the score.
#include <string>
#include <string_view>

#include "core/docking_results.h"
#include "core/zdock_results.h"
#include "io/file_io.h"

namespace ostrel {

// Reads the header and the poses. A header or pose line that does not read
// (fewer fields, a number that is not one or not finite, a grid index outside
// 0 .. N - 1), the five-line form with receptor and ligand exchanged (switch 1)
// and a file without poses are errors naming the file and line. When the
// header's receptor or ligand file is not receptor or ligand, both as
// zdockStructureName gives them, a line saying so is added to warnings (an
// empty receptor or ligand is taken from the header: nothing to say).
// With more than one thread, a file of 256 KiB or more has its pose lines read
// in pieces side by side: the same poses, or the same first failure.
ZdockResults parseZdock(LineReader& lines, const std::string& receptor, const std::string& ligand,
                        std::string* warnings = nullptr, int threads = 1);

// A header's structure file as a -rec or -lig name: without its directory and
// its ".gz", ".ms" and ".pdb" (or ".cif", ".mmcif") endings.
std::string zdockStructureName(std::string_view file);

// Reads the file at its path as parseZdock does.
ZdockResults getZdockPoses(const std::string& zdockFile, const std::string& receptor, const std::string& ligand,
                           std::string* warnings = nullptr, int threads = 1);

// The docking results a run selects and scores from: conformation n is pose n,
// listed, its energy minus the score; slot 0 is not listed.
DockingResults zdockDockingResults(const ZdockResults& zdock);

}  // namespace ostrel
