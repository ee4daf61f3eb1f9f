#pragma once
// Models (-models DIR): complexes a user can open, refine or score, from the
// input's own lines: every counted conformation, or with -cluster the
// representative of every cluster (its centre or its best member).
#include <memory>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "quality/quality.h"
#include "quality/quality_reference.h"
#include "core/structure.h"
#include "core/run_settings.h"
#include "values/model_values.h"

namespace ostrel {

// The ligand chains that also are receptor chains, each given the first letter
// (A-Z, then a-z, then 0-9) that neither molecule uses; fails (status 1) when
// none is left.
ChainRenaming chainRenaming(const Structure& pdbR, const Structure& pdbL);

// The line on standard error that tells of a renaming; empty for none.
std::string chainRenamingWarning(const ChainRenaming& chains);

// Models written without -nbModels: the 10 best clusters' representatives, and
// at most 1,000 poses without -cluster (more are refused, status 2).
inline constexpr std::int32_t defaultClusterModels = 10;
inline constexpr std::int64_t modelsWithoutAsking = 1000;

// How many clusters' models a run writes.
std::int32_t clusterModelCount(const RunSettings& settings);

// Writes models of one run; shared read-only by the workers.
class ModelWriter {
public:
    // Reads both structures' ATOM lines. quality, when given, must outlive the writer.
    ModelWriter(const RunSettings& settings, const Structure& pdbR, const Structure& pdbL,
                const std::vector<QualityReference>* quality);

    // "DIR/REC-LIG_" + name + ".pdb", or ".cif" when a name of either
    // structure does not fit the PDB columns: the model is then mmCIF.
    std::string path(const std::string& name) const;

    // Writes the model of placed at path, with the DockQ and CAPRI class in its
    // remarks when there is a native (work is then this caller's). Refuses
    // (status 1) a path that is an input file.
    void write(const std::string& path, const Structure& placed, ModelRemarks remarks,
               std::vector<QualityWork>* work) const;

    // All models in one file, "DIR/REC-LIG_models.pdb": each model's remarks
    // ("REMARK   model K: ...") first, then MODEL K ... ENDMDL in the order given, as
    // DockQ and HADDOCK read an ensemble. Only PDB models (none when they are mmCIF).
    void writeEnsemble(const std::vector<ModelRemarks>& models, const PlacePose& place,
                       std::vector<QualityWork>* work) const;
    std::string ensemblePath() const;
    bool writesEnsemble() const { return !asMmcif(); }

    const std::vector<QualityReference>* quality() const { return quality_; }
    // The line on standard error when columns 55-80 of a structure were replaced; else empty.
    const std::string& warnings() const { return warnings_; }
    bool withEnergy() const { return hasEnergies(settings_); }
    const RunSettings& settings() const { return settings_; }

private:
    bool asMmcif() const;
    const RunSettings& settings_;
    std::vector<std::string> recLines_, ligLines_;  // none when a name does not fit the PDB columns
    const Structure& pdbR_;
    const Structure& pdbL_;
    ChainRenaming chains_;
    const std::vector<QualityReference>* quality_;
    std::vector<std::string> inputs_;
    std::string warnings_;
};

// Without -cluster: the counted conformations' models, "DIR/REC-LIG_N.pdb",
// written by the worker that placed each: all of them, or with -nbModels N the
// N best by energy (the first N without energies); more than 1,000 need
// -nbModels. Then the ensemble of them, best first.
class ModelsAnalysis : public RunAnalysis {
public:
    FinishPhase phase() const override { return FinishPhase::models; }
    explicit ModelsAnalysis(std::unique_ptr<ModelWriter> writer) : writer_(std::move(writer)) {}
    void setCounted(const DockingResults& docking, const std::vector<std::int32_t>& counted) override;
    std::unique_ptr<PoseConsumer> makeConsumer() const override;
    void merge(PoseConsumer&) override {}
    void setPlacement(PlacePose place) override { place_ = std::move(place); }
    void finish(OutputFile*) override;
    std::string warnings() const override { return writer_->warnings(); }

private:
    std::unique_ptr<ModelWriter> writer_;
    std::vector<std::uint8_t> chosen_;  // per slot: 1 when its model is written
    std::vector<ModelRemarks> order_;   // the chosen, best first
    PlacePose place_;
};

}  // namespace ostrel
