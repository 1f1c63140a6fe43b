// tests/shell/text_util_test.cpp
#include <gtest/gtest.h>

#include <climits>

#include "shell/text_util.h"

TEST(MbsCharCount, PairsCountOnceAndLineBreaksNotAtAll) {
    EXPECT_EQ(MbsCharCount("\x91\x53\x8A\x70\nAB"), 4);  // 全角, a line break, AB
    EXPECT_EQ(MbsCharCount(""), 0);
    EXPECT_EQ(MbsCharCount("AB\x83"), 3);  // a lone lead byte at the end is one byte
    EXPECT_EQ(IsMbsDoubleByte("\x95\x5C"), 1);
    // The terminator must not be taken for a trail byte, or a caller stepping by pairs would run
    // past the end.
    EXPECT_EQ(IsMbsDoubleByte("\x95"), 0);
}

// The width covers the digits alone and the sign comes on top, so -5 at width 3 is four characters
// long. A negative width pads nothing.
TEST(FormatPaddedInt, PadsDigitsThenPlacesTheSign) {
    struct Case {
        int v, width, zero, plus;
        const char* expected;
    };
    const Case kCases[] = {
        {-5, 3, 0, 0, "-  5"},
        {-5, 3, 1, 0, "-005"},
        {12, 1, 0, 0, "12"},
        {7, 0, 0, 1, "+7"},
        {0, 3, 0, 0, "  0"},
        {7, 3, 0, 0, "  7"},
        {5, 2, 1, 0, "05"},
        {INT_MIN, 0, 0, 0, "-2147483648"},
        {INT_MAX, 12, 1, 1, "+002147483647"},
        {3, -4, 0, 0, "3"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.v);
        std::string out;
        FormatPaddedInt(out, c.v, c.width, c.zero, c.plus);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(DigitCount, CountsDigitsWithoutTheSign) {
    EXPECT_EQ(DigitCount(0), 1);
    EXPECT_EQ(DigitCount(-99), 2);
    // INT_MIN has no positive counterpart in int, so negating it before counting would overflow.
    EXPECT_EQ(DigitCount(INT_MIN), 10);
}
