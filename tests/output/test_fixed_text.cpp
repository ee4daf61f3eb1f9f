// fixedText against printf itself: random floats and doubles, exact ties,
// negative values that round to zero, and the values it leaves to printf.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "output/fixed_text.h"

namespace ostrel {
namespace {

std::string printed(double v, int precision) {
    char text[512];
    std::snprintf(text, sizeof text, "%.*f", precision, v);
    return text;
}

// fixedText's text, or printf's where it leaves v to printf.
std::string fast(double v, int precision) {
    char text[32];
    const std::size_t n = fixedText(text, v, precision);
    return n == 0 ? printed(v, precision) : std::string(text, n);
}

TEST(FixedText, PrintsWhatPrintfPrints) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> wide(-1e4, 1e4);
    std::uniform_int_distribution<int> steps(-4000000, 4000000);
    for (int precision = 0; precision <= 4; ++precision) {
        SCOPED_TRACE(precision);
        for (int i = 0; i < 20000; ++i) {
            const double d = wide(random);
            const double f = static_cast<double>(static_cast<float>(d));
            // Halves, eighths and sixteenths of a last printed digit: exact ties among them.
            const double tie = steps(random) / 16.0 / std::pow(10.0, precision);
            const double tieFloat = static_cast<double>(static_cast<float>(steps(random) / 128.0));
            for (const double v : {d, f, tie, tieFloat, -d * 1e-6, d * 1e7}) {
                ASSERT_EQ(fast(v, precision), printed(v, precision)) << v;
            }
        }
        for (const double v :
             {0.0, -0.0, 0.0625, -0.0625, 0.125, 2.5, 3.5, -2.5, 0.0005, 0.00049999, -0.0004, 999999999999.0,
              -999999999999.9, 1e12, 1e300, -1e-300, 5e-324, std::numeric_limits<double>::infinity(), std::nan("")}) {
            EXPECT_EQ(fast(v, precision), printed(v, precision)) << v;
        }
    }
    char text[32];
    EXPECT_EQ(fixedText(text, 1.5, 5), 0u);
    EXPECT_EQ(fixedText(text, 1e12, 2), 0u);
    EXPECT_EQ(fixedText(text, std::nan(""), 2), 0u);
}

}  // namespace
}  // namespace ostrel
