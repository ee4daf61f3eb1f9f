#pragma once
// The contact map of a -propensity run: every counted pose's 5 Å residue
// contacts, counted per worker, summed in worker order, written once all are in.
#include <memory>
#include <optional>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/outputs.h"
#include "contacts/contact_map.h"
#include "core/structure.h"
#include "core/run_settings.h"
#include "search/contact_index.h"

namespace ostrel {

class ContactMapAnalysis : public RunAnalysis {
public:
    FinishPhase phase() const override { return FinishPhase::contacts; }
    // native, when given, are the native contacts that the picture outlines.
    ContactMapAnalysis(const RunSettings& settings, const Structure& pdbR, const Structure& pdbL,
                       const std::vector<ResiduePair>* native = nullptr);

    bool usesPoseContacts() const override { return true; }
    std::unique_ptr<PoseConsumer> makeConsumer() const override;
    void merge(PoseConsumer& consumer) override;
    void finish(OutputFile* rowFile) override;
    void addToReport(ReportValues& report) const override;

    const ContactCounts& counts() const { return counts_; }

private:
    const RunSettings& settings_;
    const Structure& pdbR_;
    const Structure& pdbL_;
    std::optional<std::vector<ContactPair>> native_;
    ContactCounts counts_;
    std::optional<ReportSection> report_;  // after finish
};

// The native contacts as the contact map takes them.
std::vector<ContactPair> contactPairsOf(const std::vector<ResiduePair>& pairs);

// The files the contact map writes into -o: with -propensity, none without.
std::vector<DeclaredOutput> contactOutputs(const RunSettings& settings);

}  // namespace ostrel
