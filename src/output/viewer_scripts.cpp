/*
 * Turns a ViewerScene into the text of a PyMOL script and of a ChimeraX script; no file is touched
 * here, the caller gets strings. Both functions go much the same way: comment lines, the loading
 * of the molecules, shapes and colours, the key, the patch and last the camera. Later commands
 * name what earlier ones made, PyMOL by object name and ChimeraX by the number a model gets on
 * opening, so the order of the lines matters. The optional parts of the scene (pose, ligand move,
 * patch, camera) drop their lines or fall back to a plainer command when absent.
 */
#include "output/viewer_scripts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ostrel {

namespace {

// Both viewers read a double-quoted argument as one word, spaces and commas included.
std::string quotedPath(const std::string& path) { return "\"" + path + "\""; }

// With decimals above 0 a whole value keeps its point: 1 at three decimals gives 1.000. The
// decimal mark follows the C locale, and both scripts need a point there.
std::string fixed(double v, int decimals) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

// "30" or "2.5": the scale's ends as a user types them.
std::string shortNumber(double v) {
    char text[48];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

std::string keyTitle(const ViewerScene& scene) {
    return "% of " + std::to_string(scene.nbConf) + (scene.nbConf == 1 ? " conformation" : " conformations");
}

std::string colourComment(const ViewerScene& scene) {
    return "# Colour: " + keyTitle(scene) +
           " with the residue in the interface (temperature-factor column: 100 x "
           "fraction), light grey at 0 to red at " +
           shortNumber(scene.percentTop) + " (the largest share, rounded up), one scale for both molecules.\n";
}

std::string poseComment(const ViewerScene& scene, const char* object, const char* howToShow) {
    if (scene.poseFile.empty()) return {};
    return std::string("# Object ") + object + ": the ligand placed as " + scene.poseNote + " (" + scene.poseFile +
           "), hidden: " + howToShow + " shows it.\n";
}

std::string moveComment() {
    return "# The ligand is shown beside the receptor, turned so that its own residues above NIP 0.2 face the viewer "
           "too (an open book): its file keeps its coordinates.\n";
}

// Row by row, the translation after each row's rotation.
std::string moveMatrix(const ViewerMove& m, const char* separator) {
    std::string out;
    // Twelve numbers, with no separator after the last, so that the PyMOL script can append its
    // bottom row and the ChimeraX one its line end. A rotation error grows with the atom's
    // distance from the origin, hence six decimals against three for the translation.
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < 3; ++j) out += fixed(m.rotation[i][j], 6) + separator;
        out += fixed(m.translation[i], 3) + (i < 2 ? separator : "");
    }
    return out;
}

// The view's distance from its centre so that the radius fits a field of
// view of fovDegrees, with a margin for what stands out towards the viewer.
double viewDistance(const ViewerCamera& c, double fovDegrees) {
    // The radius and the distance are the sides of a right triangle on half the field of view. A
    // radius of 10 gives 1.1 x 10 / tan(10°) = 62.4 at 20 degrees, and 41.1 at 30.
    const double halfAngle = fovDegrees / 2 * 3.14159265358979323846 / 180;
    return 1.1 * c.radius / std::tan(halfAngle);
}

bool blankChain(const std::string& chain) { return chain.empty() || chain == " " || chain[0] == '\0'; }

// PyMOL's resi: a minus sign would read as a range.
std::string pymolNumber(const std::string& number) {
    return !number.empty() && number[0] == '-' ? "\\" + number : number;
}

