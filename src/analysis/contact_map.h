#pragma once
// The contact map of a run: per (receptor residue, ligand residue) pair, the
// counted poses in which the two are in contact. Memory grows with the
// distinct pairs met, never with poses times atoms.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/struct.h"
#include "values/contact_values.h"

namespace ostrel {

// Integer counts, so that runs over chunks of one docking file add up exactly.
struct ContactCounts {
    std::int64_t nbConf = 0;
    std::int32_t firstConf = -1, lastConf = -1;  // the lowest and highest counted slot; -1: none
    std::map<ContactPair, std::int64_t> pairs;
};

// One counted pose and its contacts (each pair once).
void addPoseContacts(ContactCounts& into, std::int32_t conf, const std::vector<ContactPair>& contacts);

// Adds a worker's or a chunk's counts.
void addContactCounts(ContactCounts& into, const ContactCounts& other);

// The writers' value: fractions, and the pairs by count (most first), then by
// receptor and ligand residue. native, when given, is outlined in the picture.
ContactMap contactMapOf(const ContactCounts& counts, const RunSettings& settings,
                        const std::vector<ContactPair>* native);

// Writes OUT/REC-LIG_contacts.tsv and .svg; returns the picture.
std::string writeContactMap(const ContactMap& map, const RunSettings& settings, const pdb_values& pdbR,
                            const pdb_values& pdbL);

}  // namespace ostrel
