// platform/alpha_runs.cpp
#include "platform/alpha_runs.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/opaque_runs.h"

namespace {

// The row loops are also built for AVX2, chosen when the program loads; not under
// ThreadSanitizer, whose run-time is not ready when the choice is made, nor by clang,
// which makes no clones of a template (the fuzz targets' build).
#if defined(__SANITIZE_THREAD__) || defined(__clang__)
#define ALPHA_RUNS_CLONES
#else
#define ALPHA_RUNS_CLONES __attribute__((target_clones("avx2", "default")))
#endif

// With SSE2 (every x86-64 processor) four pixels go at a time: each byte of texel and
// pixel in a 16-bit lane, v = t * a + d * (255 - a) + 127 never leaving 16 bits, and
// v / 255 found as the high half of v * 0x8081 shifted by 7 (exact for v below 65536).
template <bool bNoAlpha>
void BlendRun(uint32_t* dst, const uint32_t* src, int n, uint32_t force) {
    int i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i all = _mm_set1_epi16(255), half = _mm_set1_epi16(127);
    const __m128i inverse = _mm_set1_epi16(static_cast<short>(0x8081));
    const __m128i forced = _mm_set1_epi32(static_cast<int>(force));
    const __m128i topByte = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    auto blend = [&](__m128i t, __m128i d) {
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(t, 0xFF), 0xFF);
        __m128i v = _mm_add_epi16(
            _mm_add_epi16(_mm_mullo_epi16(t, a), _mm_mullo_epi16(d, _mm_sub_epi16(all, a))), half);
        return _mm_srli_epi16(_mm_mulhi_epu16(v, inverse), 7);
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i t = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), forced);
        // Four opaque texels are stored as they are, four clear ones leave the pixels.
        const int alphas = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(t, topByte), topByte)) & 0x8888;
        if (alphas == 0x8888) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                             bNoAlpha ? _mm_andnot_si128(topByte, t) : t);
            continue;
        }
        if (alphas == 0 && _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(t, topByte), zero)) == 0xFFFF)
            continue;
        const __m128i d0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i d = bNoAlpha ? _mm_or_si128(d0, topByte) : d0;
        const __m128i lo = blend(_mm_unpacklo_epi8(t, zero), _mm_unpacklo_epi8(d, zero));
        const __m128i hi = blend(_mm_unpackhi_epi8(t, zero), _mm_unpackhi_epi8(d, zero));
        __m128i out = _mm_packus_epi16(lo, hi);
        if constexpr (bNoAlpha) {
            // A pixel under a clear texel keeps even its unused top byte.
            const __m128i clear = _mm_cmpeq_epi32(_mm_and_si128(t, topByte), zero);
            out = _mm_or_si128(_mm_andnot_si128(topByte, out),
                               _mm_and_si128(_mm_and_si128(clear, topByte), d0));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
    }
#endif
    for (; i < n; ++i) {
        const uint32_t t = src[i] | force;
        if (t >> 24 == 0) continue;
        const uint32_t out = BlendTexelOver(t, bNoAlpha ? dst[i] | 0xFF000000u : dst[i]);
        dst[i] = bNoAlpha ? out & 0xFFFFFF : out;
    }
}

struct cRowsDraw {
    uint8_t* dst;
    ptrdiff_t dstPitch;
    const cPixelBuffer* texels;
    const int* rows;
    int nRows, first, n;
};

// Texels of alpha 1 to 254 over pixels from their terms (see cAlphaRuns): each
// channel's t * a + 127 and the pixel's weight 255 - a, in 16-bit lanes, so a pixel
// costs one multiply and the division by 255. An X8R8G8B8 pixel gets a top byte of 0
// (no other channel depends on the one it had).
// The last one to three pixels of a run go as a group of four whose lanes past the run
// store the pixels back as they were; the group's terms may reach past the run's (the
// lists end with three spare terms), its pixels up to room.
template <bool bNoAlpha>
[[gnu::always_inline]] inline void BlendTerms(uint32_t* dst, const uint64_t* terms, const uint64_t* weights,
                                              int n, int room) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i inverse = _mm_set1_epi16(static_cast<short>(0x8081));
    const __m128i topByte = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    auto group = [&](int i) {
        const __m128i d0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i)), d = d0;
        auto half = [&](__m128i pixels, int at) {
            const __m128i v = _mm_add_epi16(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(terms + at)),
                _mm_mullo_epi16(pixels, _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + at))));
            return _mm_srli_epi16(_mm_mulhi_epu16(v, inverse), 7);
        };
        __m128i out =
            _mm_packus_epi16(half(_mm_unpacklo_epi8(d, zero), i), half(_mm_unpackhi_epi8(d, zero), i + 2));
        if constexpr (bNoAlpha) out = _mm_andnot_si128(topByte, out);
        return std::pair{out, d0};
    };
    int i = 0;
    for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), group(i).first);
    if (i == n) return;
    if (i + 4 <= room) {
        alignas(16) static constexpr int32_t kLanes[8] = {-1, -1, -1, -1, 0, 0, 0, 0};
        const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLanes + 4 - (n - i)));
        const auto [out, d0] = group(i);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                         _mm_or_si128(_mm_and_si128(keep, out), _mm_andnot_si128(keep, d0)));
        return;
    }
    for (; i < n; ++i) {
        const __m128i d = _mm_cvtsi32_si128(static_cast<int>(dst[i]));
        const __m128i v =
            _mm_add_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(terms + i)),
                          _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero),
                                          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(weights + i))));
        __m128i out = _mm_packus_epi16(_mm_srli_epi16(_mm_mulhi_epu16(v, inverse), 7), zero);
        if constexpr (bNoAlpha) out = _mm_andnot_si128(topByte, out);
        dst[i] = static_cast<uint32_t>(_mm_cvtsi128_si32(out));
    }
}

