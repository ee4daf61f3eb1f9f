#include "analysis/analyses.h"

#include "analysis/propensity.h"

namespace ostrel {

std::vector<std::unique_ptr<RunAnalysis>> makeAnalyses(const RunSettings& settings, const pdb_values& pdbR,
                                                       const pdb_values& pdbL) {
    std::vector<std::unique_ptr<RunAnalysis>> analyses;
    if (settings.propensity) analyses.push_back(makePropensityAnalysis(settings, pdbR, pdbL));
    return analyses;
}

}  // namespace ostrel
