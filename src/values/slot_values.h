#pragma once
// The counted slots of a run as its tables' "# slots:" line gives them.
#include <cstdint>
#include <string>
#include <vector>

namespace ostrel {

// Slots first to last, both included.
struct SlotRange {
    std::int32_t first = 0;
    std::int32_t last = 0;
};

// "none", or the ranges "FIRST-LAST" joined by ", ".
inline std::string slotsText(const std::vector<SlotRange>& slots) {
    if (slots.empty()) return "none";
    std::string text;
    for (const SlotRange& r : slots) {
        text += (text.empty() ? "" : ", ") + std::to_string(r.first) + "-" + std::to_string(r.last);
    }
    return text;
}

}  // namespace ostrel
