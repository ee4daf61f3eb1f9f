#pragma once
// Quality of every counted pose against a known complex (-native): a row per
// conformation in REC-LIG_quality.tsv and a summary at its end.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "analysis/analysis.h"
#include "analysis/outputs.h"
#include "quality/native_interface.h"
#include "quality/quality_reference.h"
#include "quality/quality_summary.h"
#include "core/structure.h"
#include "core/run_settings.h"
#include "values/cluster_values.h"
#include "values/funnel_values.h"

namespace ostrel {
struct QualityHead;
}

namespace ostrel {

// The pose with the highest DockQ, ties to the lower slot, with its placed ligand.
struct BestPose {
    std::int32_t conf = -1;  // -1: no pose counted
    PoseQuality quality;
    Structure placed;
};

// A pose's row of the quality table, kept until the clustering is known.
struct MeasuredPose {
    std::int32_t conf = 0;
    float energy = 0;
    PoseQuality quality;
};

// True when a is the better pose of the two (a pose beats none).
bool betterPose(const BestPose& a, const BestPose& b);

class QualityAnalysis : public RunAnalysis {
public:
    FinishPhase phase() const override { return FinishPhase::quality; }
    // Reads the native ligand (settings.nativeFile), the one place it is read,
    // and matches it to the ligand by chain and sequence; every measure takes
    // heavy atoms, one location each. Fails, naming the file, before any output.
    QualityAnalysis(const RunSettings& settings, const Structure& pdbR, const Structure& pdbL);

    const NativeInterface& nativeInterface() const { return refs_.front().nativeInterface; }
    // What other analyses measure a pose against, read-only: the first mapping's
    // reference, and every mapping's (the models' remarks take the best).
    const QualityReference& reference() const { return refs_.front(); }
    const std::vector<QualityReference>& references() const { return refs_; }

    // The propensity analysis's AUCs, asked for when the summary is written
    // (its finish comes first). Without a source the summary has no AUC line.
    void setProteinAucs(std::function<ProteinAucs()> source) { aucs_ = std::move(source); }
    // The clustering, asked for at finish (its finish comes first). With a
    // source, set before the workers start, the rows are kept instead of
    // streamed and written at finish with a last column, the pose's cluster
    // rank; the summary adds the best clusters' centres, and the funnel draws them.
    void setClusters(std::function<const ClusterResult*()> source) { clusters_ = std::move(source); }

    void setCounted(const DockingResults& docking, const std::vector<std::int32_t>& counted) override;
    std::unique_ptr<PoseConsumer> makeConsumer() const override;
    std::string rowFilePath() const override;
    std::string rowFileHead() const override;
    void merge(PoseConsumer& consumer) override;
    // The funnel's points measured from sums that could be drawn otherwise are
    // placed again and measured atom by atom.
    void setPoseStart(StartPose start) override { start_ = std::move(start); }
    void finish(OutputFile* rowFile) override;
    // The summary's lines: the one result a user at a terminal sees without opening a file.
    std::string terminalSummary() const override { return summaryText_; }
    // A native file that matches under 90 % of the ligand's heavy atoms.
    std::string warnings() const override { return warnings_; }
    void addToReport(ReportValues& report) const override;

    // After the merges, with a clustering: the measures of a counted conformation; none for another.
    std::optional<PoseQuality> measured(std::int32_t conf) const;
    // After the merges: the best pose against the native (conf -1 when none was counted).
    const BestPose& bestPose() const { return best_; }
    // After finish: the funnel picture as written.
    const std::string& funnelSvg() const { return funnelSvg_; }
    // With -score: a conformation's score (lower is better), asked for at finish
    // (after every merge); the funnel then has a twin, the score against the
    // quality. Set before the workers start: the rows are kept, the table gains
    // a score column, and the summary ranks the poses by score too.
    void setScores(std::function<std::optional<double>(std::int32_t conf)> source) { scores_ = std::move(source); }

private:
    QualityHead head() const;
    // Every counted pose's ranking: its top lines and first ranks.
    std::vector<PoseRanking> rankings() const;
    void writeRows(const ClusterResult* clusters, OutputFile& rowFile);
    std::optional<CentreClasses> centreClasses(const ClusterResult* clusters) const;
    void writeFunnel(const ClusterResult* clusters);
    void settleFunnel(FunnelPlot& plot) const;

    const RunSettings& settings_;
    const Structure& pdbL_;
    StartPose start_;
    std::vector<QualityReference> refs_;  // one per mapping of equivalent chains, at least one
    std::string warnings_;
    std::int32_t recResidues_;
    std::int32_t ligResidues_;
    bool interfaceHolds_;      // the run's interface search marks every receptor residue with a contact
    std::size_t counted_ = 0;  // poses the run counts
    QualitySummary summary_;
    std::string summaryText_;
    std::function<ProteinAucs()> aucs_;
    std::function<const ClusterResult*()> clusters_;
    std::function<std::optional<double>(std::int32_t)> scores_;
    std::vector<MeasuredPose> rows_;  // with a clustering or scores: every counted pose, in slot order once finished
    std::optional<CentreClasses> centres_;
    std::vector<PoseRanking> rankings_;  // after finish
    std::vector<FunnelPoint> funnel_;    // every counted pose, in slot order once finished
    BestPose best_;
    std::string funnelSvg_;
    std::string scoreFunnelSvg_;
};

// The files -native writes into -o (none without it).
std::vector<DeclaredOutput> qualityOutputs(const RunSettings& settings);

}  // namespace ostrel
