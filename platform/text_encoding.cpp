// platform/text_encoding.cpp
// Conversion through iconv's CP932, which knows the vendor characters (circled
// numbers, the NEC and IBM rows) that project texts use and plain SHIFT_JIS lacks.
#include "platform/text_encoding.h"

#include <iconv.h>

#include <cerrno>

namespace {

// Converts byte by byte on failure: an unmappable or broken sequence becomes '?' and
// the conversion goes on after it, so a bad byte never loses the rest of the text.
std::string Convert(const char* to, const char* from, std::string_view in, bool bFromSjis) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
    std::string out;
    out.reserve(in.size() * 2);
    const char* src = in.data();
    size_t left = in.size();
    char buffer[256];
    while (left > 0) {
        char* dst = buffer;
        size_t room = sizeof(buffer);
        size_t r = iconv(cd, const_cast<char**>(&src), &left, &dst, &room);
        out.append(buffer, dst - buffer);
        if (r != static_cast<size_t>(-1)) continue;
        if (errno == E2BIG) continue;
        if (errno == EINVAL && bFromSjis && left == 1) {  // a lone lead byte at the end
            left = 0;
            break;
        }
        // Skip one character: a double-byte pair when the input is Shift-JIS and the
        // first byte starts one, else one byte (a UTF-8 sequence is skipped whole).
        size_t skip = 1;
        unsigned char b = static_cast<unsigned char>(*src);
        if (bFromSjis) {
            if (IsSjisLeadByte(b) && left >= 2) skip = 2;
        } else {
            while (skip < left && (static_cast<unsigned char>(src[skip]) & 0xC0) == 0x80) ++skip;
        }
        out.push_back('?');
        src += skip;
        left -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return out;
}

// Plain ASCII reads the same in both encodings and needs no conversion.
bool IsAscii(std::string_view s) {
    for (char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view sjis) {
    if (IsAscii(sjis)) return std::string(sjis);
    return Convert("UTF-8", "CP932", sjis, true);
}

std::string Utf8ToCp932(std::string_view utf8) {
    if (IsAscii(utf8)) return std::string(utf8);
    return Convert("CP932", "UTF-8", utf8, false);
}
