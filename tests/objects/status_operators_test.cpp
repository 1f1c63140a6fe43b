// tests/objects/status_operators_test.cpp
#include "objects/status_operators.h"

#include <gtest/gtest.h>

#include <climits>

#include "content/condition_def.h"
#include "objects/object_search.h"

namespace {

TEST(StatusOperators, ComparisonsFollowTheirTable) {
    const struct {
        int32_t a, b;
        // In order: equal, not equal, at least, at most, greater, less, divisible, not divisible.
        // A divisor of 0 counts as divisible, and INT_MIN with -1 must be answered without the
        // plain remainder, which is undefined in C++.
        bool results[8];  // operators 0..7
    } cases[] = {
        {5, 5, {true, false, true, true, false, false, true, false}},
        {4, 5, {false, true, false, true, false, true, false, true}},
        {-6, 3, {false, true, false, true, false, true, true, false}},
        {-6, -3, {false, true, false, true, false, true, true, false}},
        {-7, 3, {false, true, false, true, false, true, false, true}},
        {7, 0, {false, true, true, false, true, false, true, false}},
        {INT_MIN, -1, {false, true, false, true, false, true, true, false}},
    };
    for (const auto& c : cases) {
        for (int op = 0; op < 8; ++op) {
            SCOPED_TRACE(std::to_string(c.a) + " op " + std::to_string(op) + " " + std::to_string(c.b));
            EXPECT_EQ(CompareByOperator(c.a, op, c.b), c.results[op]);
        }
        // An operator outside the table is false for every pair, whatever the values.
        EXPECT_FALSE(CompareByOperator(c.a, 8, c.b));
        EXPECT_FALSE(CompareByOperator(c.a, -1, c.b));
    }
    // The narrow members compare in their width: 300 is 44 as a byte.
    EXPECT_TRUE(CompareByOperatorByte(44, 300, 0));
    // The argument order differs: here the operator stands between the values, while the byte and
    // short forms take it last. At full width 44 and 300 are unequal.
    EXPECT_FALSE(CompareByOperator(44, 0, 300));
    // 65535 cut to 16 signed bits is -1.
    EXPECT_TRUE(CompareByOperatorShort(-1, 65535, 0));
}

TEST(StatusOperators, PercentRoundsHalfAwayFromZero) {
    const struct {
        // The result is a x b / 100: 50 x 15 gives 7.5 and so 8, its negative -8, while 10 x 14
        // gives 1.4 and so 1.
        int32_t a, b, result;
    } cases[] =
        {
            {50, 15, 8}, {50, -15, -8}, {-50, 15, -8},     {10, 14, 1},
            {10, 15, 2}, {10, -14, -1}, {0, 999999, 0},    {100, 999999, 999999},
            {33, 3, 1},  {150, 7, 11},  {65536, 65536, 0},  // the product wraps to 0 at 32 bits
        };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + "% of " + std::to_string(c.b));
        EXPECT_EQ(PercentOf(c.a, c.b), c.result);
    }
    EXPECT_EQ(PercentOfByte(300, 100), 44);  // 300 taken as a byte
    // 70000 - 65536 = 4464 remains as a short.
    EXPECT_EQ(PercentOfShort(70000, 100), 4464);
}

TEST(StatusOperators, AssignmentsClampAndSaturateTheirProducts) {
    const struct {
        // Operators 0 to 5 set, add, subtract, multiply, divide and take the remainder; 6 takes x
        // percent of v (7.5 becomes 8) and 7 leaves v alone. 999999 x 999999 exceeds 32 bits, yet
        // must end at the limit with the right sign. Division cuts toward zero, -7 / 2 = -3, and
        // dividing by 0 changes nothing.
        int32_t v, x, op, lo, hi, result;
    } cases[] = {
        {10, 3, 0, 0, 100, 3},
        {10, 3, 1, 0, 100, 13},
        {10, 30, 2, 0, 100, 0},
        {10, 3, 3, 0, 100, 30},
        {999999, 999999, 3, -999999, 999999, 999999},
        {-999999, 999999, 3, -999999, 999999, -999999},
        {-100000, -100000, 3, -999999, 999999, 999999},
        {10, 0, 3, -5, 5, 0},
        {-7, 2, 4, -99, 99, -3},
        {-7, 0, 4, -99, 99, -7},
        {-7, 2, 5, -99, 99, -1},
        {150, 0, 5, 0, 100, 100},  // unchanged by 0, then clamped
        {INT_MIN, -1, 4, INT_MIN, INT_MAX, INT_MIN},
        {15, 50, 6, -99, 99, 8},
        {15, 50, 7, -99, 99, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.v) + " op" + std::to_string(c.op) + " " + std::to_string(c.x));
        // The operator writes through the pointer, so it works on a copy of the constant row.
        int32_t v = c.v;
        ApplyOperatorInt(&v, c.x, c.op, c.lo, c.hi);
        EXPECT_EQ(v, c.result);
    }
    // A byte operand is truncated first; the result stays in the range and the width.
    int8_t b = 20;
    ApplyOperatorByte(&b, 20, 3, -20, 20);
    EXPECT_EQ(b, 20);
    b = 10;
    // Cutting comes before limiting: 300 becomes 44, which lies within 0 to 99. The other order
    // would give 99.
    ApplyOperatorByte(&b, 300, 0, 0, 99);
    EXPECT_EQ(b, 44);
    int16_t s = 100;
    // The operand becomes 4464, and 100 + 4464 is limited to 200.
    ApplyOperatorShort(&s, 70000, 1, 0, 200);
    EXPECT_EQ(s, 200);
    int8_t c = -30;
    EXPECT_EQ(ClampByte(&c, -20, 20), -20);
}

// The second argument is the base and matters only when m_bPercent is set; without it 50 is
// compared with the plain 50.
TEST(StatusOperators, StatusComparisonsTakeAPercentOfTheBase) {
    cConditionDef cond;
    cond.m_nValue = 50;
    cond.m_byCompare = 3;  // at most
    EXPECT_TRUE(CompareStatusInt(50, 40, cond, 0, 999999));
    cond.m_bPercent = 1;  // 50 % of 40 = 20
    EXPECT_FALSE(CompareStatusInt(50, 40, cond, 0, 999999));
    EXPECT_TRUE(CompareStatusInt(20, 40, cond, 0, 999999));
    EXPECT_TRUE(CompareStatusInt(5, 40, cond, 0, 5));  // clamped to 5
    cond.m_bPercent = 0;
    // With compare 0 for equality, the byte form cuts 300 to 44 and matches; the int form does not
    // cut it, even with the same byte-sized range.
    cond.m_nValue = 300;
    cond.m_byCompare = 0;
    EXPECT_TRUE(CompareStatusByte(44, 0, cond, -128, 127));
    EXPECT_FALSE(CompareStatusInt(44, 0, cond, -128, 127));
}

}  // namespace
