#pragma once
// The analyses a run's settings ask for, made before the conformation loop.
#include <memory>
#include <vector>

#include "analysis/analysis.h"
#include "core/struct.h"

namespace ostrel {

// Reads what they need (a native structure, say) and fails before any output.
std::vector<std::unique_ptr<RunAnalysis>> makeAnalyses(const RunSettings& settings, const pdb_values& pdbR,
                                                       const pdb_values& pdbL);

}  // namespace ostrel
