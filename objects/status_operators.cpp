// objects/status_operators.cpp
#include "objects/status_operators.h"

#include "content/condition_def.h"
#include "objects/expression.h"
#include "objects/object_search.h"
#include "platform/numeric.h"

// Both sides are cut to a signed byte first, so 200 compares as -56.
bool CompareByOperatorByte(int32_t a, int32_t b, int32_t op) {
    return CompareByOperator(static_cast<int8_t>(a), op, static_cast<int8_t>(b));
}

bool CompareByOperatorShort(int32_t a, int32_t b, int32_t op) {
    return CompareByOperator(static_cast<int16_t>(a), op, static_cast<int16_t>(b));
}

namespace {

// Only a percentage is clamped; a plain constant is compared as stored. With value 50, base 300
// and limits 0..100, the result 150 becomes 100.
int32_t StatusRight(int32_t base, const cConditionDef& cond, int32_t lo, int32_t hi) {
    int32_t right = cond.m_nValue;
    if (cond.m_bPercent) {
        right = PercentOf(right, base);
        ClampValue(&right, lo, hi);
    }
    return right;
}

// The assignment on int values; the narrow members read and write around it.
int32_t Assign(int32_t v, int32_t x, int32_t op, int32_t lo, int32_t hi) {
    switch (op) {
        case 0:
            v = x;
            break;
        case 1:
            v = static_cast<int32_t>(static_cast<uint32_t>(v) + static_cast<uint32_t>(x));
            break;
        case 2:
            v = static_cast<int32_t>(static_cast<uint32_t>(v) - static_cast<uint32_t>(x));
            break;
        case 3: {
            // Multiplied unsigned because signed overflow is undefined. 100000 * 30000 wraps to
            // -1294967296, and two factors of the same sign cannot give a negative product, so the
            // result becomes hi.
            const int32_t r = static_cast<int32_t>(static_cast<uint32_t>(v) * static_cast<uint32_t>(x));
            // An overflow shows as a product of the wrong sign (0 counts as positive).
            if ((v >= 0) == (x >= 0))
                v = r < 0 ? hi : r;
            else
                v = r > 0 ? lo : r;
            break;
        }
        case 4:
            // At 64 bits the most negative value divided by -1 wraps instead of trapping.
            if (x != 0) v = static_cast<int32_t>(static_cast<int64_t>(v) / x);
            break;
        case 5:
            if (x != 0) v = static_cast<int32_t>(static_cast<int64_t>(v) % x);
            break;
        case 6:
            // The operand is the percentage and the old value the base: 150 applied to 80 gives
            // 120.
            v = PercentOf(x, v);
            break;
        default:
            break;
    }
    // Reached by every operator, so even a division by 0 or an unknown operator pulls an
    // out-of-range value back inside the limits.
    return ClampValue(&v, lo, hi);
}

}  // namespace

bool CompareStatusInt(int32_t value, int32_t base, const cConditionDef& cond, int32_t lo, int32_t hi) {
    return CompareByOperator(value, cond.m_byCompare, StatusRight(base, cond, lo, hi));
}

// The right side is clamped at int width first and cut to a byte afterwards, inside the
// comparison.
bool CompareStatusByte(int32_t value, int32_t base, const cConditionDef& cond, int32_t lo, int32_t hi) {
    return CompareByOperatorByte(value, StatusRight(base, cond, lo, hi), cond.m_byCompare);
}

bool CompareStatusShort(int32_t value, int32_t base, const cConditionDef& cond, int32_t lo, int32_t hi) {
    return CompareByOperatorShort(value, StatusRight(base, cond, lo, hi), cond.m_byCompare);
}

void ApplyOperatorInt(int32_t* p, int32_t x, int32_t op, int32_t lo, int32_t hi) {
    *p = Assign(*p, x, op, lo, hi);
}

// The operand is narrowed before the arithmetic and the result after the clamp: 100 + 200 is
// computed as 100 - 56 = 44. The limits must fit a signed byte, or the final cast could change the
// clamped result.
void ApplyOperatorByte(int8_t* p, int32_t x, int32_t op, int32_t lo, int32_t hi) {
    *p = static_cast<int8_t>(Assign(*p, static_cast<int8_t>(x), op, lo, hi));
}

void ApplyOperatorShort(int16_t* p, int32_t x, int32_t op, int32_t lo, int32_t hi) {
    *p = static_cast<int16_t>(Assign(*p, static_cast<int16_t>(x), op, lo, hi));
}

// The half is added with the sign of the product: 15 percent of 50 is 7.5 and gives 8, -15 percent
// gives -8. With a base of 999999, percentages above 2147 already wrap the product.
int32_t PercentOf(int32_t a, int32_t b) {
    const int32_t product = static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
    const double d = product * 0.01;
    return DoubleToInt(d >= 0 ? d + 0.5 : d - 0.5);
}

// Only the percentage is narrowed; the base is used at full int width.
int32_t PercentOfByte(int32_t a, int32_t b) {
    return PercentOf(static_cast<int8_t>(a), b);
}

int32_t PercentOfShort(int32_t a, int32_t b) {
    return PercentOf(static_cast<int16_t>(a), b);
}

int32_t ClampByte(int8_t* p, int32_t lo, int32_t hi) {
    if (*p < lo) *p = static_cast<int8_t>(lo);
    if (*p > hi) *p = static_cast<int8_t>(hi);
    return *p;
}
