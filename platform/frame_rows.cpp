// platform/frame_rows.cpp
#include "platform/frame_rows.h"

#include <cstring>

namespace {

enum class eFrameLayout { Other, Rgb32, R5G6B5, X1R5G5B5, Indexed8 };

eFrameLayout FrameLayoutOf(const cPixelLayout& l) {
    if (l.IsIndexed()) return eFrameLayout::Indexed8;
    if (l.nBits == 32 && l.dwRed == 0xFF0000 && l.dwGreen == 0xFF00 && l.dwBlue == 0xFF)
        return eFrameLayout::Rgb32;
    if (l.nBits == 16 && l.dwRed == 0xF800 && l.dwGreen == 0x07E0 && l.dwBlue == 0x1F)
        return eFrameLayout::R5G6B5;
    if (l.nBits == 16 && l.dwRed == 0x7C00 && l.dwGreen == 0x03E0 && l.dwBlue == 0x1F)
        return eFrameLayout::X1R5G5B5;
    return eFrameLayout::Other;
}

// The conversion loops are also built for AVX2, chosen when the program loads; not
// under ThreadSanitizer, whose run-time is not ready when the choice is made.
#if defined(__SANITIZE_THREAD__)
#define FRAME_ROWS_CLONES
#else
#define FRAME_ROWS_CLONES __attribute__((target_clones("avx2", "default")))
#endif

// The 16-bit layouts widened as LayoutToArgb widens them: each channel's top bits
// repeated below it, v << 3 | v >> 2 of a 5-bit v being (v * 33) >> 2 and v << 2 |
// v >> 4 of a 6-bit one (v * 65) >> 4.
inline uint32_t Rgb565(uint32_t p) {
    const uint32_t r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
    return ((r * 33) >> 2) << 16 | ((g * 65) >> 4) << 8 | ((b * 33) >> 2);
}
inline uint32_t Rgb555(uint32_t p) {
    const uint32_t r = (p >> 10) & 0x1F, g = (p >> 5) & 0x1F, b = p & 0x1F;
    return ((r * 33) >> 2) << 16 | ((g * 33) >> 2) << 8 | ((b * 33) >> 2);
}

// Plain loops the compiler turns into vector code (a frame is hundreds of thousands
// of pixels each time).
template <uint32_t (*Widen)(uint32_t)>
FRAME_ROWS_CLONES __attribute__((optimize("tree-vectorize"))) void Convert16(const uint8_t* row, int w,
                                                                             uint32_t* __restrict out) {
    for (int x = 0; x < w; ++x) {
        uint16_t v;
        std::memcpy(&v, row + static_cast<size_t>(x) * 2, 2);
        out[x] = Widen(v);
    }
}

FRAME_ROWS_CLONES __attribute__((optimize("tree-vectorize"))) void Convert32(const uint8_t* row, int w,
                                                                             uint32_t* __restrict out) {
    for (int x = 0; x < w; ++x) {
        uint32_t v;
        std::memcpy(&v, row + static_cast<size_t>(x) * 4, 4);
        out[x] = v & 0xFFFFFF;
    }
}

FRAME_ROWS_CLONES __attribute__((optimize("tree-vectorize"))) void Convert8(const uint8_t* row, int w,
                                                                            const uint32_t* colours,
                                                                            uint32_t* __restrict out) {
    for (int x = 0; x < w; ++x) out[x] = colours[row[x]];
}

}  // namespace

void ConvertFrameRows(const cPixelBuffer& picture, const PALETTEENTRY* palette, uint32_t* out) {
    const int w = picture.Width(), h = picture.Height();
    const cPixelLayout& layout = picture.Layout();
    const eFrameLayout kind = FrameLayoutOf(layout);
    uint32_t colours[256] = {};
    if (kind == eFrameLayout::Indexed8 && palette) {
        for (int i = 0; i < 256; ++i)
            colours[i] =
                uint32_t{palette[i].peRed} << 16 | uint32_t{palette[i].peGreen} << 8 | palette[i].peBlue;
    }
    for (int y = 0; y < h; ++y, out += w) {
        const uint8_t* row = picture.Row(y);
        switch (kind) {
            case eFrameLayout::Rgb32:
                Convert32(row, w, out);
                break;
            case eFrameLayout::R5G6B5:
                Convert16<Rgb565>(row, w, out);
                break;
            case eFrameLayout::X1R5G5B5:
                Convert16<Rgb555>(row, w, out);
                break;
            case eFrameLayout::Indexed8:
                Convert8(row, w, colours, out);
                break;
            default:
                for (int x = 0; x < w; ++x) out[x] = LayoutToArgb(layout, picture.Get(x, y)) & 0xFFFFFF;
                break;
        }
    }
}
