/*
 * Turns the run settings into the analyses a run carries out, and gathers the outputs they
 * declare. makeAnalyses creates an analysis only when the settings ask for it, then links the
 * analyses with callbacks through which one fetches another's results. The callbacks hold raw
 * pointers to objects the returned vector owns, so the analyses have to live and be used together.
 * Results are there in time because analyses finish in the order of their phases, which static
 * asserts check for several of these links.
 */
#include "analysis/analyses.h"

#include <algorithm>

#include "clustering/cluster_analysis.h"
#include "contacts/contact_map_analysis.h"
#include "models/models.h"
#include "propensity/propensity.h"
#include "quality/quality_analysis.h"
#include "analysis/view_analysis.h"
#include "score/score_analysis.h"

namespace ostrel {

// Joins the declared outputs in a fixed order: quality, propensity, contacts, clusters, scores. It
// works from the settings and structures alone, without creating an analysis.
std::vector<DeclaredOutput> analysisOutputs(const RunSettings& settings, const Structure& pdbR, const Structure& pdbL) {
    std::vector<DeclaredOutput> out;
    for (const std::vector<DeclaredOutput>& of :
         {qualityOutputs(settings), propensityOutputs(settings, pdbR, pdbL), contactOutputs(settings),
          clusterOutputs(settings), scoreOutputs(settings)}) {
        out.insert(out.end(), of.begin(), of.end());
    }
    return out;
}

// While it works, a null pointer means that analysis is off, and each link is made only if both
// ends exist. Ownership moves into the vector step by step, so any link through a local pointer
// has to be made before that pointer is moved from.
std::vector<std::unique_ptr<RunAnalysis>> makeAnalyses(const RunSettings& settings, const Structure& pdbR,
                                                       const Structure& pdbL) {
    std::vector<std::unique_ptr<RunAnalysis>> analyses;
    // Quality is made first: its native interface is what the propensity is judged against.
    std::unique_ptr<QualityAnalysis> quality;
    if (!settings.nativeFile.empty()) quality = std::make_unique<QualityAnalysis>(settings, pdbR, pdbL);
    std::unique_ptr<PropensityAnalysis> propensity;
    if (settings.propensity) {
        propensity = makePropensityAnalysis(settings, pdbR, pdbL, quality ? &quality->nativeInterface() : nullptr);
        if (quality) {
            // The quality summary gives the propensity's AUCs; the scripts' pose is the best by DockQ.
            static_assert(finishesBefore(FinishPhase::propensity, FinishPhase::quality));
            // Captures the bare pointer, since the unique_ptr itself is moved into the vector
            // later; the object keeps its address. The AUCs are read when the callback is called,
            // not here.
            quality->setProteinAucs([p = propensity.get()] { return ProteinAucs{p->receptorAuc(), p->ligandAuc()}; });
            propensity->setViewerPose([q = quality.get()]() -> std::optional<ViewerPose> {
                const BestPose& best = q->bestPose();
                // A negative conf means no best pose was found, and the propensity then gets no
                // viewer pose.
                if (best.conf < 0) return std::nullopt;
                return ViewerPose{"conformation " + std::to_string(best.conf) + ", the best DockQ (" +
                                      dockqText(best.quality.dockq) + ")",
                                  best.placed};
            });
        }
    }
    // Models of a pose carry its quality, measured against the quality analysis's reference.
    // The scores, known after the merges: the funnel's twin and the view's models follow them.
    std::unique_ptr<ScoreAnalysis> score;
    if (settings.score) {
        score = std::make_unique<ScoreAnalysis>(settings, pdbR, pdbL);
        // Looks up one conformation's score on demand, so nothing is copied while the scores are
        // still unknown.
        if (quality) quality->setScores([s = score.get()](std::int32_t conf) { return s->scoreOf(conf); });
    }
    // The report page's 3D view: it asks the clustering and the propensity for what it shows.
    static_assert(finishesBefore(FinishPhase::clustering, FinishPhase::view) &&
                  finishesBefore(FinishPhase::propensity, FinishPhase::view));
    std::unique_ptr<ViewAnalysis> view;
    // A view is made when at least one of propensity, a native file or clustering is set; scores
    // alone do not bring one.
    if (settings.propensity || !settings.nativeFile.empty() || settings.cluster.method != ClusterMethod::none) {
        view = std::make_unique<ViewAnalysis>(settings, pdbR, pdbL);
        if (quality) view->setNativeReference([q = quality.get()] { return &q->reference(); });
        if (propensity) {
            // The fractions are worked out from the receptor counts at the time of the call, so
            // calling before the counts are final would give partial values.
            view->setReceptorFractions(
                [p = propensity.get()] { return propensityValues(p->counts().receptor, p->counts().nbConf).fraction; });
        }
        if (score) {
            // Copies the scores into plain pairs of conformation and score, in the order the score
            // analysis holds them.
            view->setScores([s = score.get()] {
                std::vector<std::pair<std::int32_t, double>> scores;
                for (const ScoredConformation& c : s->scores()) scores.push_back({c.conf, c.score});
                return scores;
            });
        }
    }
    std::unique_ptr<ModelWriter> models;
    if (!settings.modelsDir.empty()) {
        // The references belong to the quality analysis, so the writer depends on it staying
        // alive; null when there is no native file.
        models = std::make_unique<ModelWriter>(settings, pdbR, pdbL, quality ? &quality->references() : nullptr);
    }
    if (settings.cluster.method != ClusterMethod::none) {
        // Hands the model writer to the clustering, which leaves models null; the check on models
        // further down then adds no separate ModelsAnalysis.
        auto clusters = std::make_unique<ClusterAnalysis>(settings, pdbR, pdbL, std::move(models));
        // The quality table's cluster column and, without a native, the viewer scripts' pose.
        static_assert(finishesBefore(FinishPhase::clustering, FinishPhase::quality) &&
                      finishesBefore(FinishPhase::clustering, FinishPhase::propensity));
        if (quality) {
            // The two analyses feed each other: quality takes the cluster result, and the
            // clustering asks quality for the measured values of a conformation.
            quality->setClusters([c = clusters.get()] { return &c->result(); });
            clusters->setCentreQuality([q = quality.get()](std::int32_t conf) { return q->measured(conf); });
        }
        // With a native file the viewer pose is already set to the best DockQ, so the top cluster
        // serves only when quality is off.
        if (propensity && !quality) {
            propensity->setViewerPose([c = clusters.get()]() -> std::optional<ViewerPose> {
                const ClusterAnalysis::PlacedCentre& top = c->topCentre();
                if (top.conf < 0) return std::nullopt;
                return ViewerPose{"conformation " + std::to_string(top.conf) +
                                      (top.isCentre ? ", the centre of the top cluster ("
                                                    : ", the best member of the top cluster (") +
                                      std::to_string(top.size) + (top.size == 1 ? " conformation)" : " conformations)"),
                                  top.placed};
            });
        }
        if (view) view->setClusters([c = clusters.get()] { return &c->result(); });
        // -rankBy score: the scores are merged before any analysis finishes.
        if (score) clusters->setScores([s = score.get()](std::int32_t conf) { return s->scoreOf(conf); });
        analyses.push_back(std::move(clusters));
    }
    if (propensity) analyses.push_back(std::move(propensity));
    // Taken before the move below empties quality; afterwards quality.get() would be null and the
    // contact map would lose its native contacts.
    const QualityAnalysis* measured = quality.get();
    if (quality) analyses.push_back(std::move(quality));
    if (settings.propensity) {
        analyses.push_back(std::make_unique<ContactMapAnalysis>(
            settings, pdbR, pdbL, measured ? &measured->reference().nativeContacts : nullptr));
    }
    // Still set only when no clustering took the writer over.
    if (models) analyses.push_back(std::make_unique<ModelsAnalysis>(std::move(models)));
    if (view) analyses.push_back(std::move(view));
    if (score) analyses.push_back(std::move(score));
    // The run finishes them in this order.
    std::stable_sort(analyses.begin(), analyses.end(),
                     [](const auto& a, const auto& b) { return finishesBefore(a->phase(), b->phase()); });
    // The sort is stable, so analyses of equal phase keep the order they were added in. It moves
    // the owning pointers, not the objects, so the pointers captured above stay valid.
    return analyses;
}

}  // namespace ostrel
