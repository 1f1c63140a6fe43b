// platform/pixel_access.h
// Pixels of the layouts the quad device draws, read as A8R8G8B8 and written from it
// without the general conversions, for its loops; the results are exactly those of
// LayoutToArgb and ArgbToLayout. Layouts outside the list go through the general
// conversions (eFastLayout::None).
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/pixel_layout.h"

enum class eFastLayout { None, A8R8G8B8, X8R8G8B8, A1R5G5B5, X1R5G5B5, R5G6B5 };

inline eFastLayout FastLayoutOf(const cPixelLayout& l) {
    if (l == LayoutA8R8G8B8()) return eFastLayout::A8R8G8B8;
    if (l == LayoutX8R8G8B8()) return eFastLayout::X8R8G8B8;
    if (l == LayoutA1R5G5B5()) return eFastLayout::A1R5G5B5;
    if (l == LayoutX1R5G5B5()) return eFastLayout::X1R5G5B5;
    if (l == LayoutR5G6B5()) return eFastLayout::R5G6B5;
    return eFastLayout::None;
}

constexpr bool Is16Bit(eFastLayout k) {
    return k == eFastLayout::A1R5G5B5 || k == eFastLayout::X1R5G5B5 || k == eFastLayout::R5G6B5;
}

// One 16-bit pixel widened to A8R8G8B8.
template <eFastLayout K>
inline uint32_t Widen16(uint32_t p) {
    const uint32_t b = p & 0x1F, b8 = b << 3 | b >> 2;
    if constexpr (K == eFastLayout::R5G6B5) {
        const uint32_t r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F;
        return 0xFF000000u | (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | b8;
    } else {
        const uint32_t r = (p >> 10) & 0x1F, g = (p >> 5) & 0x1F;
        const uint32_t a = K == eFastLayout::A1R5G5B5 ? ((p & 0x8000) ? 0xFF : 0) : 0xFF;
        return a << 24 | (r << 3 | r >> 2) << 16 | (g << 3 | g >> 2) << 8 | b8;
    }
}

// A8R8G8B8 narrowed to one 16-bit pixel.
template <eFastLayout K>
inline uint16_t Narrow16(uint32_t argb) {
    const uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    if constexpr (K == eFastLayout::R5G6B5)
        return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
    else
        return static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | b >> 3 |
                                     (K == eFastLayout::A1R5G5B5 && (argb >> 24) >= 128 ? 0x8000 : 0));
}

// Pixel x of a row as A8R8G8B8. K is not None.
template <eFastLayout K>
inline uint32_t ReadArgb(const uint8_t* row, int x) {
    if constexpr (K == eFastLayout::A8R8G8B8 || K == eFastLayout::X8R8G8B8) {
        uint32_t v;
        std::memcpy(&v, row + static_cast<size_t>(x) * 4, 4);
        return K == eFastLayout::A8R8G8B8 ? v : 0xFF000000u | (v & 0xFFFFFF);
    } else {
        uint16_t p;
        std::memcpy(&p, row + static_cast<size_t>(x) * 2, 2);
        return Widen16<K>(p);
    }
}

// The value of an A8R8G8B8 colour in the layout. K is not None.
template <eFastLayout K>
inline uint32_t ArgbToFast(uint32_t argb) {
    if constexpr (K == eFastLayout::A8R8G8B8)
        return argb;
    else if constexpr (K == eFastLayout::X8R8G8B8)
        return argb & 0xFFFFFF;
    else
        return Narrow16<K>(argb);
}

template <eFastLayout K>
inline void WriteArgb(uint8_t* row, int x, uint32_t argb) {
    if constexpr (Is16Bit(K)) {
        const uint16_t v = Narrow16<K>(argb);
        std::memcpy(row + static_cast<size_t>(x) * 2, &v, 2);
    } else {
        const uint32_t v = ArgbToFast<K>(argb);
        std::memcpy(row + static_cast<size_t>(x) * 4, &v, 4);
    }
}

// The same for pixel x of a row of picture p in any layout: the fast forms where K
// names one, the general conversions otherwise.
template <eFastLayout K>
inline uint32_t ReadRowArgb(const cPixelBuffer& p, const uint8_t* row, int x) {
    if constexpr (K == eFastLayout::None) {
        const int n = p.Layout().BytesPerPixel();
        return LayoutToArgb(p.Layout(), ReadPixelBytes(row + static_cast<size_t>(x) * n, n));
    } else {
        return ReadArgb<K>(row, x);
    }
}

template <eFastLayout K>
inline void WriteRowArgb(const cPixelBuffer& p, uint8_t* row, int x, uint32_t argb) {
    if constexpr (K == eFastLayout::None) {
        const int n = p.Layout().BytesPerPixel();
        WritePixelBytes(row + static_cast<size_t>(x) * n, n, ArgbToLayout(p.Layout(), argb));
    } else {
        WriteArgb<K>(row, x, argb);
    }
}
