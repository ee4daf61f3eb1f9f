#pragma once
// The contact map of a run: per (receptor residue, ligand residue) pair, the
// counted poses in which the two are in contact. Memory grows with the
// distinct pairs met, never with poses times atoms.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/structure.h"
#include "core/run_settings.h"
#include "values/contact_values.h"

namespace ostrel {

struct ContactPairHash {
    std::size_t operator()(const ContactPair& p) const {
        return std::hash<std::uint64_t>()(static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.rec)) << 32 |
                                          static_cast<std::uint32_t>(p.lig));
    }
};

// Integer counts, so that runs over chunks of one docking file add up exactly.
// Hashed: every counted pose looks up each of its pairs.
struct ContactCounts {
    std::int64_t nbConf = 0;
    std::int32_t firstConf = -1, lastConf = -1;  // the lowest and highest counted slot; -1: none
    std::unordered_map<ContactPair, std::int64_t, ContactPairHash> pairs;
};

// One counted pose and its contacts (each pair once).
void addPoseContacts(ContactCounts& into, std::int32_t conf, const std::vector<ContactPair>& contacts);

// Adds a worker's or a chunk's counts.
void addContactCounts(ContactCounts& into, const ContactCounts& other);

// The writers' value: fractions, and the pairs by count (most first), then by
// receptor and ligand residue. native, when given, is outlined in the picture;
// slots, when given (a merge's), are the counted ranges, else the counts' lowest
// to highest slot.
ContactMap contactMapOf(const ContactCounts& counts, const RunSettings& settings,
                        const std::vector<ContactPair>* native, const std::vector<SlotRange>* slots = nullptr);

// Writes OUT/REC-LIG_contacts.tsv and .svg; returns the picture.
std::string writeContactMap(const ContactMap& map, const RunSettings& settings, const Structure& pdbR,
                            const Structure& pdbL);

}  // namespace ostrel
