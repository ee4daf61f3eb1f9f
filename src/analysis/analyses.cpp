#include "analysis/analyses.h"

namespace ostrel {

std::vector<std::unique_ptr<RunAnalysis>> makeAnalyses(const RunSettings& settings, const pdb_values& pdbR,
                                                       const pdb_values& pdbL) {
    std::vector<std::unique_ptr<RunAnalysis>> analyses;
    (void)settings, (void)pdbR, (void)pdbL;
    return analyses;
}

}  // namespace ostrel
