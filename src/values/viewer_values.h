#pragma once
// What the viewer scripts show: both propensity structures on one colour
// scale, a view that faces the receptor's predicted interface, and a placed
// ligand to switch on.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ostrel {

// A residue as the viewers select it: chain and number with its insertion code.
struct ViewerResidue {
    std::string chain = " ";  // the whole chain name
    std::string number;       // "52", "52A", "-3"
};

// Looking at the scene from outside along -axes[2]: rows are the camera's x
// (right), y (up) and z (towards the viewer) in the structures' frame.
struct ViewerCamera {
    std::array<std::array<double, 3>, 3> axes{};
    std::array<double, 3> centre{};  // Å, what the view turns about and looks at
    double radius = 0;               // Å, what must fit in the view's height around the centre (its width at 4:3)
    double depth = 0;                // Å, the farthest shown atom from the centre: where the clipping planes go
};

// A rigid move of a structure for display: p' = rotation p + translation.
struct ViewerMove {
    std::array<std::array<double, 3>, 3> rotation{};  // row by row
    std::array<double, 3> translation{};              // Å
};

struct ViewerScene {
    std::string title;
    std::string recFile, ligFile;  // the B-factor structures, relative to the scripts' folder
    std::int64_t nbConf = 0;       // N: the key reads "% of N conformations"
    double percentTop = 100;       // the colour scale's top, a round value at or above the largest 100 x fraction
    // When one molecule's largest fraction is under half the other's, each gets
    // a scale of its own (PyMOL's script says so in its keys); 0: the shared one.
    double recPercentTop = 0, ligPercentTop = 0;
    std::vector<ViewerResidue> patch;    // the receptor residues above NIP 0.2
    std::optional<ViewerCamera> camera;  // none: the viewer's own orientation of the patch (or of everything)
    // Where the ligand is shown: beside the receptor, its own predicted
    // interface facing the viewer too (an open book); none: where its file puts it.
    std::optional<ViewerMove> ligandMove;
    std::string poseFile;  // a placed ligand shown on demand, relative to the scripts' folder; empty: none
    std::string poseNote;  // what that pose is
};

}  // namespace ostrel
