#pragma once
// Whether printed decimals can tell two values apart.
#include <cmath>

namespace ostrel {

// No rounding boundary of printf's "%.Nf" (or to_chars' fixed N) with scale
// 10^N lies in [low, high]: both, and everything between, print alike.
inline bool printsAlike(double low, double high, double scale) {
    // Boundaries lie at (k + 1/2) / scale; the products are widened by far more
    // than their rounding.
    const double a = low * scale, b = high * scale;
    const double slack = 1e-9 * (std::fabs(a) + std::fabs(b) + 1);
    return std::floor(b + slack - 0.5) < std::ceil(a - slack - 0.5);
}

}  // namespace ostrel
