#pragma once
// The run over the selected conformations.
#include <cstdint>

#include "core/struct.h"

namespace ostrel {

struct ConformationRange {
    std::int32_t first = 0;
    std::int32_t last = -1;  // inclusive; empty when last < first
};

// The slots the settings select; raises a command-line error (status 2) for a
// "-pose" or "-range" beyond the slots of the docking file.
ConformationRange selectConformations(const RunSettings& settings, const docking_results& dock_res);

// Refuses (status 1) a placed-ligand output that is one of the input files.
void checkOutputIsNoInput(const RunSettings& settings);

// Places the ligand for every selected conformation and writes what the
// settings ask for. The reference angles are computed here, once.
void runConformations(const RunSettings& settings, const docking_results& dock_res, const pdb_values& pdbR,
                      const pdb_values& pdbL, ConformationRange range);

}  // namespace ostrel
