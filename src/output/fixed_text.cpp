#include "output/fixed_text.h"

#include <cmath>
#include <limits>

namespace ostrel {

// v times 10^precision is exact in a 64-bit significand (53 bits times at most
// the 10 of 10^4 / 2^4 = 625), so rounding it to an integer in the current mode, ties to
// even, is printf's rounding of v's exact value. Where long double has no such
// significand, only values of a float's 24 bits are taken (exact in double).
// Below 1e12, the scaled value stays below 2^63.
std::size_t fixedText(char* text, double v, int precision) {
    if (precision < 0 || precision > 4 || !(std::fabs(v) < 1e12)) return 0;
    if constexpr (std::numeric_limits<long double>::digits < 64) {
        if (static_cast<double>(static_cast<float>(v)) != v) return 0;
    }
    constexpr long double scale[] = {1.0L, 10.0L, 100.0L, 1000.0L, 10000.0L};
    const long double n = std::rint(static_cast<long double>(v) * scale[precision]);
    auto k = static_cast<unsigned long long>(std::fabs(n));
    char digits[32];
    char* p = digits + sizeof digits;
    for (int i = 0; i < precision; ++i, k /= 10) *--p = static_cast<char>('0' + k % 10);
    if (precision > 0) *--p = '.';
    do {
        *--p = static_cast<char>('0' + k % 10);
        k /= 10;
    } while (k != 0);
    if (std::signbit(v)) *--p = '-';
    const std::size_t length = static_cast<std::size_t>(digits + sizeof digits - p);
    for (std::size_t i = 0; i < length; ++i) text[i] = p[i];
    return length;
}

}  // namespace ostrel
