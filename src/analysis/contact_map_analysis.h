#pragma once
// The contact map of a -propensity run: every counted pose's 5 Å residue
// contacts, counted per worker, summed in worker order, written once all are in.
#include <memory>
#include <optional>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/contact_map.h"
#include "core/struct.h"
#include "search/contact_index.h"

namespace ostrel {

class ContactMapAnalysis : public RunAnalysis {
public:
    // native, when given, are the native contacts that the picture outlines.
    ContactMapAnalysis(const RunSettings& settings, const pdb_values& pdbR, const pdb_values& pdbL,
                       const std::vector<ResiduePair>* native = nullptr);

    bool usesPoseContacts() const override { return true; }
    std::unique_ptr<PoseConsumer> makeConsumer() const override;
    void merge(PoseConsumer& consumer) override;
    void finish(OutputFile* rowFile) override;
    void addToReport(ReportValues& report) const override;

    const ContactCounts& counts() const { return counts_; }

private:
    const RunSettings& settings_;
    const pdb_values& pdbR_;
    const pdb_values& pdbL_;
    std::optional<std::vector<ContactPair>> native_;
    ContactCounts counts_;
    std::optional<ReportSection> report_;  // after finish
};

// The native contacts as the contact map takes them.
std::vector<ContactPair> contactPairsOf(const std::vector<ResiduePair>& pairs);

}  // namespace ostrel
