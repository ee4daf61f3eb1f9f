#pragma once
// -score: every counted conformation's interface descriptors and energy terms
// (score/pose_score.h), one row each in the scores table, in slot order, and
// per conformation its combined score (score/score_weights.h), kept for what
// ranks by it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/outputs.h"
#include "core/structure.h"
#include "core/run_settings.h"
#include "score/pose_score.h"

namespace ostrel {

struct ScoredConformation {
    std::int32_t conf = 0;
    double score = 0;
};

class ScoreAnalysis : public RunAnalysis {
public:
    FinishPhase phase() const override { return FinishPhase::scoring; }
    ScoreAnalysis(const RunSettings& settings, const Structure& pdbR, const Structure& pdbL);

    std::unique_ptr<PoseConsumer> makeConsumer() const override;
    std::string rowFilePath() const override;
    std::string rowFileHead() const override;
    void merge(PoseConsumer& consumer) override;
    void finish(OutputFile*) override {}
    std::string warnings() const override { return warnings_; }
    void addToReport(ReportValues& report) const override;

    // After the merges: every counted conformation's score, by conformation.
    const std::vector<ScoredConformation>& scores() const { return scores_; }
    std::optional<double> scoreOf(std::int32_t conf) const;

private:
    const RunSettings& settings_;
    const Structure& pdbR_;
    ScoreReference ref_;
    std::string warnings_;
    std::vector<ScoredConformation> scores_;
};

// The files -score writes into -o (none without it).
std::vector<DeclaredOutput> scoreOutputs(const RunSettings& settings);

}  // namespace ostrel
