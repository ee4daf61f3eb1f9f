// The field cutting and number reading the docking, ZDOCK and table readers share.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/text_fields.h"

namespace ostrel {
namespace {

// The text holds three fields but f has room for two, so the count of 3 is how a caller learns of
// surplus fields without a larger array. The carriage return, vertical tab and form feed part
// fields just as blanks and tabs do.
TEST(TextFields, BlankSeparatedFieldsAreCountedPastTheRoomGiven) {
    std::string_view f[2];
    EXPECT_EQ(splitFields(" \t1  2.5\r\v3\f", f, 2), 3);
    EXPECT_EQ(f[0], "1");
    EXPECT_EQ(f[1], "2.5");
    EXPECT_EQ(splitFields(" \t ", f, 2), 0);
    EXPECT_EQ(splitFields("", f, 2), 0);
}

// Each tab ends a field, so three tabs give four fields, the last one empty, and an empty text
// still gives one empty field. A blank is part of a field here, unlike in splitFields.
TEST(TextFields, TabSeparatedFieldsKeepTheEmptyOnes) {
    const std::vector<std::string_view> want = {"a", "", "b", ""};
    EXPECT_EQ(tabFields("a\t\tb\t"), want);
    EXPECT_EQ(tabFields(""), std::vector<std::string_view>{""});
    EXPECT_EQ(tabFields("a b"), std::vector<std::string_view>{"a b"});
}

TEST(TextFields, NumbersAreWholeFields) {
    struct Case {
        const char* text;
        bool read;
        double value;
    };
    const Case cases[] = {{"1.5", true, 1.5}, {"+1.5", true, 1.5}, {"-0.25", true, -0.25}, {"1e3", true, 1000},
                          {"+-1", false, 0},  {"1.5x", false, 0},  {" 1", false, 0},       {"", false, 0},
                          {"0x10", false, 0}, {"+", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double d = 0;
        float f = 0;
        EXPECT_EQ(parseNumber(c.text, d), c.read);
        // The same texts go through the single precision reading, so both number types accept and
        // refuse alike.
        EXPECT_EQ(parseNumber(c.text, f), c.read);
        if (c.read) {
            EXPECT_EQ(d, c.value);
        }
    }
    float third = 0;
    ASSERT_TRUE(parseNumber("0.1", third));
    EXPECT_EQ(third, 0.1f);  // rounded once to single precision
}

TEST(TextFields, WholeNumbersAreDigitsAlone) {
    std::int64_t v = 0;
    EXPECT_TRUE(wholeNumber("0", v));
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(wholeNumber("999999999999999999", v));
    EXPECT_EQ(v, 999999999999999999);
    // The limit is eighteen digits: 999999999999999999 reads, while 1 followed by eighteen zeros
    // is refused although it would fit in 64 bits.
    for (const char* bad : {"", "-1", "+1", "1.0", "1 ", "1000000000000000000"}) {
        EXPECT_FALSE(wholeNumber(bad, v)) << bad;
    }
}

}  // namespace
}  // namespace ostrel
