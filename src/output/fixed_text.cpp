#include "output/fixed_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace ostrel {

// The exact product of |v| by 10^precision (r plus its rounding error e, which
// fma gives exactly) rounded half to even, as printf rounds the exact binary
// value. r lies below 2^53, so its floor n and r - n - 0.5 are exact, and
// compared with -e they decide the rounding without a rounding of their own.
char* shortFixed(char* to, double v, int precision) {
    constexpr double scales[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
    const double a = std::fabs(v);
    if (!(a < 1e9) || precision < 0 || precision > 6) return nullptr;  // NaN and infinities too
    const double scale = scales[precision];
    const double r = a * scale;
    const double e = std::fma(a, scale, -r);
    double n = std::floor(r);
    const double d = (r - n) - 0.5;
    if (d > -e || (d == -e && std::fmod(n, 2.0) != 0)) n += 1;
    const std::uint64_t k = static_cast<std::uint64_t>(n);
    const std::uint64_t unit = static_cast<std::uint64_t>(scale);
    char* at = to;
    if (std::signbit(v)) *at++ = '-';
    at = std::to_chars(at, to + shortFixedRoom, k / unit).ptr;
    if (precision == 0) return at;
    *at++ = '.';
    std::uint64_t fraction = k % unit;
    for (int i = precision - 1; i >= 0; --i) {
        at[i] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    return at + precision;
}

}  // namespace ostrel
