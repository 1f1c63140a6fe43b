// platform/pixel_layout.cpp
#include "platform/pixel_layout.h"

#include <algorithm>
#include <cstring>
#include <bit>

// Describes pixel formats by their bit count and channel masks, converts single pixels between
// them and A8R8G8B8, and manages the memory of a pixel buffer. The conversions try the common
// masks first and otherwise take each channel out by its mask, widening it to 8 bits or narrowing
// it from 8. An indexed pixel has no masks, so it converts to opaque black, and any colour
// converts to index 0.
cPixelLayout LayoutIndexed8() {
    return {8, 0, 0, 0, 0};
}
cPixelLayout LayoutR5G6B5() {
    return {16, 0xF800, 0x07E0, 0x001F, 0};
}
cPixelLayout LayoutX1R5G5B5() {
    return {16, 0x7C00, 0x03E0, 0x001F, 0};
}
cPixelLayout LayoutA1R5G5B5() {
    return {16, 0x7C00, 0x03E0, 0x001F, 0x8000};
}
cPixelLayout LayoutR8G8B8() {
    return {24, 0xFF0000, 0x00FF00, 0x0000FF, 0};
}
cPixelLayout LayoutX8R8G8B8() {
    return {32, 0xFF0000, 0x00FF00, 0x0000FF, 0};
}
cPixelLayout LayoutA8R8G8B8() {
    return {32, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000u};
}

// Repeats the value's bits from the top down until eight are filled, so zero stays 0 and the
// largest value becomes 255. The 5-bit value 22 gives 22 << 3 | 22 >> 2 = 176 | 5 = 181. The value
// must fit in the given number of bits; of a channel wider than eight, the top eight are kept.
uint32_t WidenChannel(uint32_t value, int bits) {
    if (bits <= 0) return 0;
    if (bits >= 8) return (value >> (bits - 8)) & 0xFF;
    uint32_t out = 0;
    int filled = 0;
    while (filled < 8) {
        int shift = 8 - filled - bits;
        out |= shift >= 0 ? value << shift : value >> -shift;
        filled += bits;
    }
    return out & 0xFF;
}

namespace {

uint32_t ExtractChannel(uint32_t pixel, uint32_t mask) {
    // An absent channel must return here: the shift found for a zero mask would be 32, which is
    // undefined for a 32-bit value.
    if (mask == 0) return 0;
    int shift = std::countr_zero(mask);
    // The count of set bits serves as the channel's width, so a mask has to be one unbroken group
    // of bits.
    int bits = std::popcount(mask);
    return WidenChannel((pixel & mask) >> shift, bits);
}

uint32_t PlaceChannel(uint32_t value8, uint32_t mask) {
    if (mask == 0) return 0;
    int shift = std::countr_zero(mask);
    int bits = std::popcount(mask);
    // Narrowing drops the low bits without rounding: in 5 bits, 255 becomes 31 and 7 becomes 0. A
    // wider channel gets zeros below, so 255 in 10 bits is 1020.
    uint32_t v = bits >= 8 ? value8 << (bits - 8) : value8 >> (8 - bits);
    return (v << shift) & mask;
}

}  // namespace

