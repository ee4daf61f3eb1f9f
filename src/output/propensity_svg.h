#pragma once
// The propensity picture: one panel per molecule, residues along x in file
// order, the fraction on y.
#include <cstdint>
#include <string>
#include <vector>

namespace ostrel {

struct PropensityPanel {
    std::string title;
    std::vector<std::string> chain;       // per residue, its chainName
    std::vector<std::string> label;       // per residue: the residue number with its insertion code
    std::vector<double> fraction;         // per residue, 0 to 1
    std::vector<std::uint8_t> highlight;  // per residue: 1 draws the bar in the interface colour
    double level = -1;                    // the fraction at NIP 0.2; below 0: no such line
    std::vector<std::uint8_t> native;     // per residue, 1 marks the native interface; empty: no marks
};

struct PropensityPlot {
    std::string title;
    std::vector<PropensityPanel> panels;
};

std::string formatPropensitySvg(const PropensityPlot& plot);

}  // namespace ostrel
