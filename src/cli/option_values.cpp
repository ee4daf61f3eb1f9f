/*
 * Converts the text of command-line values to numbers and enumerators. Two ways of reading numbers
 * are in use: convertInt takes the leading digits and ignores what follows, while parseSlot and
 * isPlainDecimal accept a whole token or nothing. The numeric options here build on the strict
 * pair and add their own bounds; the named choices compare whole words. A bad value goes to fail
 * with exitUsage, which must not return, since the value is used right after the check.
 */
#include "cli/option_values.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/error.h"

namespace ostrel {

namespace {

// Digits with at most one decimal point among them, nothing else: no sign, no
// exponent, no blanks, no hexadecimal.
bool isPlainDecimal(std::string_view text) {
    // At least one digit is needed, so "" and "." are refused while "5." and ".5" pass. A second
    // point falls to the last branch, so "1.2.3" fails.
    bool digit = false, point = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

}  // namespace

ConvertedInt convertInt(const char* text) {
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = (*p++ == '-');
    ConvertedInt result;
    std::int64_t magnitude = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        magnitude = magnitude * 10 + (*p - '0');
        // One more than INT32_MAX is let through because it is the magnitude of INT32_MIN:
        // "-2147483648" is in range, and the test after the loop refuses the same digits without
        // the minus. Capping the magnitude here keeps the next multiplication within 64 bits
        // however long the text is.
        if (magnitude > std::int64_t{INT32_MAX} + 1) {
            result.inRange = false;
            magnitude = std::int64_t{INT32_MAX} + 1;
        }
    }
    result.value = negative ? -magnitude : magnitude;
    if (result.value > INT32_MAX || result.value < INT32_MIN) result.inRange = false;
    return result;
}

std::optional<std::int32_t> parseSlot(std::string_view text) {
    // Ten characters bound the value to 9999999999, well inside 64 bits. Leading zeros count
    // towards the length, so eleven characters are refused even when they mean 1.
    if (text.empty() || text.size() > 10) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    // The largest value accepted is 2147483646, so adding 1 to a result still fits in 32 bits.
    if (value > INT32_MAX - 1) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

void parseRange(const char* text, RunSettings& settings) {
    const std::string_view value(text);
    // Splits at the first dash and leaves the rest to parseSlot, which takes no sign or dash:
    // "5-10" gives 5 and 10, while "-5" and "1-2-3" fail. "7-7" is a range of one.
    const std::size_t dash = value.find('-');
    std::optional<std::int32_t> first, last;
    if (dash != std::string_view::npos) {
        first = parseSlot(value.substr(0, dash));
        last = parseSlot(value.substr(dash + 1));
    }
    if (!first || !last || *first > *last) {
        fail("Conformation range not valid: " + std::string(value) + " (expected FIRST-LAST, FIRST <= LAST)\n",
             exitUsage);
    }
    settings.firstConf = *first;
    settings.lastConf = *last;
}

void parseFormat(const char* text, RunSettings& settings) {
    const std::string_view value(text);
    if (value == "files") {
        settings.format = OutputFormat::files;
    } else if (value == "table") {
        settings.format = OutputFormat::table;
    } else if (value == "both") {
        settings.format = OutputFormat::both;
    } else {
        fail("Output format not valid: " + std::string(value) + " (files, table or both)\n", exitUsage);
    }
}

void parseCutoff(const char* text, RunSettings& settings) {
    // Text that is not a plain decimal becomes 0, which the test below refuses, so both cases
    // share one message. The finite test catches numbers too large for a float, which strtof turns
    // into infinity.
    const float value = isPlainDecimal(text) ? std::strtof(text, nullptr) : 0.0f;
    if (!std::isfinite(value) || !(value > 0.0f) || value > 100.0f) {
        fail("Contact distance not valid: " + std::string(text) + " (a number above 0 and at most 100)\n", exitUsage);
    }
    settings.cutoff = value;
}

std::int32_t parsePositive(const char* option, const char* text, const char* what) {
    const std::optional<std::int32_t> value = parseSlot(text);
    // parseSlot accepts 0, so the lower bound has to be checked here.
    if (!value || *value < 1) {
        fail(std::string(what) + " not valid: " + text + " (" + option + " takes a whole number, 1 or more)\n",
             exitUsage);
    }
    return *value;
}

std::int32_t parseCount(const char* text) {
    const std::optional<std::int32_t> value = parseSlot(text);
    if (!value) {
        fail("Allowed mismatches not valid: " + std::string(text) + " (a whole number, 0 or more)\n", exitUsage);
    }
    return *value;
}

double parseFraction(const char* text, const char* what, double most) {
    const double value = isPlainDecimal(text) ? std::strtod(text, nullptr) : 0.0;
    if (!std::isfinite(value) || !(value > 0.0) || (most > 0 && value > most)) {
        // The message gives the upper bound as 1 whatever most is, so a caller with another bound
        // needs another text.
        fail(std::string(what) + " not valid: " + text +
                 (most > 0 ? " (a number above 0 and at most 1)\n" : " (a number above 0)\n"),
             exitUsage);
    }
    return value;
}

void parseClusterMethod(const char* text, ClusterSettings& cluster) {
    const std::string_view value(text);
    // ClusterMethod::none has no spelling here, so "none" is refused like any unknown word.
    if (value == "fcc") {
        cluster.method = ClusterMethod::fcc;
    } else if (value == "rmsd") {
        cluster.method = ClusterMethod::rmsd;
    } else {
        fail("Clustering method not valid: " + std::string(value) + " (fcc or rmsd)\n", exitUsage);
    }
}

void parseRanking(const char* text, ClusterSettings& cluster) {
    const std::string_view value(text);
    if (value == "size") {
        cluster.rankBy = ClusterRanking::size;
    } else if (value == "energy") {
        cluster.rankBy = ClusterRanking::energy;
    } else if (value == "best") {
        cluster.rankBy = ClusterRanking::best;
    } else if (value == "score") {
        cluster.rankBy = ClusterRanking::score;
    } else {
        fail("Cluster ranking not valid: " + std::string(value) + " (size, energy, best or score)\n", exitUsage);
    }
}

void parseRepresentative(const char* text, ClusterSettings& cluster) {
    const std::string_view value(text);
    if (value == "centre") {
        cluster.representative = ClusterModel::centre;
    } else if (value == "best") {
        cluster.representative = ClusterModel::best;
    } else {
        fail("Cluster representative not valid: " + std::string(value) + " (centre or best)\n", exitUsage);
    }
}

}  // namespace ostrel
