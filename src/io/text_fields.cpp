/*
 * Cuts text into fields and turns fields into numbers. The fields are views into the caller's text
 * and must not outlive it. The number parsers return false for a field that does not read, leaving
 * the message to the caller, which knows the file and line.
 */
#include "io/text_fields.h"

#include <array>
#include <charconv>
#include <cstring>
#include <system_error>

#include "io/decimal.h"

namespace ostrel {

namespace {

// The separators: blank, tab, and the other white space a line can hold.
constexpr std::array<bool, 256> blanks = [] {
    std::array<bool, 256> b{};
    for (const unsigned char c : {' ', '\t', '\r', '\v', '\f'}) b[c] = true;
    return b;
}();

// The cast keeps bytes above 127 from becoming negative indexes.
bool isBlank(char c) { return blanks[static_cast<unsigned char>(c)]; }

// The plain decimals of a docking file the fast way, exactly; anything else as from_chars reads it.
bool plainDecimal(std::string_view text, float& value) { return plainDecimalToFloat(text, value); }
bool plainDecimal(std::string_view text, double& value) { return plainDecimalToDouble(text, value); }

template <typename T>
bool parseDecimal(std::string_view text, T& value) {
    // from_chars takes no "+"; a "+-" stays refused.
    if (!text.empty() && text[0] == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text[0] == '-') return false;
    }
    // False here means only that the fast way does not apply; from_chars then decides.
    if (plainDecimal(text, value)) return true;
    const char* end = text.data() + text.size();
    // from_chars also reads "inf" and "nan", so a caller that needs a finite value must test for
    // it. Stopping before the end, as in "1.5x", is a refusal.
    const auto [stop, err] = std::from_chars(text.data(), end, value);
    return err == std::errc() && stop == end;
}

}  // namespace

int splitFields(std::string_view line, std::string_view* fields, int max) {
    int count = 0;
    std::size_t i = 0;
    for (;;) {
        while (i < line.size() && isBlank(line[i])) ++i;
        if (i == line.size()) return count;
        const std::size_t start = i;
        while (i < line.size() && !isBlank(line[i])) ++i;
        if (count < max) fields[count] = line.substr(start, i - start);
        ++count;
    }
}

long lineEnds(std::string_view text) {
    long n = 0;
    const char* const end = text.data() + text.size();
    // Stepping past each match starts the next search after it. An unended last line is not
    // counted: "a\nb" gives 1.
    for (const char* p = text.data();
         (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) != nullptr; ++p) {
        ++n;
    }
    return n;
}

std::vector<std::string_view> tabFields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) return fields;
        start = tab + 1;
    }
}

bool parseNumber(std::string_view text, float& value) { return parseDecimal(text, value); }
bool parseNumber(std::string_view text, double& value) { return parseDecimal(text, value); }

bool wholeNumber(std::string_view text, std::int64_t& value) {
    // Eighteen nines still fit in 64 bits, so the loop needs no overflow check. On a refusal,
    // value may hold the digits read so far.
    if (text.empty() || text.size() > 18) return false;
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

}  // namespace ostrel
