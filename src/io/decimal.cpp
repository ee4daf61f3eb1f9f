#include "io/decimal.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace ostrel {

namespace {

// 10^0 .. 10^22, each exact in double.
constexpr double powersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The digits as a whole number m and the count of fraction digits, so that
// the number is m / 10^fraction; false for another form or more than 15 digits
// (m < 2^53 and fraction <= 22 then hold).
bool split(std::string_view text, bool& negative, std::uint64_t& m, int& fraction) {
    const char* p = text.data();
    const char* const end = p + text.size();
    negative = p != end && *p == '-';
    if (negative) ++p;
    const char* const start = p;
    const char* dot = nullptr;
    std::uint64_t v = 0;  // wraps harmlessly past 15 digits, which are refused
    int digits = 0;
    for (; p != end; ++p) {
        const unsigned d = static_cast<unsigned>(static_cast<unsigned char>(*p)) - static_cast<unsigned>('0');
        if (d <= 9) {
            v = v * 10 + d;
            ++digits;
        } else if (*p == '.' && dot == nullptr) {
            dot = p;
        } else {
            return false;
        }
    }
    // Up to 15 digits m stays below 10^15 < 2^53; ".5" and the like go to the general readers.
    if (digits == 0 || digits > 15 || dot == start) return false;
    m = v;
    fraction = dot == nullptr ? 0 : static_cast<int>(end - dot - 1);
    return true;
}

}  // namespace

bool plainDecimalToDouble(std::string_view text, double& value) {
    bool negative = false;
    std::uint64_t m = 0;
    int fraction = 0;
    if (!split(text, negative, m, fraction)) return false;
    // m and 10^fraction are exact doubles, so the one division rounds once: to
    // the double nearest m / 10^fraction.
    const double v = static_cast<double>(m) / powersOfTen[fraction];
    value = negative ? -v : v;
    return true;
}

bool plainDecimalToFloat(std::string_view text, float& value) {
    double d = 0;
    if (!plainDecimalToDouble(text, d)) return false;
    const double magnitude = std::fabs(d);
    // Subnormal and overflowing floats are left to the general reader.
    if (magnitude != 0 && !(magnitude >= static_cast<double>(std::numeric_limits<float>::min()) &&
                            magnitude <= static_cast<double>(std::numeric_limits<float>::max()))) {
        return false;
    }
    // d is the double nearest the number x. Rounding d to float gives the float
    // nearest x unless d is a midpoint of two floats: a midpoint strictly
    // between x and d would be a double nearer x than d, and x itself on a
    // midpoint would make d that midpoint. So only that case is left over.
    // Within the range of normal floats a midpoint is a double whose 29
    // mantissa bits below a float's are 1 followed by zeros.
    if ((std::bit_cast<std::uint64_t>(d) & 0x1FFFFFFFu) == 0x10000000u) return false;
    value = static_cast<float>(d);
    return true;
}

}  // namespace ostrel
