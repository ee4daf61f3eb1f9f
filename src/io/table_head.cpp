/*
 * Reads the two count lines at a table's head and checks them against each other.
 * CountedSlots::take receives one key and value at a time, and parseSlots turns the slots text
 * into ranges. The two lines may come in either order, so checkFit must wait until both are read;
 * the slots line number is kept for its error.
 */
#include "io/table_head.h"

#include <limits>

#include "io/text_fields.h"

namespace ostrel {

bool parseSlots(std::string_view value, std::vector<SlotRange>& slots) {
    slots.clear();
    if (value == "none") return true;
    for (std::size_t start = 0;;) {
        const std::size_t comma = value.find(", ", start);
        const std::string_view part =
            value.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        const std::size_t dash = part.find('-');
        std::int64_t first = 0, last = 0;
        // wholeNumber refuses signs and blanks, so "1-2-3" fails on its "2-3". The int32 limit on
        // last covers first as well. "1-3, 4-6" passes; "1-3, 3-6" does not.
        if (dash == std::string_view::npos || !wholeNumber(part.substr(0, dash), first) ||
            !wholeNumber(part.substr(dash + 1), last) || first > last ||
            last > std::numeric_limits<std::int32_t>::max() || (!slots.empty() && first <= slots.back().last)) {
            return false;
        }
        slots.push_back({static_cast<std::int32_t>(first), static_cast<std::int32_t>(last)});
        if (comma == std::string_view::npos) return true;
        start = comma + 2;
    }
}

bool CountedSlots::take(const LineReader& lines, std::string_view key, std::string_view value) {
    if (key == "conformations counted") {
        if (!wholeNumber(value, nbConf)) {
            failInput(lines.name(), lines.lineNumber(), "the conformation count is not a whole number");
        }
        haveCount = true;
        return true;
    }
    if (key == "slots") {
        slotsLine = lines.lineNumber();
        if (!parseSlots(value, slots)) {
            failInput(lines.name(), lines.lineNumber(), "slots are not FIRST-LAST ranges, ascending: " + quoted(value));
        }
        return true;
    }
    return false;
}

void CountedSlots::checkFit(const LineReader& lines) const {
    if (!slotsFit(slots, nbConf)) failInput(lines.name(), slotsLine, "slots do not match the conformation count");
}

bool slotsFit(const std::vector<SlotRange>& slots, std::int64_t nbConf) {
    if (slots.empty()) return nbConf == 0;
    // For "3-3, 5-9", least is 1 + 2 = 3 and most is 1 + 5 = 6, so counts 3 to 6 fit.
    std::int64_t most = 0, least = 0;
    for (const SlotRange& r : slots) {
        most += std::int64_t{r.last} - r.first + 1;
        least += r.first == r.last ? 1 : 2;
    }
    return nbConf >= least && nbConf <= most;
}

}  // namespace ostrel
