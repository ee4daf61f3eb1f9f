#pragma once
// The run over the selected conformations.
#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/analysis.h"

#include "core/structure.h"
#include "core/docking_results.h"
#include "core/run_settings.h"
#include "core/zdock_results.h"
#include "search/interface.h"

namespace ostrel {

struct ConformationRange {
    std::int32_t first = 0;
    std::int32_t last = -1;  // inclusive; empty when last < first
    // With -top: only these slots of [first, last], ascending.
    bool chosenOnly = false;
    std::vector<std::int32_t> chosen;

    std::int64_t size() const {
        return chosenOnly ? static_cast<std::int64_t>(chosen.size()) : std::int64_t{last} - first + 1;
    }
    // The i-th slot to process, 0 <= i < size().
    std::int32_t slot(std::int64_t i) const {
        return chosenOnly ? chosen[static_cast<std::size_t>(i)] : static_cast<std::int32_t>(first + i);
    }
};

// The slots the settings select (all, "-pose" or "-range", then the "-top" best
// by energy among the listed ones); raises a command-line error (status 2) for a
// "-pose" or "-range" beyond the slots of the docking file. With -zdock the
// slots are the poses, 1 and up: a "-range" from 0 is refused too.
ConformationRange selectConformations(const RunSettings& settings, const DockingResults& docking);

// The selected slots the docking file lists: the conformations every analysis counts.
std::int64_t countedConformations(const ConformationRange& range, const DockingResults& docking);

// Refuses (status 1), before anything is written, an output directory (-o, and
// -outputPDB when given) that is not an existing, writable directory.
void checkOutputPlaces(const RunSettings& settings);

// Refuses (status 1) a placed-ligand output (PDB, or mmCIF when the ligand's
// names do not fit PDB columns) that is one of the input files.
void checkOutputIsNoInput(const RunSettings& settings, const Structure& pdbL);

// Places the ligand for every selected conformation and writes what the
// settings ask for. The reference angles are computed here, once. With zdock,
// conformation n takes ZDOCK's pose n instead, and docking holds what
// zdockDockingResults gives.
// Each analysis is fed every counted conformation (selected and listed), then
// finished. index, when given, is makeRunIndex's for these structures and
// settings; otherwise the run makes it.
void runConformations(const RunSettings& settings, const DockingResults& docking, const Structure& pdbR,
                      const Structure& pdbL, const ConformationRange& range,
                      const std::vector<std::unique_ptr<RunAnalysis>>& analyses = {},
                      const ZdockResults* zdock = nullptr, const InterfaceIndex* index = nullptr);

// What the interface search needs of the receptor and the ligand, made once
// per run, with up to settings.nbThreads threads, for a run of at most this many
// slots: the receptor's reach map only from reachMapSlots on, as fewer poses do
// not repay making it (it only lets the search skip residues, so the outputs
// are the same either way).
inline constexpr std::int64_t reachMapSlots = 256;
InterfaceIndex makeRunIndex(const RunSettings& settings, const Structure& pdbR, const Structure& pdbL,
                            std::int64_t slots);
// The most slots the settings can select ("-pose", "-range", "-top"), before the
// docking file says how many it has.
std::int64_t slotsAtMost(const RunSettings& settings);

}  // namespace ostrel