// Residues 10 and 11 of chain A and 5 of chain B give "receptor and ((chain A and resi 10+11) or
// (chain B and resi 5))". An empty patch would leave empty brackets, so the caller tests for it
// first.
std::string pymolPatch(const ViewerScene& scene) {
    std::string out;
    // No increment here: the inner loop moves i on, by at least one since the first residue
    // matches its own chain. A chain that comes back later only opens a second group.
    for (std::size_t i = 0; i < scene.patch.size();) {
        const std::string& chain = scene.patch[i].chain;
        std::string numbers;
        for (; i < scene.patch.size() && scene.patch[i].chain == chain; ++i) {
            numbers += (numbers.empty() ? "" : "+") + pymolNumber(scene.patch[i].number);
        }
        const std::string chainText = blankChain(chain) ? "\"\"" : chain;
        out += (out.empty() ? "" : " or ") + std::string("(chain ") + chainText + " and resi " + numbers + ")";
    }
    // The ligand may use the same chain letters and numbers, so the choice is tied to the receptor
    // object.
    return "receptor and (" + out + ")";
}

// Same grouping as pymolPatch in ChimeraX's notation: chain A 10 and 11, then chain B 5, give
// "#1/A:10,11/B:5".
std::string chimeraxPatch(const ViewerScene& scene) {
    std::string out = "#1";
    for (std::size_t i = 0; i < scene.patch.size();) {
        const std::string& chain = scene.patch[i].chain;
        std::string numbers;
        for (; i < scene.patch.size() && scene.patch[i].chain == chain; ++i) {
            numbers += (numbers.empty() ? "" : ",") + scene.patch[i].number;
        }
        out += (blankChain(chain) ? std::string() : "/" + chain) + ":" + numbers;
    }
    return out;
}

// A colour key fixed to the screen: a bar of blocks from light grey to red
// (labels, so that it stays where it is whatever the view, on the white
// background), its ends and its title above. x0 to x1 in PyMOL's screen
// units, -1 to 1 across the window.
std::string pymolKey(const std::string& name, const std::string& title, double top, double x0, double x1,
                     int titleSize = 20) {
    constexpr int blocks = 24;
    std::string s;
    // Each label needs a pseudoatom of its own to hang on. The label comes after "hide
    // everything", which would hide it too, and relative mode makes the screen point count from -1
    // to 1.
    auto label = [&](const std::string& object, const std::string& text, double x, double y, const std::string& colour,
                     int size) {
        s += "pseudoatom " + object + ", pos=[0, 0, 0]\n";
        s += "hide everything, " + object + "\n";
        s += "label " + object + ", \"" + text + "\"\n";
        s += "set label_relative_mode, 1, " + object + "\n";
        s += "set label_screen_point, [" + fixed(x, 3) + ", " + fixed(y, 3) + ", 0], " + object + "\n";
        s += "set label_color, " + colour + ", " + object + "\n";
        s += "set label_size, " + std::to_string(size) + ", " + object + "\n";
    };
    for (int i = 0; i < blocks; ++i) {
        // t goes from 0 to exactly 1 in 23 steps, so the first block is (0.88, 0.88, 0.88), the
        // same grey as propensity_zero, and the last is pure red (1, 0, 0): the bar's ends match
        // those of the spectrum command.
        const double t = static_cast<double>(i) / (blocks - 1);
        const std::string colour = name + "_" + std::to_string(i);
        s += "set_color " + colour + ", [" + fixed(0.88 + 0.12 * t, 3) + ", " + fixed(0.88 * (1 - t), 3) + ", " +
             fixed(0.88 * (1 - t), 3) + "]\n";
        label(colour, "\xe2\x96\x88", x0 + (x1 - x0) * t, -0.82, colour, 28);
    }
    label(name + "_low", "0 %", x0, -0.93, "black", 18);
    label(name + "_high", shortNumber(top) + " %", x1, -0.93, "black", 18);
    label(name + "_title", title, (x0 + x1) / 2, -0.68, "black", titleSize);
    return s;
}

// PyMOL ends a command at ";", even in a comment.
std::string pymolComments(std::string text) {
    // Line ends stay as they are, so each comment keeps its own "#" line.
    for (char& c : text) c = c == ';' ? ',' : c;
    return text;
}

}  // namespace

