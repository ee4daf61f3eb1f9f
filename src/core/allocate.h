#pragma once
// Creation of the records. Storage is released by scope; a failure to obtain it
// raises "malloc: ..." with status 1.
#include <cstdint>

#include "core/structure.h"
#include "core/docking_results.h"

namespace ostrel {

// nbRes zeroed residues; nbAtom, centre and CA points at zero for the caller.
Structure allocate_pdb(std::int32_t nbRes);

// nbConf zeroed slots in each of the seven arrays; room is kept for twice as many.
// listed starts at 0 in every slot.
DockingResults allocate_dockingResults(std::int32_t nbConf);

// A copy to place the ligand into: its residue count, atom count and the
// texts the PDB writer takes as read; the placement fills the rest.
Structure allocate_placedCopy(const Structure& ligand);

// The counts beside the vectors agree: nbRes with the residues, nbAtom with every
// per-atom vector, and the residues' atom ranges tile [0, nbAtom) in order. The
// readers and the placed copy rely on it; a structure that breaks it is a fault
// of the code ("internal error: ...").
void checkCounts(const Structure& pdb);

// Bytes the docking arrays of nbConf slots take.
std::uint64_t dockingBytes(std::int64_t nbConf);

// Physical memory of the machine in bytes; 0 when it cannot be told.
std::uint64_t physicalMemoryBytes();

}  // namespace ostrel
