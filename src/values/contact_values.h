#pragma once
// The contact map as its writers take it: per (receptor residue, ligand
// residue) pair in contact in at least one counted pose, how many poses.
#include <cstdint>
#include <string>
#include <vector>

#include "values/slot_values.h"

namespace ostrel {

// Residue indices in the receptor and the ligand.
struct ContactPair {
    std::int32_t rec = 0;
    std::int32_t lig = 0;
    friend bool operator==(const ContactPair&, const ContactPair&) = default;
    friend auto operator<=>(const ContactPair&, const ContactPair&) = default;
};

struct ContactCount {
    ContactPair pair;
    std::int64_t count = 0;  // poses with the pair in contact
    double fraction = 0;     // count / N
};

struct ContactMap {
    std::string title;
    std::string recTitle, ligTitle;  // the axes: "receptor 3hsy_A"
    std::int64_t nbConf = 0;         // N
    // The counted slots, in ranges ascending and apart: a run's one range from
    // its lowest to its highest counted slot, a merge's the ranges merged.
    std::vector<SlotRange> slots;
    std::int32_t energyColumn = 0;    // 0: none
    std::int32_t topN = 0;            // 0: all
    bool zdock = false;               // the energies are minus ZDOCK's scores
    std::vector<ContactCount> pairs;  // in the table's order: count down, then receptor, then ligand residue
    bool hasNative = false;
    std::vector<ContactPair> native;  // the native contacts, outlined in the picture
};

}  // namespace ostrel
