// Which slots a run takes, and the checks of its output places before it starts.
#include "run/run.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "core/error.h"
#include "io/file_io.h"
#include "io/pdb_io.h"
#include "io/structure_io.h"

namespace ostrel {

namespace {

// The topN listed slots of the range with the lowest energy, ties to the lower
// slot, in slot order.
void chooseBest(const RunSettings& settings, const DockingResults& docking, ConformationRange& range) {
    range.chosenOnly = true;
    for (std::int32_t n = range.first; n <= range.last; ++n) {
        if (docking.listed[static_cast<std::size_t>(n)] != 0) range.chosen.push_back(n);
    }
    const std::size_t keep = std::min(range.chosen.size(), static_cast<std::size_t>(settings.topN));
    auto better = [&](std::int32_t a, std::int32_t b) {
        const float ea = docking.energy[static_cast<std::size_t>(a)];
        const float eb = docking.energy[static_cast<std::size_t>(b)];
        return ea < eb || (ea == eb && a < b);
    };
    std::nth_element(range.chosen.begin(), range.chosen.begin() + static_cast<std::ptrdiff_t>(keep), range.chosen.end(),
                     better);
    range.chosen.resize(keep);
    std::sort(range.chosen.begin(), range.chosen.end());
}

// ZDOCK's poses 1 to poses: there is no slot 0.
ConformationRange selectPoses(const RunSettings& settings, std::int32_t poses) {
    auto refuse = [&](const std::string& what) {
        fail(what + " is outside the " + std::to_string(poses) + " poses of the ZDOCK file (1 to " +
                 std::to_string(poses) + ")\n",
             exitUsage);
    };
    if (settings.targetConf >= 1) {
        if (settings.targetConf > poses) refuse("Conformation " + std::to_string(settings.targetConf));
        return {settings.targetConf, settings.targetConf, false, {}};
    }
    if (settings.firstConf >= 0) {
        if (settings.firstConf < 1 || settings.lastConf > poses) {
            refuse("Range " + std::to_string(settings.firstConf) + "-" + std::to_string(settings.lastConf));
        }
        return {settings.firstConf, settings.lastConf, false, {}};
    }
    return {1, poses, false, {}};
}

ConformationRange selectSlots(const RunSettings& settings, const DockingResults& docking) {
    if (settings.zdock) return selectPoses(settings, docking.nbConf - 1);
    const std::int32_t slots = docking.nbConf;
    auto refuse = [&](const std::string& what) {
        fail(what + " is beyond the " + std::to_string(slots) + " slots of the docking file (0 to " +
                 std::to_string(slots - 1) + ")\n",
             exitUsage);
    };
    if (settings.targetConf >= 1) {
        if (settings.targetConf >= slots) refuse("Conformation " + std::to_string(settings.targetConf));
        return {settings.targetConf, settings.targetConf, false, {}};
    }
    if (settings.firstConf >= 0) {
        if (settings.lastConf >= slots) {
            refuse("Range " + std::to_string(settings.firstConf) + "-" + std::to_string(settings.lastConf));
        }
        return {settings.firstConf, settings.lastConf, false, {}};
    }
    return {0, slots - 1, false, {}};
}

}  // namespace

std::int64_t slotsAtMost(const RunSettings& settings) {
    std::int64_t most = std::numeric_limits<std::int64_t>::max();
    if (settings.targetConf >= 1) {
        most = 1;
    } else if (settings.firstConf >= 0) {
        most = std::int64_t{settings.lastConf} - settings.firstConf + 1;
    }
    if (settings.topN > 0) most = std::min<std::int64_t>(most, settings.topN);
    return std::max<std::int64_t>(most, 0);
}

ConformationRange selectConformations(const RunSettings& settings, const DockingResults& docking) {
    ConformationRange range = selectSlots(settings, docking);
    if (settings.topN > 0) chooseBest(settings, docking, range);
    return range;
}

std::int64_t countedConformations(const ConformationRange& range, const DockingResults& docking) {
    std::int64_t counted = 0;
    for (std::int64_t i = 0; i < range.size(); ++i) counted += docking.listed[static_cast<std::size_t>(range.slot(i))];
    return counted;
}

void checkOutputPlaces(const RunSettings& settings) {
    checkWritableDirectory(settings.outputDir);
    if (settings.constructPDB != 0) checkWritableDirectory(settings.outputPDB);
    // An empty modelsDir means that no such directory is in use, so there is nothing to check.
    if (!settings.modelsDir.empty()) checkWritableDirectory(settings.modelsDir);
}

void checkOutputIsNoInput(const RunSettings& settings, const Structure& pdbL) {
    if (settings.constructPDB == 0) return;
    const std::string output = structureOutputPath(pdbL, pdbPath(settings.outputPDB, settings.ligand));
    for (const std::string& input :
         {structurePath(settings.pdbDir, settings.receptor), structurePath(settings.pdbDir, settings.ligand),
          settings.dockingFile, settings.nativeFile}) {
        if (!input.empty() && sameFile(output, input)) {
            fail("Refusing to write the placed ligand to " + output + ": it is the input file " + input + "\n");
        }
    }
}

}  // namespace ostrel
