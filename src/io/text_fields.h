#pragma once
// Fields of a text line and the numbers they hold, as the readers of the
// docking programs' files and of Ostrel's own tables cut them.
#include <cstdint>
#include <string_view>
#include <vector>

namespace ostrel {

// The blank-separated fields of line (blanks: space, tab, CR, VT, FF), the
// first max of them into fields; returns how many there are, counting past max.
int splitFields(std::string_view line, std::string_view* fields, int max);

// How many line ends ('\n') text holds.
long lineEnds(std::string_view text);

// The tab-separated fields of line, empty ones included: n tabs make n + 1 fields.
std::vector<std::string_view> tabFields(std::string_view line);

// The whole field as a decimal number, correctly rounded: an optional sign
// ("+-" is none), nothing around it.
bool parseNumber(std::string_view text, float& value);
bool parseNumber(std::string_view text, double& value);

// The whole field as digits, at most 18 of them (no sign): its value.
bool wholeNumber(std::string_view text, std::int64_t& value);

}  // namespace ostrel
