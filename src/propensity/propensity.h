#pragma once
// Interface propensity: per residue of each molecule, in how many counted
// conformations it takes part in the interface, and what that makes of it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/outputs.h"
#include "quality/native_interface.h"
#include "core/structure.h"
#include "core/run_settings.h"
#include "output/propensity_table.h"
#include "search/spheres.h"
#include "values/viewer_values.h"

namespace ostrel {

// Integer counts, so that the counts of runs over chunks of one docking file add up exactly.
struct PropensityCounts {
    std::int64_t nbConf = 0;             // N, the counted conformations
    std::vector<std::int64_t> receptor;  // per receptor residue: conformations with it in the interface
    std::vector<std::int64_t> ligand;    // per ligand residue: conformations with an atom in contact
    std::int32_t firstConf = -1;         // lowest and highest counted conformation; -1 when none
    std::int32_t lastConf = -1;
};

// Adds other's counts to into (molecules of the same size).
void addCounts(PropensityCounts& into, const PropensityCounts& other);

// One molecule's figures.
struct PropensityValues {
    std::vector<double> fraction;  // n_i / N; empty when N is 0
    std::vector<double> nip;       // (f_i - mean f) / (max f - mean f); empty when N is 0 or max f = mean f
    double mean = 0, max = 0;      // of the fractions
};

PropensityValues propensityValues(const std::vector<std::int64_t>& counts, std::int64_t nbConf);

// NIP above this level reads as predicted interface.
inline constexpr double nipInterfaceLevel = 0.2;

// A placed ligand the viewer scripts can show: the best pose against a native,
// or the top cluster's centre.
struct ViewerPose {
    std::string note;  // what it is: "conformation 1, the best DockQ (1.000)"
    Structure placed;
};

class PropensityAnalysis : public RunAnalysis {
public:
    FinishPhase phase() const override { return FinishPhase::propensity; }
    // The atom lines are those of readAtomLines for each molecule (none: that
    // molecule's B-factor copy is written as mmCIF); native, when given, must
    // outlive the analysis.
    PropensityAnalysis(const RunSettings& settings, const Structure& pdbR, const Structure& pdbL,
                       std::vector<std::string> recLines, std::vector<std::string> ligLines,
                       const NativeInterface* native = nullptr);

    std::unique_ptr<PoseConsumer> makeConsumer() const override;
    bool usesLigandContacts() const override { return true; }
    void merge(PoseConsumer& consumer) override;
    void finish(OutputFile* rowFile) override;
    void addToReport(ReportValues& report) const override;

    // The counts of another run over the same pair: a chunk of the same docking file.
    void addRun(const PropensityCounts& counts) { addCounts(counts_, counts); }
    // What the table's slots line gives instead of the lowest to the highest counted slot.
    void setSlots(std::vector<SlotRange> slots) { slots_ = std::move(slots); }
    const PropensityCounts& counts() const { return counts_; }
    // ROC AUC of the fraction against the native interface, after finish; NaN without a native.
    double receptorAuc() const { return receptorAuc_; }
    double ligandAuc() const { return ligandAuc_; }
    // Asked for at finish (after every merge); a pose it gives is written as
    // REC-LIG_best_pose.pdb and loaded, hidden, by the viewer scripts.
    void setViewerPose(std::function<std::optional<ViewerPose>()> source) { viewerPose_ = std::move(source); }

private:
    ReportSection reportSection(const std::string& svg, const PropensityValues& rec, const PropensityValues& lig,
                                const ViewerScene& scene) const;
    ViewerScene viewerScene(const std::string& title, const std::string& recPdb, const std::string& ligPdb,
                            const PropensityValues& rec, const PropensityValues& lig) const;
    // Writes the B-factor copy OUT/NAME.pdb, or OUT/NAME.cif without lines; returns its file name.
    std::string writeBfactorCopy(const std::string& name, const std::vector<std::string>& lines, const Structure& pdb,
                                 const std::vector<double>& fraction) const;

    const RunSettings& settings_;
    const Structure& pdbR_;
    const Structure& pdbL_;
    std::vector<std::string> recLines_, ligLines_;
    const NativeInterface* native_;
    SphereSet recSpheres_;                  // the receptor's, once per run
    std::vector<std::int32_t> ligCentral_;  // what the placed ligand's spheres are built about
    PropensityCounts counts_;
    std::optional<std::vector<SlotRange>> slots_;
    double receptorAuc_;
    double ligandAuc_;
    std::function<std::optional<ViewerPose>()> viewerPose_;
    std::optional<ReportSection> report_;  // after finish
};

// Reads both structure files' ATOM lines and builds the analysis.
std::unique_ptr<PropensityAnalysis> makePropensityAnalysis(const RunSettings& settings, const Structure& pdbR,
                                                           const Structure& pdbL,
                                                           const NativeInterface* native = nullptr);

// The files -propensity writes into -o (none without it), structure copies as
// .cif where a name does not fit PDB columns. The scripts' hidden pose (the
// best by DockQ, or the top cluster's) is written with -native or -cluster; the
// page lists it, with what it is, once it is known.
std::vector<DeclaredOutput> propensityOutputs(const RunSettings& settings, const Structure& pdbR,
                                              const Structure& pdbL);

}  // namespace ostrel
