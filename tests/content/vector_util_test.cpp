// tests/content/vector_util_test.cpp
#include "content/vector_util.h"

#include <gtest/gtest.h>

// Checks that RemoveValue edits the vector in place and returns whether it removed anything, and
// that the fills keep the size.
TEST(RemoveValue, RemovesEveryCopyAndKeepsTheOrder) {
    // The adjacent 5s catch a loop that skips the element sliding into an erased slot.
    std::vector<uint32_t> v{5, 7, 5, 5, 9};
    EXPECT_TRUE(RemoveValue(v, 5u));
    EXPECT_EQ(v, (std::vector<uint32_t>{7, 9}));
    EXPECT_FALSE(RemoveValue(v, 3u));
    EXPECT_EQ(v, (std::vector<uint32_t>{7, 9}));
}

TEST(RemoveValue, ServesVectorsOfPointers) {
    int a = 0, b = 0;
    std::vector<int*> v{&a, &b, &a};
    EXPECT_TRUE(RemoveValue(v, &a));
    EXPECT_EQ(v, (std::vector<int*>{&b}));
}

TEST(FillVector, SetsEveryElement) {
    std::vector<int32_t> n(3, 1);
    FillVectorInts(n, -7);
    EXPECT_EQ(n, (std::vector<int32_t>{-7, -7, -7}));
    // Both bytes start as zero, so one left unfilled would show.
    std::vector<uint8_t> b(2);
    FillVectorBytes(b, 0xFF);
    EXPECT_EQ(b, (std::vector<uint8_t>{0xFF, 0xFF}));
}
