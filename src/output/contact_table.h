#pragma once
// The contact table: what was counted, then one row per residue pair in
// contact in at least one counted pose.
#include <string>
#include <vector>

#include "core/structure.h"
#include "core/run_settings.h"
#include "values/contact_values.h"

namespace ostrel {

inline constexpr const char* contactHeader =
    "rec_chain\trec_resName\trec_resSeq\trec_iCode\tlig_chain\tlig_resName\tlig_resSeq\tlig_iCode\tcount\tfraction\n";

// The rule the counts follow, as the table's head says it.
inline constexpr const char* contactRule = "a receptor and a ligand residue with a heavy-atom pair closer than 5 Å";

// "OUT/REC-LIG_contacts.tsv" and ".svg"
std::string contactFileName(const RunSettings& settings, const char* extension);

std::string formatContactTable(const ContactMap& map, const std::vector<Residue>& rec, const std::vector<Residue>& lig);

}  // namespace ostrel
