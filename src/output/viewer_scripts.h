#pragma once
// PyMOL and ChimeraX scripts that show both propensity PDB files coloured by
// their temperature-factor column, light grey at 0 to red at the top of the
// run's scale, one scale for both molecules.
#include <string>

#include "values/viewer_values.h"

namespace ostrel {

// File names in the scene are relative to the script's folder; nothing else
// of the paths is written.
std::string formatPymolScript(const ViewerScene& scene);
std::string formatChimeraxScript(const ViewerScene& scene);

}  // namespace ostrel
