/*
 * Ties a ZDOCK output to the structures of the run. Names the settings lack are filled in from the
 * docking file's path and header, which has to happen before the structures can be looked up. Once
 * the receptor is read, the middle of its box is compared with the centre in the header. Both
 * steps report a failure against the header line concerned.
 */
#include "run/zdock_inputs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "core/error.h"
#include "io/zdock_io.h"

namespace ostrel {

namespace {

// The header's three decimals; a box middle has four.
std::string triple(const std::array<double, 3>& v, int decimals) {
    char text[128];
    std::snprintf(text, sizeof text, "(%.*f, %.*f, %.*f)", decimals, v[0], decimals, v[1], decimals, v[2]);
    return text;
}

}  // namespace

void takeNamesFromZdock(RunSettings& settings, const ZdockResults& zdock) {
    if (settings.pdbDir.empty()) {
        const std::size_t slash = settings.dockingFile.rfind('/');
        // For example, runs/a.out gives "runs", a.out gives ".", and /a.out gives "/", where the
        // plain substr would give an empty folder.
        settings.pdbDir = slash == std::string::npos ? "." : slash == 0 ? "/" : settings.dockingFile.substr(0, slash);
    }
    // A header name that ends in a folder leaves no name to look up.
    const auto take = [&](std::string& name, const std::string& file, long line, const char* role, const char* option) {
        // A name already set wins, and the header's is then not even examined.
        if (!name.empty()) return;
        name = zdockStructureName(file);
        if (name.empty()) {
            failInput(settings.dockingFile, line,
                      std::string("ZDOCK's ") + role + " file " + quoted(file) + " names no structure; give it with " +
                          option);
        }
    };
    take(settings.receptor, zdock.receptorFile, zdock.receptorLine, "receptor", "-rec");
    take(settings.ligand, zdock.ligandFile, zdock.ligandLine, "ligand", "-lig");
}

void checkZdockReceptor(const ZdockResults& zdock, const Structure& receptor, const std::string& zdockFile,
                        const std::string& receptorFile) {
    // Without atoms, minmax_element would return end iterators, which must not be dereferenced
    // below.
    if (zdock.receptorTurned || receptor.nbAtom == 0) return;
    const std::vector<float>* axes[] = {&receptor.x, &receptor.y, &receptor.z};
    std::array<double, 3> middle{};
    bool same = true;
    for (std::size_t k = 0; k < 3; ++k) {
        const auto [low, high] = std::minmax_element(axes[k]->begin(), axes[k]->end());
        // Atoms from -3.5 to 10.25 on an axis have their middle at 3.375: a header value of 3.380
        // passes, 3.390 does not. The loop goes on after a mismatch because the message prints all
        // three middles.
        middle[k] = (static_cast<double>(*low) + static_cast<double>(*high)) / 2.0;
        same = same && std::fabs(middle[k] - zdock.receptorCentre[k]) <= receptorCentreTolerance;
    }
    if (same) return;
    failInput(zdockFile, zdock.receptorLine,
              "ZDOCK's receptor was centred at " + triple(zdock.receptorCentre, 3) + ", but the atoms of " +
                  receptorFile + " are centred at " + triple(middle, 4) +
                  " (the middle of their box, as ZDOCK takes it): not the receptor these poses were docked to");
}

}  // namespace ostrel
