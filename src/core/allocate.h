#pragma once
// Creation of the records. Storage is released by scope; a failure to obtain it
// raises "malloc: ..." with status 1.
#include <cstdint>

#include "core/struct.h"

namespace ostrel {

// nbRes zeroed residues; nbAtom, centre and CA points at zero for the caller.
pdb_values allocate_pdb(std::int32_t nbRes);

// nbConf zeroed slots in each of the seven arrays; room is kept for twice as many.
docking_results allocate_dockingResults(std::int32_t nbConf);

void reset_dockingResults(docking_results& dock_res);

// Bytes the docking arrays of nbConf slots take.
std::uint64_t dockingBytes(std::int64_t nbConf);

// Physical memory of the machine in bytes; 0 when it cannot be told.
std::uint64_t physicalMemoryBytes();

}  // namespace ostrel
