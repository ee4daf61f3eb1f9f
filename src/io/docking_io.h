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
// are refused before anything is allocated.
docking_results parseDocking(LineReader& lines, std::uint64_t memoryLimit = 0);

docking_results getDataForComplex(const std::string& dockingFile);

}  // namespace ostrel
