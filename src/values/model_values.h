#pragma once
// What a model (a complex written out) says about itself, and how its ligand
// chains are lettered.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "values/quality_values.h"

namespace ostrel {

// Ligand chains written under another letter, because the receptor uses their
// names. Whole chain names ("A", "AA1").
struct ChainRenaming {
    std::vector<std::pair<std::string, std::string>> renamed;  // (as read, as written), in the ligand's order

    std::string of(std::string_view chain) const {
        for (const auto& [from, to] : renamed) {
            if (from == chain) return to;
        }
        return std::string(chain);
    }
};

struct ModelRemarks {
    std::int32_t conf = 0;
    std::optional<float> energy;  // with -energy, or -zdock
    bool zdockEnergy = false;     // the energy is minus ZDOCK's score
    struct ClusterPlace {
        std::int32_t rank = 0;
        std::int32_t size = 0;
    };
    std::optional<ClusterPlace> cluster;  // with -cluster
    std::optional<PoseQuality> quality;   // with -native
};

}  // namespace ostrel
