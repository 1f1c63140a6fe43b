// platform/text_encoding.h
// Text inside the program is Shift-JIS (code page 932) bytes, as in the data files.
// These convert at the edges only: file names, glyphs, window titles and boxes.
#pragma once

#include <string>
#include <string_view>

// Bytes that have no mapping become '?'; a lone lead byte at the end is dropped.
std::string Cp932ToUtf8(std::string_view sjis);
std::string Utf8ToCp932(std::string_view utf8);
// True when b can start a double-byte Shift-JIS character.
inline bool IsSjisLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
// True when b can be the second byte of a double-byte Shift-JIS character.
inline bool IsSjisTrailByte(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }
