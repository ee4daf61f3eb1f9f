#pragma once
// PyMOL and ChimeraX scripts that show both propensity PDB files coloured by
// their temperature-factor column on one fixed scale, 0 to 100.
#include <string>

namespace ostrel {

// File names are those of the two PDB files, relative to the script's folder;
// title is a comment line's text.
std::string formatPymolScript(const std::string& title, const std::string& recFile, const std::string& ligFile);
std::string formatChimeraxScript(const std::string& title, const std::string& recFile, const std::string& ligFile);

}  // namespace ostrel
