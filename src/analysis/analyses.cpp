#include "analysis/analyses.h"

#include "analysis/quality_analysis.h"

namespace ostrel {

std::vector<std::unique_ptr<RunAnalysis>> makeAnalyses(const RunSettings& settings, const pdb_values& pdbR,
                                                       const pdb_values& pdbL) {
    std::vector<std::unique_ptr<RunAnalysis>> analyses;
    std::unique_ptr<QualityAnalysis> quality;
    if (!settings.nativeFile.empty()) quality = std::make_unique<QualityAnalysis>(settings, pdbR, pdbL);
    // The propensity analysis, when asked for, is made here with quality.get()
    // (its native interface) and goes into analyses before the quality one, so
    // that its AUCs exist when the quality summary is written:
    //     quality->setProteinAucs([p = propensity.get()] { return ProteinAucs{p->aucReceptor(), p->aucLigand()}; });
    if (quality) analyses.push_back(std::move(quality));
    return analyses;
}

}  // namespace ostrel
