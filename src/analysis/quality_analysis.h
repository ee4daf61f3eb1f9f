#pragma once
// Quality of every counted pose against a known complex (-native): a row per
// conformation in REC-LIG_quality.tsv and a summary at its end.
#include <functional>
#include <memory>
#include <string>

#include "analysis/analysis.h"
#include "analysis/native_interface.h"
#include "analysis/quality_reference.h"
#include "analysis/quality_summary.h"
#include "core/struct.h"

namespace ostrel {

class QualityAnalysis : public RunAnalysis {
public:
    // Reads the native ligand (settings.nativeFile) and the locations of every
    // structure's atoms; fails, naming the file, before any output.
    QualityAnalysis(const RunSettings& settings, const pdb_values& pdbR, const pdb_values& pdbL);

    const NativeInterface& nativeInterface() const { return ref_.nativeInterface; }
    // What other analyses measure a pose against (the models' remarks), read-only.
    const QualityReference& reference() const { return ref_; }

    // The propensity analysis's AUCs, asked for when the summary is written
    // (its finish comes first). Without a source the summary has no AUC line.
    void setProteinAucs(std::function<ProteinAucs()> source) { aucs_ = std::move(source); }

    std::unique_ptr<PoseConsumer> makeConsumer() const override;
    std::string rowFilePath() const override;
    std::string rowFileHead() const override;
    void merge(PoseConsumer& consumer) override;
    void finish(OutputFile* rowFile) override;
    // The summary's lines: the one result a user at a terminal sees without opening a file.
    std::string terminalSummary() const override { return summaryText_; }

private:
    const RunSettings& settings_;
    QualityReference ref_;
    QualitySummary summary_;
    std::string summaryText_;
    std::function<ProteinAucs()> aucs_;
};

}  // namespace ostrel
