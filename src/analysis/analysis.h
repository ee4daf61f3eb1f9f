#pragma once
// Analyses over the conformations of a run: consumers of each counted pose's
// results that never reach back into the search. Each worker feeds its own
// consumer; after the loop the run merges them, in worker order, and finishes.
//
// The placed ligand is placed lazily: the search places only the atoms it
// reads (each residue's centre atom and the residues that come near the
// receptor), and an atom nobody asked for still holds an earlier pose's
// coordinates. So that a consumer can never read such an atom by mistake, the
// contract is:
//   - A consumer that does not override PoseConsumer::placedAtoms() (the
//     default, PlacedAtoms::every) is handed a pose whose every atom is placed.
//   - A consumer that returns PlacedAtoms::asked reads an atom of pose.placed
//     only after asking pose.atoms for it (residue(r), atoms(list) or all());
//     what the search asked for is not promised to stay the same.
//   - Asking places with the very arithmetic of the whole placement, so every
//     coordinate has the same bits either way: converting a consumer changes
//     no output.
// Sanitizer builds fill every atom nobody asked for with NaN at the start of
// each pose, so a consumer that breaks the contract changes what the tests see.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/structure.h"
#include "values/report_values.h"
#include "geometry/pose_placement.h"
#include "geometry/rigid_motion.h"
#include "search/contact_index.h"

namespace ostrel {

class OutputFile;
struct SphereSet;

// What one counted conformation (selected and listed in the docking file) leaves.
struct PoseView {
    std::int32_t conf = 0;
    float energy = 0;                         // the -energy field; 0 without it
    const Structure& placed;                  // the placed ligand: the atoms asked for (see above)
    const std::vector<Residue>& recResidues;  // the receptor residues; isCandidate marks this pose's interface
    // Spheres of the placed ligand's residues that the search made, each holding
    // every atom of its residue (those of residues outside ligNear may be
    // unusable); null when there are none to reuse.
    const SphereSet* ligSpheres = nullptr;
    // The pose as one rigid motion of the ligand as read (double precision).
    const RigidMotion* motion = nullptr;
    // Its 5 Å residue contacts (contacts/pose_contacts.h), computed once for
    // every analysis that uses them; null when none does.
    const std::vector<ResiduePair>* contacts = nullptr;
    // Where a consumer of PlacedAtoms::asked asks for the atoms it reads; placed is its copy.
    PosePlacement* atoms = nullptr;
    // The ligand residues that may have an atom within the run's cutoff of a
    // receptor atom, in record order (no other has one); null: any may.
    const std::vector<std::int32_t>* ligNear = nullptr;
    // The receptor residues recResidues marks, in record order; null: not listed.
    const std::vector<std::int32_t>* recInterface = nullptr;
    // The ligand residues with an atom within the run's cutoff of a receptor
    // atom, in record order, when an analysis uses them; null: not listed.
    const std::vector<std::int32_t>* ligContacts = nullptr;
};

// Which atoms of the placed ligand a consumer reads.
enum class PlacedAtoms {
    every,  // any of them: the run places the whole ligand before addPose
    asked,  // only those it has asked pose.atoms for
};

// Places a counted conformation again, exactly as the loop placed it, into a
// copy of the ligand made for it: for what an analysis writes of a few poses
// once all are known.
using PlacePose = std::function<void(std::int32_t conf, Structure& placed)>;

// Starts a counted conformation again in a placement, as the loop started it:
// for what needs a few of its atoms only.
using StartPose = std::function<void(std::int32_t conf, PosePlacement& placement)>;

// One worker's share of an analysis.
class PoseConsumer {
public:
    virtual ~PoseConsumer() = default;
    // Every atom unless the consumer says less (see the contract above).
    virtual PlacedAtoms placedAtoms() const { return PlacedAtoms::every; }
    // rows, when the analysis has a row file, reach it in slot order.
    virtual void addPose(const PoseView& pose, std::string& rows) = 0;
};

// The order analyses finish in, after every merge: an analysis reads at its
// finish only what analyses of earlier phases have finished. What the merges
// alone make known (each pose's quality and the best by DockQ, each pose's
// score) any of them may read. Analyses of one phase finish in the order they
// were made.
enum class FinishPhase {
    clustering,  // the clusters: read by the quality table and summary, the viewers' pose without a native, the 3D view
    propensity,  // the fractions and AUCs: read by the quality summary and the 3D view
    quality,     // the quality table, summary and funnels
    contacts,    // the contact map
    models,      // the complexes of -models without -cluster
    view,        // the report's 3D view
    scoring,     // the scores table
};

constexpr bool finishesBefore(FinishPhase a, FinishPhase b) { return a < b; }

class RunAnalysis {
public:
    virtual ~RunAnalysis() = default;
    // When it finishes: every analysis says.
    virtual FinishPhase phase() const = 0;
    virtual std::unique_ptr<PoseConsumer> makeConsumer() const = 0;
    // Whether its consumers read PoseView::contacts.
    virtual bool usesPoseContacts() const { return false; }
    // Whether its consumers read PoseView::ligContacts when the run lists them.
    virtual bool usesLigandContacts() const { return false; }
    // A file of rows in slot order: its path (empty: none) and what comes before the rows.
    virtual std::string rowFilePath() const { return {}; }
    virtual std::string rowFileHead() const { return {}; }
    virtual void merge(PoseConsumer& consumer) = 0;
    // Before finish: how the run places a conformation; valid until finish returns.
    virtual void setPlacement(PlacePose) {}
    virtual void setPoseStart(StartPose) {}
    // Before the loop and before any file is written: the conformations the run
    // counts (selected and listed), ascending, and their docking results.
    virtual void setCounted(const DockingResults&, const std::vector<std::int32_t>&) {}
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
