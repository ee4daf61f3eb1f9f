#pragma once
// Propensity tables of runs over chunks of one docking file, summed into the
// counts of one run over all of them.
#include <string>
#include <vector>

#include "analysis/propensity.h"
#include "core/struct.h"
#include "io/file_io.h"

namespace ostrel {

// What a table's head says besides the counts.
struct PropensityRunHead {
    std::string cutoff;        // as written, "10"
    std::string energyColumn;  // "11" or "none"
    std::string top;           // "50" or "all"
};

// The counts of one table written by -propensity for this receptor and ligand;
// anything else is an error naming the file and line.
PropensityCounts readPropensityCounts(LineReader& lines, const pdb_values& pdbR, const pdb_values& pdbL,
                                      PropensityRunHead& head);

// Reads settings.pdbDir's two structures and the tables, and writes into
// settings.outputDir every file of a -propensity run over the tables' conformations.
// The tables must agree on the cutoff and energy column and be runs without -top.
// Tables named REC-LIG_contacts.tsv are the contact tables of the same runs,
// one per propensity table or none: their sums become the contact map.
void mergePropensityTables(RunSettings settings, const std::vector<std::string>& tables);

}  // namespace ostrel
