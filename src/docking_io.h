#pragma once
// The docking file: a header line, then one line of white-space-separated fields
// per conformation: number, an unused whole number, distance (Å), theta, phi
// (radians), alpha, beta, gamma (degrees), and anything after.
#include <string>

#include "file_io.h"
#include "struct.h"

namespace ostrel {

docking_results parseDocking(LineReader& lines);

docking_results getDataForComplex(const std::string& dockingFile);

}  // namespace ostrel
