#include "output/viewer_scripts.h"

namespace ostrel {

namespace {

// Both viewers read a double-quoted argument as one word, spaces and commas included.
std::string quotedPath(const std::string& path) { return "\"" + path + "\""; }

}  // namespace

std::string formatPymolScript(const std::string& title, const std::string& recFile, const std::string& ligFile) {
    std::string s;
    s += "# " + title + "\n";
    s += "# Colour: 100 x the fraction of counted conformations (temperature-factor column), 0 blue to 100 red.\n";
    s += "# PyMOL reads the paths from its working directory: start it in this folder.\n";
    s += "load " + quotedPath(recFile) + ", receptor\n";
    s += "load " + quotedPath(ligFile) + ", ligand\n";
    s += "hide everything\n";
    s += "show surface, receptor\n";
    s += "show cartoon, ligand\n";
    s += "spectrum b, blue_white_red, receptor, minimum=0, maximum=100\n";
    s += "spectrum b, blue_white_red, ligand, minimum=0, maximum=100\n";
    s += "ramp_new propensity_key, receptor, [0, 50, 100], [blue, white, red]\n";
    s += "orient\n";
    return s;
}

std::string formatChimeraxScript(const std::string& title, const std::string& recFile,
                                 const std::string& ligFile) {
    std::string s;
    s += "# " + title + "\n";
    s += "# Colour: 100 x the fraction of counted conformations (temperature-factor column), 0 blue to 100 red.\n";
    s += "open " + quotedPath(recFile) + "\n";
    s += "open " + quotedPath(ligFile) + "\n";
    s += "hide #1,2 atoms\n";
    s += "cartoon #2\n";
    s += "surface #1\n";
    s += "color bfactor #1 palette blue:white:red range 0,100 key true\n";
    s += "color bfactor #2 palette blue:white:red range 0,100\n";
    s += "view\n";
    return s;
}

}  // namespace ostrel
