// platform/frame_rows.cpp
#include "platform/frame_rows.h"

#include <algorithm>
#include <cstring>

#include "platform/cpu_features.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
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

// The conversion loops are also built for AVX2, chosen when the program loads; not
// under ThreadSanitizer, whose run-time is not ready when the choice is made.
#if defined(__SANITIZE_THREAD__)
#define FRAME_ROWS_CLONES
#else
#define FRAME_ROWS_CLONES __attribute__((target_clones("avx2", "default")))
#endif
// GCC vectorises the plain loops below only when asked per function at -O2; clang
// (the fuzz build) vectorises them by itself and has no such attribute.
#if defined(__clang__)
#define FRAME_ROWS_VECTORIZE
#else
#define FRAME_ROWS_VECTORIZE __attribute__((optimize("tree-vectorize")))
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

// The 16-bit layouts' channels, each as a mask and a multiplier whose high half of
// the product is the widened channel: a channel v at bit s, times m, shifted right by
// 16 is v * m / 2^(16 - s), m chosen so that is v * 33 / 4 (5 bits) or v * 65 / 16
// (6 bits) rounded down. Blue is moved to the top bits first.
struct cWiden16 {
    uint16_t nRedMask, nRedMul, nGreenMask, nGreenMul;
};
constexpr cWiden16 kWiden565{0xF800, 264, 0x07E0, 8320};
constexpr cWiden16 kWiden555{0x7C00, 528, 0x03E0, 16896};
constexpr uint16_t kBlueMul = 264;

#ifdef __SSE2__
// Eight pixels of 16 bits into eight of 32.
inline void Widen8Pixels(const uint8_t* row, uint32_t* out, const cWiden16& k) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
    const __m128i r = _mm_mulhi_epu16(_mm_and_si128(p, _mm_set1_epi16(static_cast<short>(k.nRedMask))),
                                      _mm_set1_epi16(static_cast<short>(k.nRedMul)));
    const __m128i g = _mm_mulhi_epu16(_mm_and_si128(p, _mm_set1_epi16(static_cast<short>(k.nGreenMask))),
                                      _mm_set1_epi16(static_cast<short>(k.nGreenMul)));
    const __m128i b = _mm_mulhi_epu16(_mm_slli_epi16(p, 11), _mm_set1_epi16(static_cast<short>(kBlueMul)));
    const __m128i gb = _mm_or_si128(_mm_slli_epi16(g, 8), b);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(gb, r));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm_unpackhi_epi16(gb, r));
}
#endif

#ifdef PLAYER_X86
// Sixteen pixels at a time where the processor has AVX2 (the count done comes back),
// eight with SSE2, then one by one.
__attribute__((target("avx2"))) void Convert16Avx2(const uint8_t* row, int w, uint32_t* out,
                                                   const cWiden16& k, int& done) {
    const __m256i redMask = _mm256_set1_epi16(static_cast<short>(k.nRedMask));
    const __m256i redMul = _mm256_set1_epi16(static_cast<short>(k.nRedMul));
    const __m256i greenMask = _mm256_set1_epi16(static_cast<short>(k.nGreenMask));
    const __m256i greenMul = _mm256_set1_epi16(static_cast<short>(k.nGreenMul));
    const __m256i blueMul = _mm256_set1_epi16(static_cast<short>(kBlueMul));
    int x = 0;
    for (; x + 16 <= w; x += 16) {
        const __m256i p =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + static_cast<size_t>(x) * 2));
        const __m256i r = _mm256_mulhi_epu16(_mm256_and_si256(p, redMask), redMul);
        const __m256i g = _mm256_mulhi_epu16(_mm256_and_si256(p, greenMask), greenMul);
        const __m256i b = _mm256_mulhi_epu16(_mm256_slli_epi16(p, 11), blueMul);
        const __m256i gb = _mm256_or_si256(_mm256_slli_epi16(g, 8), b);
        // Unpacking works within each 128-bit half: pixels 0-3 and 8-11, 4-7 and 12-15.
        const __m256i lo = _mm256_unpacklo_epi16(gb, r), hi = _mm256_unpackhi_epi16(gb, r);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_permute2x128_si256(lo, hi, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x + 8), _mm256_permute2x128_si256(lo, hi, 0x31));
    }
    done = x;
}
#endif

template <uint32_t (*Widen)(uint32_t)>
void Convert16(const uint8_t* row, int w, uint32_t* out, const cWiden16& k) {
    int x = 0;
#ifdef PLAYER_X86
    if (g_CpuFeatures.bAvx2) Convert16Avx2(row, w, out, k, x);
#endif
#ifdef __SSE2__
    for (; x + 8 <= w; x += 8) Widen8Pixels(row + static_cast<size_t>(x) * 2, out + x, k);
#endif
    for (; x < w; ++x) {
        uint16_t v;
        std::memcpy(&v, row + static_cast<size_t>(x) * 2, 2);
        out[x] = Widen(v);
    }
}

