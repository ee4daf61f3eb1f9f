#pragma once
// Analyses over the conformations of a run: consumers of each counted pose's
// results that never reach back into the search. Each worker feeds its own
// consumer; after the loop the run merges them, in worker order, and finishes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/struct.h"
#include "values/report_values.h"

namespace ostrel {

class OutputFile;
struct SphereSet;

// What one counted conformation (selected and listed in the docking file) leaves.
struct PoseView {
    std::int32_t conf = 0;
    float energy = 0;  // the -energy field; 0 without it
    const pdb_values& placed;                 // the placed ligand
    const std::vector<residue>& recResidues;  // the receptor residues; isCandidate marks this pose's interface
    // Spheres of the placed ligand's residues that the search made, each holding
    // every atom of its residue; null when there are none to reuse.
    const SphereSet* ligSpheres = nullptr;
};

// One worker's share of an analysis.
class PoseConsumer {
public:
    virtual ~PoseConsumer() = default;
    // rows, when the analysis has a row file, reach it in slot order.
    virtual void addPose(const PoseView& pose, std::string& rows) = 0;
};

class RunAnalysis {
public:
    virtual ~RunAnalysis() = default;
    virtual std::unique_ptr<PoseConsumer> makeConsumer() const = 0;
    // A file of rows in slot order: its path (empty: none) and what comes before the rows.
    virtual std::string rowFilePath() const { return {}; }
    virtual std::string rowFileHead() const { return {}; }
    virtual void merge(PoseConsumer& consumer) = 0;
    // After every merge: the rest of the row file (when there is one) and every other output.
    virtual void finish(OutputFile* rowFile) = 0;
    // After finish: what a user at a terminal sees on standard error once the run is done.
    virtual std::string terminalSummary() const { return {}; }
    // Known when the analysis is made: what standard error carries after the run, terminal or not.
    virtual std::string warnings() const { return {}; }
    // After finish: this analysis's section of the report page, from what it wrote.
    virtual void addToReport(ReportValues&) const {}
};

}  // namespace ostrel
