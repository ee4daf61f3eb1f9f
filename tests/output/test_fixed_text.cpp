// The short fixed-point text against printf's, every precision it takes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "output/fixed_text.h"

namespace ostrel {
namespace {

// Random values over many scales, halves of each last place held exactly (ties
// to even), their neighbours, carries into the units, signed zeros, and the
// edge of what it takes.
TEST(FixedText, IsPrintfsTextOrNothing) {
    std::vector<double> values = {0.0,  -0.0,   0.5,      1.5,        2.5,         0.125, 0.0625, 1.0625, 0.03125,
                                  9.95, 0.995,  99.9995,  1e9,        999999999.9, 1e-300, -1e-300, 5e-7,  0.4999999999999999,
                                  1e15, -1e20,  std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
    for (int k = 1; k <= 12; ++k) {
        const double tie = std::ldexp(1.0, -k);  // 0.5, 0.25, ...: exact halves of some last place
        values.push_back(tie), values.push_back(3 * tie), values.push_back(1 + tie), values.push_back(100 + 3 * tie);
    }
    std::mt19937 random(5);
    std::uniform_real_distribution<double> spread(0.0, 1.0);
    for (int i = 0; i < 20000; ++i) values.push_back(std::ldexp(spread(random), static_cast<int>(random() % 40) - 10));
    for (int i = 0; i < 5000; ++i) values.push_back(static_cast<double>(random() % 2000001) / 2000.0);
    const std::size_t base = values.size();
    for (std::size_t i = 0; i < base; ++i) {
        values.push_back(-values[i]);
        values.push_back(std::nextafter(values[i], 0.0)), values.push_back(std::nextafter(values[i], 2e9));
    }
    for (const double v : values) {
        for (int p = 0; p <= 6; ++p) {
            char text[shortFixedRoom];
            const char* end = shortFixed(text, v, p);
            if (!(std::fabs(v) < 1e9)) {
                EXPECT_EQ(end, nullptr) << v;
                continue;
            }
            ASSERT_NE(end, nullptr) << v;
            char want[400];
            std::snprintf(want, sizeof want, "%.*f", p, v);
            ASSERT_EQ(std::string(static_cast<const char*>(text), end), std::string(want)) << v << " " << p;
        }
    }
    char text[shortFixedRoom];
    EXPECT_EQ(shortFixed(text, 1.0, 7), nullptr);
    EXPECT_EQ(shortFixed(text, 1.0, -1), nullptr);
}

}  // namespace
}  // namespace ostrel