// A plain loop the compiler turns into vector code.
FRAME_ROWS_CLONES FRAME_ROWS_VECTORIZE void Convert32(const uint8_t* row, int w, uint32_t* __restrict out) {
    for (int x = 0; x < w; ++x) {
        uint32_t v;
        std::memcpy(&v, row + static_cast<size_t>(x) * 4, 4);
        out[x] = v & 0xFFFFFF;
    }
}

// Palette look-ups one index at a time, a plain loop the compiler vectorises.
FRAME_ROWS_CLONES FRAME_ROWS_VECTORIZE void Convert8(const uint8_t* row, int w, const uint32_t* colours,
                                                     uint32_t* __restrict out) {
    for (int x = 0; x < w; ++x) out[x] = colours[row[x]];
}

#ifdef PLAYER_X86
// With AVX-512 VBMI the palette stays in registers, a byte table a channel over four
// of them, and 64 indices at a time are looked up by byte permutes: the table of
// indices below 128 or of those from 128, chosen by the top bit. The indices go in
// transposed by groups of four, so the unpacking, which works within 16-byte lanes,
// puts the pixels out in order.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void Convert8Vbmi(const cPixelBuffer& picture,
                                                                         const uint32_t* colours,
                                                                         uint32_t* out) {
    alignas(64) uint8_t planes[3][256];
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) planes[c][i] = static_cast<uint8_t>(colours[i] >> (8 * c));
    __m512i table[3][4];
    for (int c = 0; c < 3; ++c)
        for (int q = 0; q < 4; ++q) table[c][q] = _mm512_load_si512(planes[c] + 64 * q);
    alignas(64) uint8_t order[64];
    for (int lane = 0; lane < 4; ++lane)
        for (int k = 0; k < 4; ++k)
            for (int j = 0; j < 4; ++j)
                order[16 * lane + 4 * k + j] = static_cast<uint8_t>(16 * k + 4 * lane + j);
    const __m512i transpose = _mm512_load_si512(order);
    const __m512i zero = _mm512_setzero_si512();
    const int w = picture.Width();
    for (int y = 0; y < picture.Height(); ++y, out += w) {
        const uint8_t* row = picture.Row(y);
        int x = 0;
        for (; x + 64 <= w; x += 64) {
            // (The zeroing form: the plain one leaves the compiler warning of an unset input.)
            const __m512i index =
                _mm512_maskz_permutexvar_epi8(~__mmask64{0}, transpose, _mm512_loadu_si512(row + x));
            const __mmask64 upper = _mm512_movepi8_mask(index);
            __m512i channel[3];
            for (int c = 0; c < 3; ++c)
                channel[c] =
                    _mm512_mask_blend_epi8(upper, _mm512_permutex2var_epi8(table[c][0], index, table[c][1]),
                                           _mm512_permutex2var_epi8(table[c][2], index, table[c][3]));
            const __m512i bgLow = _mm512_unpacklo_epi8(channel[0], channel[1]);
            const __m512i bgHigh = _mm512_unpackhi_epi8(channel[0], channel[1]);
            const __m512i rLow = _mm512_unpacklo_epi8(channel[2], zero);
            const __m512i rHigh = _mm512_unpackhi_epi8(channel[2], zero);
            _mm512_storeu_si512(out + x, _mm512_unpacklo_epi16(bgLow, rLow));
            _mm512_storeu_si512(out + x + 16, _mm512_unpackhi_epi16(bgLow, rLow));
            _mm512_storeu_si512(out + x + 32, _mm512_unpacklo_epi16(bgHigh, rHigh));
            _mm512_storeu_si512(out + x + 48, _mm512_unpackhi_epi16(bgHigh, rHigh));
        }
        for (; x < w; ++x) out[x] = colours[row[x]];
    }
}
#endif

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
#ifdef PLAYER_X86
    if (kind == eFrameLayout::Indexed8 && g_CpuFeatures.bAvx512Vbmi) {
        Convert8Vbmi(picture, colours, out);
        return;
    }
#endif
    for (int y = 0; y < h; ++y, out += w) {
        const uint8_t* row = picture.Row(y);
        switch (kind) {
            case eFrameLayout::Rgb32:
                Convert32(row, w, out);
                break;
            case eFrameLayout::R5G6B5:
                Convert16<Rgb565>(row, w, out, kWiden565);
                break;
            case eFrameLayout::X1R5G5B5:
                Convert16<Rgb555>(row, w, out, kWiden555);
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
