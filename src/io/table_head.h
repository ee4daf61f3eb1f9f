#pragma once
// The head of a table Ostrel wrote, as the merges read it back.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "io/file_io.h"
#include "values/slot_values.h"

namespace ostrel {

// Hands each "# KEY: VALUE" line that opens the table to take(key, value) and
// returns the line after them, the header; a table that ends before it, or a
// "# " line without ": ", is an error naming the file and line.
template <typename Take>
std::string_view readTableHead(LineReader& lines, Take&& take) {
    std::string_view line;
    for (;;) {
        if (!lines.next(line)) failInput(lines.name(), lines.lineNumber(), "the table ends before its header line");
        if (line.substr(0, 2) != "# ") return line;
        const std::size_t colon = line.find(": ");
        if (colon == std::string_view::npos) {
            failInput(lines.name(), lines.lineNumber(), "comment line without \": \": " + quoted(line));
        }
        take(line.substr(2, colon - 2), line.substr(colon + 2));
    }
}

// A "# slots:" value: "none", or ranges "FIRST-LAST" joined by ", ", ascending
// and apart; false for anything else.
bool parseSlots(std::string_view value, std::vector<SlotRange>& slots);

// N conformations fit the ranges: at most one per slot, and both ends of each
// range are counted ones.
bool slotsFit(const std::vector<SlotRange>& slots, std::int64_t nbConf);

// The two keys every table of counts opens with: "conformations counted" and
// "slots", read the same way by both merges.
struct CountedSlots {
    std::int64_t nbConf = 0;
    std::vector<SlotRange> slots;
    bool haveCount = false;
    long slotsLine = 0;  // 0: no slots line

    // Takes the key when it is one of the two (false for any other); a value
    // that does not read is an error naming the file and line.
    bool take(const LineReader& lines, std::string_view key, std::string_view value);
    bool complete() const { return haveCount && slotsLine != 0; }
    // Once the head is read: the slots fit the count, else an error naming the slots line.
    void checkFit(const LineReader& lines) const;
    std::int32_t firstConf() const { return slots.empty() ? -1 : slots.front().first; }
    std::int32_t lastConf() const { return slots.empty() ? -1 : slots.back().last; }
};

}  // namespace ostrel
