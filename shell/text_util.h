// shell/text_util.h
// Shift-JIS character counting and padded number text. A lead byte followed by a
// trail byte is one character; a lone lead byte at the end of a text is one byte.
#pragma once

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
