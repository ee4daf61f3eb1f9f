#pragma once
// What the scoring terms know of each atom and residue of a structure, typed
// once per run from the published tables (score/parameter_tables.h) by
// residue and atom name. An atom or residue the tables do not know is typed
// by a stated fallback and counted, so that a run can say how many there were.
#include <cstdint>
#include <vector>

#include "core/structure.h"

namespace ostrel {

// Hydrogen-bond and salt-bridge roles of a heavy atom.
enum AtomRole : std::uint8_t {
    roleDonor = 1,     // N or O that carries a hydrogen (backbone N but proline's, side-chain NH and OH)
    roleAcceptor = 2,  // O, and histidine's ring nitrogens
    roleCation = 4,    // LYS NZ, ARG NE, NH1, NH2
    roleAnion = 8,     // ASP OD1, OD2, GLU OE1, OE2, the C-terminal OXT
};

struct AtomType {
    float charge = 0;      // e, Amber united atom
    float ljRadius = 0;    // Å, R*
    float ljEpsilon = 0;   // kcal/mol
    float sasaRadius = 0;  // Å, NACCESS
    float solvation = 0;   // kcal/(mol·Å²), pyDock's ASP
    std::uint8_t roles = 0;
};

struct ResidueType {
    std::int8_t mj = -1;    // index into mjResidues; -1 unknown
    char contactClass = 0;  // PRODIGY's 'C', 'P', 'A'; 0 unknown
    char surfaceClass = 0;
    float maxArea = 0;  // Å², PRODIGY's reference for the relative area; 0 unknown
};

struct StructureTypes {
    std::vector<AtomType> atoms;        // per atom of the structure (hydrogens typed but never used)
    std::vector<ResidueType> residues;  // per residue
    std::int32_t unknownResidues = 0;   // residues none of the residue tables name
    std::int32_t unknownAtoms = 0;      // heavy atoms typed by their element
};

// Residue names that stand for a standard one: HID, HIE, HIP, HSD, HSE, HSP
// for HIS, CYX for CYS, MSE for MET (its SE as SD). Every other name is read
// as it stands.
//
// The fallback for an atom a table does not name (of a modified residue, a
// ligand, or a residue's unusual atom): by its element (columns 77-78 when they
// hold one, else the atom name's first letter), charge 0, the Lennard-Jones
// parameters, NACCESS radius and solvation class of an aliphatic carbon, an
// amide nitrogen, a carbonyl oxygen or a sulfur; other elements radius 1.80 Å,
// carbon's Lennard-Jones parameters and no solvation. A residue the residue
// tables do not name takes no part in the residue-level terms (the statistical
// potential, PRODIGY's contact classes and surface).
StructureTypes typeStructure(const Structure& pdb);

}  // namespace ostrel
