#pragma once
// The values of the command-line options, read from their text; a value that
// does not read is a command-line error (status 2) naming it.
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/run_settings.h"

namespace ostrel {

struct ConvertedInt {
    std::int64_t value = 0;
    bool inRange = true;  // within the signed 32-bit range
};

// atoi's reading: leading white space, optional sign, digits up to the first
// other character; no digit reads as 0. Overflow is reported, not wrapped.
ConvertedInt convertInt(const char* text);

// A whole token of decimal digits below INT32_MAX, nothing else.
std::optional<std::int32_t> parseSlot(std::string_view text);

// "-range FIRST-LAST", "-format files|table|both", "-cutoff D" into the settings.
void parseRange(const char* text, RunSettings& settings);
void parseFormat(const char* text, RunSettings& settings);
void parseCutoff(const char* text, RunSettings& settings);

// A whole, plain number of at least 1, nothing else; what names it in the message.
std::int32_t parsePositive(const char* option, const char* text, const char* what);

// -allowedMismatches: a whole, plain number of at least 0, nothing else.
std::int32_t parseCount(const char* text);

// A plain decimal above 0 and at most most (no bound when most is 0), in double.
double parseFraction(const char* text, const char* what, double most);

// "-cluster fcc|rmsd", "-rankBy size|energy|best|score" and "-representative centre|best".
void parseClusterMethod(const char* text, ClusterSettings& cluster);
void parseRanking(const char* text, ClusterSettings& cluster);
void parseRepresentative(const char* text, ClusterSettings& cluster);

}  // namespace ostrel
