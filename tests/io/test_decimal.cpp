// The fast reading of plain decimals against the general readers it stands in for.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "io/decimal.h"

namespace ostrel {
namespace {

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// What the fast way reads, it reads as from_chars (float) and strtod (double) do.
void expectAsTheGeneralReaders(const std::string& text) {
    float f = 0;
    if (plainDecimalToFloat(text, f)) {
        float g = 0;
        const auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), g);
        ASSERT_TRUE(err == std::errc() && end == text.data() + text.size()) << text;
        ASSERT_TRUE(sameBits(f, g)) << text << ": " << f << " against " << g;
    }
    double d = 0;
    if (plainDecimalToDouble(text, d)) {
        ASSERT_TRUE(sameBits(d, std::strtod(text.c_str(), nullptr))) << text;
    }
}

TEST(Decimal, RandomDecimalsReadAsTheGeneralReaders) {
    std::mt19937_64 random(11);
    for (int i = 0; i < 200000; ++i) {
        const int digits = 1 + static_cast<int>(random() % 15);
        const int fraction = static_cast<int>(random() % static_cast<std::uint64_t>(digits));
        std::string text = (random() % 2 == 0) ? "-" : "";
        std::string number;
        for (int k = 0; k < digits; ++k) number += static_cast<char>('0' + random() % 10);
        text += number.substr(0, static_cast<std::size_t>(digits - fraction));
        if (fraction > 0) text += "." + number.substr(static_cast<std::size_t>(digits - fraction));
        expectAsTheGeneralReaders(text);
    }
}

// Near the midpoints between floats the double nearest the number can round
// the wrong way: such numbers are left to from_chars, or read right.
TEST(Decimal, MidpointsOfFloatsAreLeftOrReadRight) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> any(1e-3f, 1e7f);
    for (int i = 0; i < 20000; ++i) {
        const float f = any(random);
        const double mid = (static_cast<double>(f) + static_cast<double>(std::nextafter(f, 1e30f))) / 2;
        for (const int places : {3, 6, 9, 12}) {
            char text[64];
            std::snprintf(text, sizeof text, "%.*f", places, mid);
            expectAsTheGeneralReaders(text);
        }
    }
    float f = 0;
    EXPECT_FALSE(plainDecimalToFloat("16777217", f));  // 2^24 + 1, exactly between two floats
    EXPECT_TRUE(plainDecimalToFloat("16777218", f));
    EXPECT_EQ(f, 16777218.0f);
}

TEST(Decimal, OtherFormsAreLeftToTheGeneralReaders) {
    double d = 0;
    float f = 0;
    for (const char* text : {"", "-", ".", ".5", "-.5", "+1", "1e5", "1.5e3", "nan", "inf", "0x10", "1.2.3", "1 ", " 1",
                             "1234567890123456", "0.1234567890123456", "1,5"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(plainDecimalToDouble(text, d));
        EXPECT_FALSE(plainDecimalToFloat(text, f));
    }
    // Signed zeros and whole numbers keep their sign; a trailing point is a fraction of no digits.
    ASSERT_TRUE(plainDecimalToFloat("-0.000", f));
    EXPECT_TRUE(std::signbit(f) && f == 0.0f);
    ASSERT_TRUE(plainDecimalToDouble("-12.", d));
    EXPECT_EQ(d, -12.0);
    // Fifteen digits at most: from 10^-14 to under 10^15, far inside the normal floats.
    ASSERT_TRUE(plainDecimalToFloat("0.00000000000001", f));
    EXPECT_EQ(f, 1e-14f);
    ASSERT_TRUE(plainDecimalToFloat("999999999999999", f));
    EXPECT_EQ(f, 999999999999999.0f);
}

}  // namespace
}  // namespace ostrel
