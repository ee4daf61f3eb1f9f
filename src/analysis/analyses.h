#pragma once
// The analyses a run's settings ask for, made before the conformation loop.
#include <memory>
#include <vector>

#include "analysis/analysis.h"
#include "core/structure.h"
#include "core/run_settings.h"

namespace ostrel {

// Reads what they need (a native structure, say) and fails before any output.
std::vector<std::unique_ptr<RunAnalysis>> makeAnalyses(const RunSettings& settings, const Structure& pdbR,
                                                       const Structure& pdbL);

}  // namespace ostrel
