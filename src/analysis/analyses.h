#pragma once
// The analyses a run's settings ask for, made before the conformation loop.
#include <memory>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/outputs.h"
#include "core/structure.h"
#include "core/run_settings.h"

namespace ostrel {

// Reads what they need (a native structure, say) and fails before any output.
// In the order they finish: by FinishPhase, then as made.
std::vector<std::unique_ptr<RunAnalysis>> makeAnalyses(const RunSettings& settings, const Structure& pdbR,
                                                       const Structure& pdbL);

// The files the analyses of these settings write into -o, each analysis's own
// declaration (its ...Outputs beside it) in turn. A new analysis declares its
// files in a function beside it, lists them on its report section through
// pageFiles, and is added here and to makeAnalyses.
std::vector<DeclaredOutput> analysisOutputs(const RunSettings& settings, const Structure& pdbR, const Structure& pdbL);

}  // namespace ostrel