uint32_t LayoutToArgb(const cPixelLayout& layout, uint32_t pixel) {
    // The layouts every frame goes through, without the general mask walk.
    if (layout.dwRed == 0xFF0000 && layout.dwGreen == 0xFF00 && layout.dwBlue == 0xFF) {
        if (layout.dwAlpha == 0xFF000000u) return pixel;
        if (!layout.dwAlpha) return 0xFF000000u | (pixel & 0xFFFFFF);
    }
    if (layout.nBits == 16 && layout.dwBlue == 0x1F) {
        const uint32_t b = pixel & 0x1F, b8 = b << 3 | b >> 2;
        if (layout.dwRed == 0x7C00) {
            const uint32_t r = (pixel >> 10) & 0x1F, g = (pixel >> 5) & 0x1F;
            // Layouts without alpha read as fully opaque, whatever their unused bit holds.
            const uint32_t a = layout.dwAlpha ? ((pixel & 0x8000) ? 0xFF : 0) : 0xFF;
            return a << 24 | (r << 3 | r >> 2) << 16 | (g << 3 | g >> 2) << 8 | b8;
        }
        if (layout.dwRed == 0xF800) {
            const uint32_t r = (pixel >> 11) & 0x1F, g = (pixel >> 5) & 0x3F;
            return 0xFF000000u | (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | b8;
        }
    }
    uint32_t a = layout.dwAlpha ? ExtractChannel(pixel, layout.dwAlpha) : 0xFF;
    return a << 24 | ExtractChannel(pixel, layout.dwRed) << 16 | ExtractChannel(pixel, layout.dwGreen) << 8 |
           ExtractChannel(pixel, layout.dwBlue);
}

uint32_t ArgbToLayout(const cPixelLayout& layout, uint32_t argb) {
    if (layout.dwRed == 0xFF0000 && layout.dwGreen == 0xFF00 && layout.dwBlue == 0xFF) {
        if (layout.dwAlpha == 0xFF000000u) return argb;
        if (!layout.dwAlpha) return argb & 0xFFFFFF;
    }
    if (layout.nBits == 16 && layout.dwBlue == 0x1F) {
        // Undoes the widening in LayoutToArgb exactly: a 5-bit 22 widened to 181 comes back as 181
        // >> 3 = 22.
        const uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
        if (layout.dwRed == 0x7C00)
            return (r >> 3) << 10 | (g >> 3) << 5 | b >> 3 |
                   (layout.dwAlpha && (argb >> 24) >= 128 ? 0x8000 : 0);
        if (layout.dwRed == 0xF800) return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
    }
    uint32_t a = argb >> 24;
    uint32_t out = PlaceChannel((argb >> 16) & 0xFF, layout.dwRed) |
                   PlaceChannel((argb >> 8) & 0xFF, layout.dwGreen) |
                   PlaceChannel(argb & 0xFF, layout.dwBlue);
    if (layout.dwAlpha) {
        // A one-bit alpha is set from 128 upward, not only at 255.
        out |= std::popcount(layout.dwAlpha) == 1 ? (a >= 128 ? layout.dwAlpha : 0)
                                                  : PlaceChannel(a, layout.dwAlpha);
    }
    return out;
}

void cPixelBuffer::Allocate(int width, int height, const cPixelLayout& layout) {
    m_nWidth = std::max(width, 0);
    m_nHeight = std::max(height, 0);
    m_Layout = layout;
    // Rows are padded to a multiple of four bytes: five 2-byte pixels take 10 bytes and get a
    // pitch of 12.
    m_nPitch = (m_nWidth * layout.BytesPerPixel() + 3) & ~3;
    m_Bytes.assign(static_cast<size_t>(m_nPitch) * m_nHeight, 0);
}

void cPixelBuffer::Release() {
    m_nWidth = m_nHeight = m_nPitch = 0;
    // Swapping with an empty vector gives the memory back, where clear() would keep it reserved.
    std::vector<uint8_t>().swap(m_Bytes);
}

void cPixelBuffer::Fill(int x0, int y0, int x1, int y1, uint32_t value) {
    // The rectangle excludes x1 and y1 and is cut to the buffer, so callers may pass one that
    // reaches outside.
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, m_nWidth);
    y1 = std::min(y1, m_nHeight);
    if (x0 >= x1 || y0 >= y1) return;
    // The first row pixel by pixel, the others copied from it.
    const int n = m_Layout.BytesPerPixel();
    uint8_t* first = Row(y0) + static_cast<size_t>(x0) * n;
    const size_t bytes = static_cast<size_t>(x1 - x0) * n;
    if (n == 2) {
        const uint16_t v = static_cast<uint16_t>(value);
        for (size_t i = 0; i < bytes; i += 2) std::memcpy(first + i, &v, 2);
    } else if (n == 4) {
        for (size_t i = 0; i < bytes; i += 4) std::memcpy(first + i, &value, 4);
    } else {
        for (int x = x0; x < x1; ++x) Set(x, y0, value);
    }
    // Copies only the filled columns, leaving pixels beside the rectangle and the row padding as
    // they were.
    for (int y = y0 + 1; y < y1; ++y) std::memcpy(Row(y) + static_cast<size_t>(x0) * n, first, bytes);
}
