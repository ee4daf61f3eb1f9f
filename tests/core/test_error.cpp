/*
 * Checks how text is quoted for error messages and what the failure helpers throw. Quoting is
 * tested through a table of inputs and exact outputs, while each failure runs inside
 * test::errorOf, which hands back the Error for its message, status and usage flag to be examined.
 */
#include <gtest/gtest.h>

#include "core/error.h"
#include "test_util.h"

namespace ostrel {
namespace {

TEST(Quoted, EscapesCutsAndShowsNonPrintingBytes) {
    struct Case {
        std::string text;
        std::string shown;
    };
    // Quotes and backslashes are written as hex like the control bytes, so a shown \x always marks
    // an escape. The NUL case passes its length, 8, because a plain literal would end at the NUL.
    // Exactly 40 bytes stay whole; the 41st brings the dots.
    const Case cases[] = {
        {"", "\"\""},
        {"plain 1.5", "\"plain 1.5\""},
        {"say \"hi\"", "\"say \\x22hi\\x22\""},
        {"back\\slash", "\"back\\x5cslash\""},
        {"tab\there", "\"tab\\x09here\""},
        {std::string("nul\0byte", 8), "\"nul\\x00byte\""},
        {"\x7f\x80\xff", "\"\\x7f\\x80\\xff\""},
        {"\r\n", "\"\\x0d\\x0a\""},
        {std::string(40, 'a'), "\"" + std::string(40, 'a') + "\""},
        {std::string(41, 'a'), "\"" + std::string(40, 'a') + "...\""},
        // The cut counts input bytes, before escaping.
        {std::string(39, 'a') + "\x01" + "bc", "\"" + std::string(39, 'a') + "\\x01...\""},
    };
    for (const Case& c : cases) {
        // PrintToString keeps the trace readable for inputs with unprintable bytes without relying
        // on the function under test.
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(ostrel::quoted(c.text), c.shown);
    }
}

TEST(Failures, CarryTheMessageAndTheStatus) {
    Error e = test::errorOf([] { failInput("dock.txt", 12, "what went wrong"); });
    EXPECT_EQ(e.message, "dock.txt:12: what went wrong\n");
    EXPECT_EQ(e.status, exitFailure);
    // The error number is turned into the system's own text for it, so the expected wording is
    // that of the platform's C library.
    e = test::errorOf([] { failSystem("fopen", ENOENT); });
    EXPECT_EQ(e.message, "fopen: No such file or directory\n");
    // The message is passed on unchanged, with its own newline, and the last argument requests the
    // usage text.
    e = test::errorOf([] { fail("Option -o needs a value\n", exitUsage, true); });
    EXPECT_EQ(e.status, exitUsage);
    EXPECT_TRUE(e.showUsage);
}

}  // namespace
}  // namespace ostrel
