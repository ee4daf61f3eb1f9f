#include "analysis/analyses.h"

#include "analysis/cluster_analysis.h"
#include "analysis/models.h"
#include "analysis/propensity.h"
#include "analysis/quality_analysis.h"

namespace ostrel {

std::vector<std::unique_ptr<RunAnalysis>> makeAnalyses(const RunSettings& settings, const pdb_values& pdbR,
                                                       const pdb_values& pdbL) {
    std::vector<std::unique_ptr<RunAnalysis>> analyses;
    // Quality is made first: its native interface is what the propensity is judged against.
    std::unique_ptr<QualityAnalysis> quality;
    if (!settings.nativeFile.empty()) quality = std::make_unique<QualityAnalysis>(settings, pdbR, pdbL);
    if (settings.propensity) {
        std::unique_ptr<PropensityAnalysis> propensity =
            makePropensityAnalysis(settings, pdbR, pdbL, quality ? &quality->nativeInterface() : nullptr);
        // The propensity finishes first, so its AUCs exist when the quality summary is written.
        if (quality) {
            quality->setProteinAucs([p = propensity.get()] { return ProteinAucs{p->receptorAuc(), p->ligandAuc()}; });
        }
        analyses.push_back(std::move(propensity));
    }
    const QualityAnalysis* measured = quality.get();
    if (quality) analyses.push_back(std::move(quality));
    // Models of a pose carry its quality, measured against the quality analysis's reference.
    std::unique_ptr<ModelWriter> models;
    if (!settings.modelsDir.empty()) {
        models = std::make_unique<ModelWriter>(settings, pdbR, pdbL, measured ? &measured->reference() : nullptr);
    }
    if (settings.cluster.method != ClusterMethod::none) {
        analyses.push_back(std::make_unique<ClusterAnalysis>(settings, pdbR, pdbL, std::move(models)));
    } else if (models) {
        analyses.push_back(std::make_unique<ModelsAnalysis>(std::move(models)));
    }
    return analyses;
}

}  // namespace ostrel
