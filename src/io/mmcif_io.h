#pragma once
// PDBx/mmCIF in and out, through gemmi: the one file that includes its headers.
#include <string>
#include <string_view>
#include <vector>

#include "core/structure.h"

namespace ostrel {

// The atoms of _atom_site in the first data block that has it, as the PDB
// reader gives them: ATOM rows only when group_PDB is there (every row when it
// is not), every model, in file order. Chain auth_asym_id (else label_asym_id),
// residue auth_seq_id with pdbx_PDB_ins_code (else label_seq_id), residue name
// auth_comp_id (else label_comp_id), atom name auth_atom_id (else
// label_atom_id) placed in PDB columns 13-16 by its element type_symbol,
// alternate location label_alt_id, occupancy (1 when missing), B_iso_or_equiv
// (0 when missing). A syntax error,
// a missing or unreadable coordinate, a name too wide for the records and a
// file without ATOM rows are errors naming the file and line.
Structure parseMmcif(std::string_view text, const std::string& name);

// The structure as an mmCIF data block named blockName: one _atom_site row per
// atom, in residue and atom order, chain names and residue numbers whole,
// coordinates at three decimals. With bFactor (one value per atom) it fills
// B_iso_or_equiv, else the temperature factors read, else that column holds "?".
std::string formatMmcif(const Structure& pdb, const std::string& blockName,
                        const std::vector<double>* bFactor = nullptr);

}  // namespace ostrel
