#pragma once
// The structures of a ZDOCK run: the names its header gives, and the check
// that the receptor read is the one ZDOCK docked.
#include <string>

#include "core/structure.h"
#include "core/run_settings.h"
#include "core/zdock_results.h"

namespace ostrel {

// Fills what the command line left empty: -pdbDir with the ZDOCK file's
// folder, -rec and -lig with the header's file names (zdockStructureName).
void takeNamesFromZdock(RunSettings& settings, const ZdockResults& zdock);

// ZDOCK's receptor line holds the middle of the box around the receptor's
// atoms, to the header's three decimals. Refuses (status 1) a receptor whose
// box middle is more than receptorCentreTolerance from it on an axis: another
// case's ZDOCK file gives plausible but wrong poses. The five-line header
// (the receptor turned first) is not checked: no run of that form is at hand
// to learn what its line holds.
void checkZdockReceptor(const ZdockResults& zdock, const Structure& receptor, const std::string& zdockFile,
                        const std::string& receptorFile);

inline constexpr double receptorCentreTolerance = 0.01;  // Å; the header rounds to 0.0005

}  // namespace ostrel
