#pragma once
// One location per atom for the quality measures. The structure reader keeps
// every ATOM line and not the occupancy; rather than change what it stores for
// every other output, a second small pass over the same file reads the
// alternate-location column and the occupancy.
#include <string>
#include <vector>

#include "core/struct.h"
#include "io/file_io.h"
#include "search/contact_index.h"

namespace ostrel {

struct AtomLocation {
    char altLoc = ' ';      // column 17
    float occupancy = 1.0f;  // columns 55-60; 1 when blank or not a number
};

// Per ATOM line, in file order: the lines the structure reader turns into atoms,
// so entry i belongs to atom i of parsePDB on the same text.
std::vector<AtomLocation> parseAtomLocations(LineReader& lines);

// The same for the file at path; atoms is what the structure reader found there,
// and a different count (the file changed in between) is an error naming it.
std::vector<AtomLocation> readAtomLocations(const std::string& path, std::int32_t atoms);

// 1 on the atom kept for each atom name of a residue: the first one, unless a
// later alternate location (non-blank column 17) has a strictly higher
// occupancy. A repeated name without an alternate-location mark is a duplicate
// and never kept. This is how DockQ's structure reader picks its atoms.
AtomMask oneLocationPerAtom(const pdb_values& pdb, const std::vector<AtomLocation>& locations);

}  // namespace ostrel
