// tests/platform/random_test.cpp
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/numeric.h"
#include "platform/random.h"

// Pins the generator to one fixed sequence, shows that its state is kept per thread, and checks
// double-to-int conversion at the edges of the 32-bit range. The generator tests seed before
// comparing, except in the new thread, which must start at seed 1 by itself.
TEST(Random, FirstValuesFromSeedOneMatchTheReplayGenerator) {
    SRand(1);
    const int kExpected[] = {41, 18467, 6334, 26500, 19169};
    for (int v : kExpected) EXPECT_EQ(Rand(), v);
}

TEST(Random, EachThreadHasItsOwnStateStartingAtSeedOne) {
    SRand(12345);
    Rand();
    std::vector<int> other;
    std::thread t([&] {
        for (int i = 0; i < 3; ++i) other.push_back(Rand());
    });
    t.join();
    EXPECT_EQ(other, (std::vector<int>{41, 18467, 6334}));
    SRand(12345);
    int first = Rand();
    SRand(12345);
    EXPECT_EQ(Rand(), first);
}

TEST(DoubleToInt, TruncatesTowardZeroAndGivesIntMinOutOfRange) {
    struct Case {
        double d;
        int32_t expected;
    };
    // The fraction is dropped before the range counts: 2147483647.9 still fits, while 2147483648.0
    // gives INT32_MIN.
    const Case kCases[] = {
        {2.9, 2},
        {-2.9, -2},
        {0.0, 0},
        {2147483647.9, 2147483647},
        {-2147483648.9, INT32_MIN},
        {2147483648.0, INT32_MIN},
        {-2147483649.0, INT32_MIN},
        {1e300, INT32_MIN},
        {std::numeric_limits<double>::quiet_NaN(), INT32_MIN},
        {-std::numeric_limits<double>::infinity(), INT32_MIN},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.d);
        EXPECT_EQ(DoubleToInt(c.d), c.expected);
    }
}
