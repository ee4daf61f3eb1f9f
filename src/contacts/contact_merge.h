#pragma once
// Contact tables of runs over chunks of one docking file, summed beside the
// propensity tables of the same runs.
#include <cstdint>
#include <string>
#include <vector>

#include "contacts/contact_map.h"
#include "core/structure.h"
#include "io/file_io.h"

namespace ostrel {

// A REC-LIG_contacts.tsv by its name; every other table is a propensity table.
bool isContactTable(const std::string& path);

// What a contact table's head says besides the counts, as written.
struct ContactTableHead {
    std::string energyColumn;  // "11" or "none"
    std::string top;           // "50" or "all"
};

// The counts of one table written for this receptor and ligand; anything else
// is an error naming the file and line.
ContactCounts readContactCounts(LineReader& lines, const Structure& pdbR, const Structure& pdbL,
                                ContactTableHead& head);

// The run a propensity table comes from.
struct ChunkRun {
    std::string table;
    std::int64_t nbConf = 0;
    std::int32_t firstConf = -1, lastConf = -1;
    std::string top = "all";  // as the table's head says it
};

// Sums the contact tables, each of which must come from the run of one of the
// chunks (the same conformations counted, slots and top, the energy column
// given), one per chunk. A run over the best N merges only alone: one chunk,
// one contact table.
ContactCounts sumContactTables(const Structure& pdbR, const Structure& pdbL, const std::vector<std::string>& tables,
                               const std::vector<ChunkRun>& chunks, const std::string& energyColumn);

}  // namespace ostrel
