#pragma once
// The contact map picture: receptor residues (rows) by ligand residues
// (columns) that take part in any contact, coloured by fraction, native
// contacts outlined.
#include <string>
#include <vector>

#include "core/structure.h"
#include "values/contact_values.h"

namespace ostrel {

std::string formatContactSvg(const ContactMap& map, const std::vector<Residue>& rec, const std::vector<Residue>& lig);

}  // namespace ostrel
