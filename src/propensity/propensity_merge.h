#pragma once
// Propensity tables of runs over chunks of one docking file, summed into the
// counts of one run over all of them.
#include <string>
#include <vector>

#include "propensity/propensity.h"
#include "core/structure.h"
#include "core/run_settings.h"
#include "io/file_io.h"
#include "output/propensity_table.h"

namespace ostrel {

// What a table's head says besides the counts.
struct PropensityRunHead {
    std::string cutoff;            // as written, "10"
    std::string energyColumn;      // "11" or "none"
    std::string top;               // "50" or "all"
    std::vector<SlotRange> slots;  // ascending and apart; empty: none counted
    bool hasAuc = false;           // ROC AUC lines: a run with -native
};

// The counts of one table written by -propensity for this receptor and ligand
// (pdbR read from recName, pdbL from ligName); anything else is an error naming
// the file and line.
PropensityCounts readPropensityCounts(LineReader& lines, const Structure& pdbR, const std::string& recName,
                                      const Structure& pdbL, const std::string& ligName, PropensityRunHead& head);

// Reads settings.pdbDir's two structures and the tables, and writes into
// settings.outputDir every file of a -propensity run over the tables'
// conformations. The tables must agree on the cutoff and energy column, cover
// slots apart, and be runs without -top unless there is one table. The ROC AUC
// lines are computed again against settings.nativeFile when one is given, and
// left out otherwise. Tables named REC-LIG_contacts.tsv are the contact tables
// of the same runs, one per propensity table or none: their sums become the
// contact map. Returns the notes for standard error (AUC lines left out, a
// native that matches little of the ligand).
std::string mergePropensityTables(RunSettings settings, const std::vector<std::string>& tables);

}  // namespace ostrel
