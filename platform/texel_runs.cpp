// platform/texel_runs.cpp
#include "platform/texel_runs.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// The texel as the target stores it after the trip through A8R8G8B8: the 5-bit
// channels come back unchanged, green widened to 6 bits by its top bit, the alpha bit
// kept only by an A1R5G5B5 target (set when forced opaque).
template <eRun16Target K>
inline uint16_t Convert(uint16_t p, uint16_t force) {
    if constexpr (K == eRun16Target::A1R5G5B5) {
        return static_cast<uint16_t>(p | force);
    } else if constexpr (K == eRun16Target::X1R5G5B5) {
        return static_cast<uint16_t>(p & 0x7FFF);
    } else {
        const uint16_t g = (p >> 5) & 0x1F;
        return static_cast<uint16_t>(((p >> 10) & 0x1F) << 11 | (g << 1 | g >> 4) << 5 | (p & 0x1F));
    }
}

template <eRun16Target K>
void CopyRun(uint8_t* dst, const uint8_t* src, int n, bool bAll) {
    const uint16_t force = bAll ? 0x8000 : 0;
    int i = 0;
#ifdef __SSE2__
    const __m128i all = _mm_set1_epi16(bAll ? -1 : 0);
    const __m128i five = _mm_set1_epi16(0x1F);
    for (; i + 8 <= n; i += 8) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 2 * i));
        // All ones in the lanes whose texel is drawn.
        const __m128i drawn = _mm_or_si128(_mm_srai_epi16(p, 15), all);
        const int bits = _mm_movemask_epi8(drawn);
        if (bits == 0) continue;
        __m128i v;
        if constexpr (K == eRun16Target::A1R5G5B5) {
            v = _mm_or_si128(p, _mm_set1_epi16(static_cast<short>(force)));
        } else if constexpr (K == eRun16Target::X1R5G5B5) {
            v = _mm_and_si128(p, _mm_set1_epi16(0x7FFF));
        } else {
            const __m128i r = _mm_and_si128(_mm_srli_epi16(p, 10), five);
            const __m128i g = _mm_and_si128(_mm_srli_epi16(p, 5), five);
            const __m128i g6 = _mm_or_si128(_mm_slli_epi16(g, 1), _mm_srli_epi16(g, 4));
            v = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, 11), _mm_slli_epi16(g6, 5)),
                             _mm_and_si128(p, five));
        }
        __m128i* out = reinterpret_cast<__m128i*>(dst + 2 * i);
        if (bits != 0xFFFF) {
            const __m128i d = _mm_loadu_si128(out);
            v = _mm_or_si128(_mm_and_si128(drawn, v), _mm_andnot_si128(drawn, d));
        }
        _mm_storeu_si128(out, v);
    }
#endif
    for (; i < n; ++i) {
        uint16_t p;
        std::memcpy(&p, src + 2 * i, 2);
        if (!bAll && !(p & 0x8000)) continue;
        const uint16_t v = Convert<K>(p, force);
        std::memcpy(dst + 2 * i, &v, 2);
    }
}

}  // namespace

void CopyA1R5G5B5Run(uint8_t* dst, const uint8_t* src, int n, eRun16Target target, bool bForceOpaque,
                     bool bBlends) {
    // Without blending every texel is written; forced opaque, every texel is drawn.
    const bool bAll = bForceOpaque || !bBlends;
    switch (target) {
        case eRun16Target::A1R5G5B5:
            // Written unblended, a clear texel keeps its clear alpha bit.
            if (!bForceOpaque && !bBlends) {
                std::memcpy(dst, src, static_cast<size_t>(n) * 2);
                return;
            }
            CopyRun<eRun16Target::A1R5G5B5>(dst, src, n, bAll);
            return;
        case eRun16Target::X1R5G5B5:
            CopyRun<eRun16Target::X1R5G5B5>(dst, src, n, bAll);
            return;
        case eRun16Target::R5G6B5:
            CopyRun<eRun16Target::R5G6B5>(dst, src, n, bAll);
            return;
    }
}
