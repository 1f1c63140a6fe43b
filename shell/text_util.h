// shell/text_util.h
// Shift-JIS character counting and padded number text. A lead byte followed by a
// trail byte is one character; a lone lead byte at the end of a text is one byte.
#pragma once

#include <cstdint>
#include <string>

// 1 when p[0] is a lead byte and p[1] a trail byte.
int IsMbsDoubleByte(const char* p);
// Characters of the text: a double-byte pair counts 1, "\n" counts 0, any other byte 1.
int MbsCharCount(const char* text);
// Decimal digits of v without its sign, 1..10.
int DigitCount(int v);
// v in at least nWidth digits; leading zeros become blanks unless bZeroPad; the sign
// stands left of the padding; bPlus puts "+" before a value >= 0.
void FormatPaddedInt(std::string& out, int v, int nWidth, int bZeroPad, int bPlus);
// The decimal value of a text as atoi reads it (blanks, a sign, digits; 0 when none),
// held at INT_MIN or INT_MAX when it lies beyond.
int32_t SaturatingAtoi(const char* text);
