#pragma once
// The report page's 3D view: the receptor (coloured by its propensity when the
// run has one) and the ligands of the run's top models, placed again once every
// analysis is done, and the native ligand. Only backbones, so that the page of a
// run of any size stays small.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/analysis.h"
#include "core/structure.h"
#include "core/run_settings.h"
#include "quality/quality_reference.h"
#include "values/cluster_values.h"
#include "values/report_values.h"

namespace ostrel {

// How many models the view offers, and how many are on when the page opens.
inline constexpr std::size_t viewModels = 10;
inline constexpr std::size_t viewModelsShown = 3;

// The N, CA, C and O atoms of pdb as ATOM lines (the first location of each),
// serials from 1; bfactor, when given, holds a value per residue.
// only, when given, keeps the atoms marked in it.
std::string backboneAtomLines(const Structure& pdb, const std::vector<double>* bfactor = nullptr,
                              const AtomMask* only = nullptr);

class ViewAnalysis : public RunAnalysis {
public:
    FinishPhase phase() const override { return FinishPhase::view; }
    // Reads the native ligand when the run has one (its file was checked before).
    ViewAnalysis(const RunSettings& settings, const Structure& pdbR, const Structure& pdbL);

    std::unique_ptr<PoseConsumer> makeConsumer() const override;
    void merge(PoseConsumer& consumer) override;
    void setPlacement(PlacePose place) override { place_ = std::move(place); }
    void finish(OutputFile*) override;
    void addToReport(ReportValues& report) const override;

    // With -cluster: the clustering, asked for at finish; the view then shows the best clusters' centres.
    void setClusters(std::function<const ClusterResult*()> source) { clusters_ = std::move(source); }
    // With -propensity: the receptor's fraction per residue, asked for at finish.
    void setReceptorFractions(std::function<std::vector<double>()> source) { fractions_ = std::move(source); }
    // With -score: every counted conformation's score (lower is better), asked
    // for at finish; without clusters the view then shows the best by score.
    void setScores(std::function<std::vector<std::pair<std::int32_t, double>>()> source) {
        scores_ = std::move(source);
    }
    // With -native: the quality's first reference, asked for at finish. With a
    // bound complex its matched ligand backbone, on the run's receptor, stands
    // for the native ligand: the file also holds the native receptor, in its own frame.
    void setNativeReference(std::function<const QualityReference*()> source) { nativeReference_ = std::move(source); }

    // A counted pose: its conformation and energy (0 without energies).
    struct Pose {
        std::int32_t conf = 0;
        float energy = 0;
    };

private:
    std::vector<ReportViewModel> topModels() const;
    // The clustering's result when it formed a cluster, else null.
    const ClusterResult* formedClusters() const;

    const RunSettings& settings_;
    const Structure& pdbR_;
    const Structure& pdbL_;
    std::optional<Structure> native_;
    std::vector<Pose> poses_;
    PlacePose place_;
    std::function<const ClusterResult*()> clusters_;
    std::function<std::vector<double>()> fractions_;
    std::function<std::vector<std::pair<std::int32_t, double>>()> scores_;
    std::function<const QualityReference*()> nativeReference_;
    std::optional<ReportView> view_;
};

}  // namespace ostrel