// The lists of a cAlphaRuns.
template <class tRun>
struct cRunLists {
    const tRun* runs;
    const uint32_t *rowStart, *colours;
    const uint64_t *terms, *weights;
};

template <bool bNoAlpha, class tRun>
ALPHA_RUNS_CLONES void DrawRunRows(const cRowsDraw& d, const cRunLists<tRun>& lists) {
    const tRun* const runs = lists.runs;
    const uint32_t* const rowStart = lists.rowStart;
    const int first = d.first, last = d.first + d.n;
    uint8_t* dstRow = d.dst;
    for (int y = 0; y < d.nRows; ++y, dstRow += d.dstPitch) {
        const int ty = d.rows[y];
        uint32_t* dst = reinterpret_cast<uint32_t*>(dstRow) - first;
        const uint32_t* texelRow = reinterpret_cast<const uint32_t*>(d.texels->Row(ty));
        const tRun* run = runs + rowStart[ty];
        const tRun* const end = runs + rowStart[ty + 1];
        for (; run != end && run->nEnd <= first; ++run) {
        }
        for (; run != end && run->nStart < last; ++run) {
            const int s = std::max(run->nStart, first), e = std::min(run->nEnd, last);
            const size_t at = run->nAt + static_cast<size_t>(s - run->nStart);
            if (run->bBlend) {
                BlendTerms<bNoAlpha>(dst + s, lists.terms + at, lists.weights + at, e - s, last - s);
            } else if (bNoAlpha) {
                CopyRunBytes(reinterpret_cast<uint8_t*>(dst + s),
                             reinterpret_cast<const uint8_t*>(lists.colours + at),
                             static_cast<size_t>(e - s) * 4);
            } else {
                CopyRunBytes(reinterpret_cast<uint8_t*>(dst + s),
                             reinterpret_cast<const uint8_t*>(texelRow + s), static_cast<size_t>(e - s) * 4);
            }
        }
    }
}

}  // namespace

void BlendTexelRun(uint32_t* dst, const uint32_t* src, int n, uint32_t force, bool bNoAlpha) {
    if (bNoAlpha)
        BlendRun<true>(dst, src, n, force);
    else
        BlendRun<false>(dst, src, n, force);
}

cAlphaRuns::cAlphaRuns(const cPixelBuffer& texels) {
    const int w = texels.Width();
    m_RowStart.reserve(static_cast<size_t>(texels.Height()) + 1);
    for (int y = 0; y < texels.Height(); ++y) {
        m_RowStart.push_back(static_cast<uint32_t>(m_Runs.size()));
        const uint8_t* row = texels.Row(y);
        auto alpha = [&](int x) { return row[static_cast<size_t>(x) * 4 + 3]; };
        int x = 0;
        while (x < w) {
            const int a = alpha(x);
            int end = x + 1;
            if (a == 0) {
                while (end < w && alpha(end) == 0) ++end;
                x = end;
                continue;
            }
            if (a == 255) {
                while (end < w && alpha(end) == 255) ++end;
                m_Runs.push_back({x, end, static_cast<uint32_t>(m_Colours.size()), false});
                for (int i = x; i < end; ++i) {
                    uint32_t v;
                    std::memcpy(&v, row + static_cast<size_t>(i) * 4, 4);
                    m_Colours.push_back(v & 0xFFFFFF);
                }
                x = end;
                continue;
            }
            while (end < w && alpha(end) != 0 && alpha(end) != 255) ++end;
            m_Runs.push_back({x, end, static_cast<uint32_t>(m_Terms.size()), true});
            for (int i = x; i < end; ++i) {
                const uint64_t t = row[static_cast<size_t>(i) * 4 + 3];
                uint64_t terms = 0;
                for (int c = 0; c < 4; ++c)
                    terms |= (row[static_cast<size_t>(i) * 4 + c] * t + 127) << (16 * c);
                m_Terms.push_back(terms);
                m_Weights.push_back((255 - t) * 0x0001000100010001u);
            }
            x = end;
        }
    }
    m_RowStart.push_back(static_cast<uint32_t>(m_Runs.size()));
    m_Terms.resize(m_Terms.size() + 3);
    m_Weights.resize(m_Weights.size() + 3);
}

void cAlphaRuns::DrawRows(uint8_t* dst, ptrdiff_t dstPitch, const cPixelBuffer& texels, const int* rows,
                          int nRows, int first, int n, bool bNoAlpha) const {
    const cRowsDraw d{dst, dstPitch, &texels, rows, nRows, first, n};
    const cRunLists<cRun> lists{m_Runs.data(), m_RowStart.data(), m_Colours.data(), m_Terms.data(),
                                m_Weights.data()};
    if (bNoAlpha)
        DrawRunRows<true>(d, lists);
    else
        DrawRunRows<false>(d, lists);
}
