#pragma once
// The poses of a docking file, as read.
#include <cstdint>
#include <vector>

namespace ostrel {

// Column-wise, indexed by conformation number 0 .. nbConf - 1.
struct DockingResults {
    std::vector<float> energy;         // the chosen energy field (-energy), 0 without
    std::vector<std::uint8_t> listed;  // 1 where the docking file has a line for the slot
    std::vector<float> distCenters;    // Å
    std::vector<float> theta;          // radians, as read
    std::vector<float> phi;            // radians, as read
    std::vector<float> alpha;          // radians, converted from degrees
    std::vector<float> beta;
    std::vector<float> gamma;
    std::int32_t nbConf = 0;
};

}  // namespace ostrel
