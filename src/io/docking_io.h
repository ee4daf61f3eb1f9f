#pragma once
// The docking file: a header line, then one line of white-space-separated fields
// per conformation: number, an unused whole number, distance (Å), theta, phi
// (radians), alpha, beta, gamma (degrees), and anything after.
#include <cstdint>
#include <string>

#include "io/file_io.h"
#include "core/struct.h"

namespace ostrel {

// Slots needing more than memoryLimit bytes (0: the machine's physical memory)
// are refused before anything is allocated. With energyColumn (1-based field of
// a conformation line) every line must hold a finite number there: it goes to listEner.
docking_results parseDocking(LineReader& lines, std::uint64_t memoryLimit = 0, std::int32_t energyColumn = 0);

// Reads the docking file at its path: its conformations by slot.
docking_results getDataForComplex(const std::string& dockingFile, std::int32_t energyColumn = 0);

}  // namespace ostrel
