#pragma once
// The docking file: a header line, then one line of white-space-separated fields
// per conformation: number, an unused whole number, distance (Å), theta, phi
// (radians), alpha, beta, gamma (degrees), and anything after.
#include <cstdint>
#include <string>

#include "io/file_io.h"
#include "core/docking_results.h"

namespace ostrel {

// Reads the conformation lines into slots by number: slot n holds the values of
// the line numbered n (angles in radians), listed[n] is 1 for it, and slots
// without a line hold zeros. Malformed lines, values that are not finite and a
// footer with conformation lines after it are errors naming the file and line.
// Slots needing more than memoryLimit bytes (0: the machine's physical memory)
// are refused before anything is allocated. With energyColumn (1-based field of
// a conformation line) every line must hold a finite number there: it goes to
// energy. A header that reads as a conformation line adds a line to warnings.
// Up to threads threads read pieces of the lines side by side; the result and
// the first failure are those of one reading in file order.
DockingResults parseDocking(LineReader& lines, std::uint64_t memoryLimit = 0, std::int32_t energyColumn = 0,
                            std::string* warnings = nullptr, int threads = 1);

// Reads the docking file at its path as parseDocking does.
DockingResults getDataForComplex(const std::string& dockingFile, std::int32_t energyColumn = 0,
                                 std::string* warnings = nullptr, int threads = 1);

}  // namespace ostrel
