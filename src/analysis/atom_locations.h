#pragma once
// One location per atom for the quality measures.
#include "core/structure.h"
#include "search/contact_index.h"

namespace ostrel {

// 1 on the atom kept for each atom name of a residue: the first one, unless a
// later alternate location (non-blank altLoc) has a strictly higher
// occupancy. A repeated name without an alternate-location mark is a duplicate
// and never kept. This is how DockQ's structure reader picks its atoms. A
// structure made in code (no altLoc or occupancy) keeps the first of each name.
AtomMask oneLocationPerAtom(const Structure& pdb);

// The atoms that residue contacts are counted from, as DockQ and the CAPRI
// definitions count them: one location per atom, hydrogens left out.
AtomMask heavyAtomsOneLocation(const Structure& pdb);

}  // namespace ostrel
