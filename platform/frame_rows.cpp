// platform/frame_rows.cpp
#include "platform/frame_rows.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

// The 16-bit layouts widened as LayoutToArgb widens them: each channel's top bits
// repeated below it.
inline uint32_t Rgb565(uint32_t p) {
    const uint32_t r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
    return (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
}
inline uint32_t Rgb555(uint32_t p) {
    const uint32_t r = (p >> 10) & 0x1F, g = (p >> 5) & 0x1F, b = p & 0x1F;
    return (r << 3 | r >> 2) << 16 | (g << 3 | g >> 2) << 8 | (b << 3 | b >> 2);
}

// Plain loops the compiler turns into vector code (a frame is hundreds of thousands
// of pixels each time).
template <uint32_t (*Widen)(uint32_t)>
__attribute__((optimize("tree-vectorize"))) void Convert16(const uint8_t* row, int w,
                                                           uint32_t* __restrict out) {
    int x = 0;
#ifdef __SSE2__
    // Eight pixels at a time in 16-bit lanes: each channel widened, then green and
    // blue paired in one lane and red in the other of each output pixel.
    constexpr bool b565 = Widen == Rgb565;
    const __m128i five = _mm_set1_epi16(0x1F), six = _mm_set1_epi16(0x3F);
    for (; x + 8 <= w; x += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + static_cast<size_t>(x) * 2));
        const __m128i r = _mm_and_si128(_mm_srli_epi16(v, b565 ? 11 : 10), five);
        const __m128i g = _mm_and_si128(_mm_srli_epi16(v, 5), b565 ? six : five);
        const __m128i b = _mm_and_si128(v, five);
        const __m128i r8 = _mm_or_si128(_mm_slli_epi16(r, 3), _mm_srli_epi16(r, 2));
        const __m128i g8 = b565 ? _mm_or_si128(_mm_slli_epi16(g, 2), _mm_srli_epi16(g, 4))
                                : _mm_or_si128(_mm_slli_epi16(g, 3), _mm_srli_epi16(g, 2));
        const __m128i b8 = _mm_or_si128(_mm_slli_epi16(b, 3), _mm_srli_epi16(b, 2));
        const __m128i gb = _mm_or_si128(_mm_slli_epi16(g8, 8), b8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_unpacklo_epi16(gb, r8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 4), _mm_unpackhi_epi16(gb, r8));
    }
#endif
    for (; x < w; ++x) {
        uint16_t v;
        std::memcpy(&v, row + static_cast<size_t>(x) * 2, 2);
        out[x] = Widen(v);
    }
}

__attribute__((optimize("tree-vectorize"))) void Convert32(const uint8_t* row, int w,
                                                           uint32_t* __restrict out) {
    for (int x = 0; x < w; ++x) {
        uint32_t v;
        std::memcpy(&v, row + static_cast<size_t>(x) * 4, 4);
        out[x] = v & 0xFFFFFF;
    }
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
                for (int x = 0; x < w; ++x) out[x] = colours[row[x]];
                break;
            default:
                for (int x = 0; x < w; ++x) out[x] = LayoutToArgb(layout, picture.Get(x, y)) & 0xFFFFFF;
                break;
        }
    }
}