std::string formatPymolScript(const ViewerScene& scene) {
    const std::string top = shortNumber(scene.percentTop);
    std::string comments = "# " + scene.title + "\n" + colourComment(scene);
    if (scene.recPercentTop > 0 && scene.ligPercentTop > 0) {
        comments +=
            "# Here each molecule has a scale of its own, one's largest share being under half the other's: "
            "receptor 0 to " +
            shortNumber(scene.recPercentTop) + ", ligand 0 to " + shortNumber(scene.ligPercentTop) +
            " (the keys say which).\n";
    }
    if (!scene.patch.empty()) comments += "# The view faces the receptor's residues above NIP 0.2 (selection patch).\n";
    if (scene.ligandMove) comments += moveComment();
    comments += poseComment(scene, "best_pose", "\"enable best_pose\"");
    comments += "# PyMOL reads the paths from its working directory: start it in this folder.\n";
    std::string s = pymolComments(comments);
    s += "load " + quotedPath(scene.recFile) + ", receptor\n";
    s += "load " + quotedPath(scene.ligFile) + ", ligand\n";
    if (!scene.poseFile.empty()) s += "load " + quotedPath(scene.poseFile) + ", best_pose\n";
    // Comes after the loads, which show each molecule in PyMOL's default shape; the shapes wanted
    // are switched on below.
    s += "hide everything\n";
    s += "bg_color white\n";
    s += "set_color propensity_zero, [0.88, 0.88, 0.88]\n";
    // Only the ligand object is moved: best_pose keeps its coordinates, which place it against the
    // receptor. The move comes before the view is set or fitted, so that the camera sees the
    // ligand where it ends up.
    if (scene.ligandMove) {
        // PyMOL's own form, no translation before the turn in its bottom row.
        // Every number with a decimal point: PyMOL 2.5 crashes on a whole one.
        s += "cmd.transform_selection(\"ligand\", [" + moveMatrix(*scene.ligandMove, ", ") + ", 0.0, 0.0, 0.0, 1.0])\n";
    }
    s += "show surface, receptor\n";
    s += "show cartoon, ligand\n";
    // Both tops must be above 0 for separate scales; otherwise one spectrum command and one key
    // serve both molecules.
    const bool ownScales = scene.recPercentTop > 0 && scene.ligPercentTop > 0;
    if (ownScales) {
        s += "spectrum b, propensity_zero red, receptor, minimum=0, maximum=" + shortNumber(scene.recPercentTop) + "\n";
        s += "spectrum b, propensity_zero red, ligand, minimum=0, maximum=" + shortNumber(scene.ligPercentTop) + "\n";
    } else {
        s += "spectrum b, propensity_zero red, receptor or ligand, minimum=0, maximum=" + top + "\n";
    }
    if (!scene.poseFile.empty()) {
        s += "show cartoon, best_pose\n";
        s += "color yellow, best_pose\n";
        s += "disable best_pose\n";
    }
    if (ownScales) {
        s += pymolKey("receptor_key", "receptor: " + keyTitle(scene), scene.recPercentTop, -0.9, -0.15, 15);
        s += pymolKey("ligand_key", "ligand: " + keyTitle(scene), scene.ligPercentTop, 0.15, 0.9, 15);
    } else {
        s += pymolKey("propensity_key", keyTitle(scene), scene.percentTop, -0.5, 0.5);
    }
    if (!scene.patch.empty()) s += "select patch, " + pymolPatch(scene) + "\n";
    if (scene.camera) {
        // Room under the molecules for the key: the view looks a little below them.
        ViewerCamera c = *scene.camera;
        // Works on a copy, so the scene's camera is unchanged. A radius of 10 becomes 11.2 and the
        // centre goes down the screen by 0.15 x 11.2 = 1.68, which lifts the molecules; the
        // distance is then 1.1 x 11.2 / tan(10°) = 69.9.
        c.radius *= 1.12;
        for (std::size_t k = 0; k < 3; ++k) c.centre[k] -= 0.15 * c.radius * c.axes[1][k];
        const double d = viewDistance(c, 20);  // PyMOL's field of view
        // Column by column: the model's axes in camera space.
        std::string view;
        // The outer loop is the model's coordinate and the inner one the camera's axis: the x
        // parts of the three axes come first, then the y parts, then the z parts.
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i)
                view += fixed(c.axes[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)], 6) + ", ";
        }
        view += "0, 0, " + fixed(-d, 3) + ", ";
        for (const double v : c.centre) view += fixed(v, 3) + ", ";
        // Front and back clipping planes, 5 beyond the farthest atom on either side. With d 69.9
        // and depth 20 they lie at 44.9 and 94.9; the front one is held at 1 or more so that it
        // stays before the camera.
        view += fixed(std::max(1.0, d - c.depth - 5), 3) + ", " + fixed(d + c.depth + 5, 3) + ", 0";
        s += "set_view (" + view + ")\n";
    } else if (!scene.patch.empty()) {
        s += "orient patch\n";
    } else {
        s += "orient\n";
    }
    // Comes last because "orient patch" needs the selection; it only takes the markers off the
    // screen, and the name patch can still be used.
    if (!scene.patch.empty()) s += "deselect\n";
    return s;
}

