// platform/numeric.h
// Conversions whose results replays depend on.
#pragma once

#include <cstdint>
#include <climits>

// Double to int32 as the original processor converts: truncation toward zero; NaN,
// infinities and values outside the int32 range give INT_MIN.
inline int32_t DoubleToInt(double d) {
    if (!(d > -2147483649.0 && d < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(d);
}
