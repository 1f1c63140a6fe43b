// shell/text_util.cpp
#include "shell/text_util.h"

#include <climits>
#include <cstdint>

#include "platform/text_encoding.h"

// Counts Shift-JIS characters and converts integers to padded text and back. The pair test here
// sets the step of MbsCharCount, and its check for an empty text keeps the read of the second byte
// within the terminator. DigitCount gives FormatPaddedInt its least width.
int IsMbsDoubleByte(const char* p) {
    if (!p || !p[0]) return 0;
    return IsSjisLeadByte(static_cast<unsigned char>(p[0])) &&
           IsSjisTrailByte(static_cast<unsigned char>(p[1]));
}

int MbsCharCount(const char* text) {
    if (!text) return 0;
    int n = 0;
    for (const char* p = text; *p;) {
        // Stepping over both bytes keeps a trail byte from being taken for a lead byte.
        if (IsMbsDoubleByte(p)) {
            ++n;
            p += 2;
        } else {
            if (*p != '\n') ++n;
            ++p;
        }
    }
    return n;
}

int DigitCount(int v) {
    // Widened before negating, as -INT_MIN overflows an int.
    int64_t m = v < 0 ? -static_cast<int64_t>(v) : v;
    int d = 1;
    while (m >= 10) {
        m /= 10;
        ++d;
    }
    return d;
}

void FormatPaddedInt(std::string& out, int v, int nWidth, int bZeroPad, int bPlus) {
    // No caller pads beyond a few digits; a runaway width is held to a sane size.
    constexpr int kMaxWidth = 64;
    int d = DigitCount(v);
    if (nWidth <= 0 || nWidth < d) nWidth = d;
    if (nWidth > kMaxWidth) nWidth = kMaxWidth;
    bool bNegative = v < 0;
    int64_t m = bNegative ? -static_cast<int64_t>(v) : v;  // INT_MIN has no int magnitude
    std::string digits(static_cast<size_t>(nWidth), '0');
    for (int i = nWidth - 1; i >= 0; --i) {
        digits[static_cast<size_t>(i)] = static_cast<char>('0' + m % 10);
        m /= 10;
    }
    if (!bZeroPad) {
        // The last digit is left out, so 0 in width 3 keeps one "0" after two blanks.
        for (size_t i = 0; i + 1 < digits.size() && digits[i] == '0'; ++i) digits[i] = ' ';
    }
    out.clear();
    // The sign comes on top of the width: -42 in width 5 gives "-   42", six characters.
    if (bNegative) out += '-';
    if (bPlus && v >= 0) out += '+';
    out += digits;
}

int32_t SaturatingAtoi(const char* text) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    const bool bNegative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    int64_t v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        // Holding v at 2147483648 after each digit keeps the next multiplication within 64 bits,
        // and still tells INT_MIN from -INT_MAX.
        if (v > static_cast<int64_t>(INT_MAX) + 1) v = static_cast<int64_t>(INT_MAX) + 1;
    }
    if (bNegative) return v > INT_MAX ? INT_MIN : static_cast<int32_t>(-v);
    return v > INT_MAX ? INT_MAX : static_cast<int32_t>(v);
}