std::string formatChimeraxScript(const ViewerScene& scene) {
    const std::string top = shortNumber(scene.percentTop);
    // Both molecules get this one range, also when the scene carries a scale for each.
    const std::string palette = "palette #e0e0e0:red range 0," + top;
    std::string s;
    s += "# " + scene.title + "\n";
    s += colourComment(scene);
    if (!scene.patch.empty()) s += "# The view faces the receptor's residues above NIP 0.2 (named patch).\n";
    if (scene.ligandMove) s += moveComment();
    s += poseComment(scene, "#3", "\"show #3 models\"");
    // The opening order gives the numbers used below: receptor #1, ligand #2, pose #3. They hold
    // when the script starts in an empty session.
    s += "open " + quotedPath(scene.recFile) + "\n";
    s += "open " + quotedPath(scene.ligFile) + "\n";
    if (!scene.poseFile.empty()) s += "open " + quotedPath(scene.poseFile) + "\n";
    s += "hide #1,2 atoms\n";
    s += "cartoon #2\n";
    s += "surface #1\n";
    // Only this first colouring asks for a key; the ligand has the same range, so one key serves
    // both.
    s += "color bfactor #1 " + palette + " key true\n";
    s += "color bfactor #2 " + palette + "\n";
    if (scene.ligandMove) s += "view matrix models #2," + moveMatrix(*scene.ligandMove, ",") + "\n";
    s += "key pos 0.3,0.06 size 0.4,0.04\n";
    s += "2dlabels text \"" + keyTitle(scene) + "\" xpos 0.3 ypos 0.12 size 18 color black\n";
    if (!scene.poseFile.empty()) {
        s += "hide #3 atoms\n";
        s += "cartoon #3\n";
        s += "color #3 yellow\n";
        s += "hide #3 models\n";
    }
    if (!scene.patch.empty()) s += "name patch " + chimeraxPatch(scene) + "\n";
    if (scene.camera) {
        const ViewerCamera& c = *scene.camera;
        const double d = viewDistance(c, 30);  // ChimeraX's field of view
        // Row by row: the camera's axes as columns, then its place.
        std::string m;
        // With the axes along x, y and z, the centre at the origin and d 41.1, the rows are
        // 1,0,0,0 then 0,1,0,0 then 0,0,1,41.1: the camera stands on its own z axis and looks back
        // at the centre.
        for (std::size_t i = 0; i < 3; ++i) {
            for (std::size_t j = 0; j < 3; ++j) m += fixed(c.axes[j][i], 6) + ",";
            m += fixed(c.centre[i] + d * c.axes[2][i], 3) + (i < 2 ? "," : "");
        }
        s += "view matrix camera " + m + "\n";
        s += "view\n";  // fits the window, the direction kept
    } else if (!scene.patch.empty()) {
        s += "view patch\n";
    } else {
        s += "view\n";
    }
    return s;
}

}  // namespace ostrel
