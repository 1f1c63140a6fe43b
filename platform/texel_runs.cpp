// platform/texel_runs.cpp
#include "platform/texel_runs.h"

#include <cstring>

#include "platform/cpu_features.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

// Lanes of texels, 8, 16 or 32 at a time; the operators work on every lane.
using cLanes8 = uint16_t __attribute__((vector_size(16)));
using cLanes16 = uint16_t __attribute__((vector_size(32)));
using cLanes32 = uint16_t __attribute__((vector_size(64)));

// The texel as the target stores it after the trip through A8R8G8B8: the 5-bit
// channels come back unchanged, green widened to 6 bits by its top bit, the alpha bit
// kept only by an A1R5G5B5 target (set when forced opaque). For one texel or for lanes,
// converted in place: a vector wider than the baseline's registers is then never passed
// or returned by value, whose calling convention differs between compilers and
// processors.
template <eRun16Target K, class V>
[[gnu::always_inline]] inline void Convert(V& p, uint16_t force) {
    if constexpr (K == eRun16Target::A1R5G5B5) {
        p = static_cast<V>(p | force);
    } else if constexpr (K == eRun16Target::X1R5G5B5) {
        p = static_cast<V>(p & 0x7FFF);
    } else {
        // Red and green move up a bit, green's top bit is repeated below it.
        p = static_cast<V>((p & 0x7FE0) << 1 | (p >> 4 & 0x20) | (p & 0x1F));
    }
}

#ifdef PLAYER_X86
// With AVX-512 a row of up to 32 texels goes in one step: the last step's texels past
// the run are masked out of the load (never read) and of the store, and so are the
// texels that leave their pixel.
template <eRun16Target K>
__attribute__((target("avx512f,avx512bw"))) void CopyRunAvx512(uint8_t* dst, const uint8_t* src, int n,
                                                               bool bAll) {
    const uint16_t force = bAll ? 0x8000 : 0;
    for (int i = 0; i < n; i += 32) {
        const __mmask32 in = n - i >= 32 ? ~__mmask32{0} : (__mmask32{1} << (n - i)) - 1;
        const __m512i p = _mm512_maskz_loadu_epi16(in, src + 2 * i);
        const __mmask32 drawn = bAll ? in : _mm512_movepi16_mask(p);
        if (drawn == 0) continue;
        cLanes32 v = reinterpret_cast<cLanes32>(p);
        Convert<K>(v, force);
        _mm512_mask_storeu_epi16(dst + 2 * i, drawn, reinterpret_cast<__m512i>(v));
    }
}

// Sixteen texels at a time where the processor has AVX2; the count done comes back.
template <eRun16Target K>
__attribute__((target("avx2"))) int CopyRunAvx2(uint8_t* dst, const uint8_t* src, int n, bool bAll) {
    const uint16_t force = bAll ? 0x8000 : 0;
    const __m256i all = _mm256_set1_epi16(bAll ? -1 : 0);
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 2 * i));
        // All ones in the lanes whose texel is drawn.
        const __m256i drawn = _mm256_or_si256(_mm256_srai_epi16(p, 15), all);
        const int bits = _mm256_movemask_epi8(drawn);
        if (bits == 0) continue;
        cLanes16 lanes = reinterpret_cast<cLanes16>(p);
        Convert<K>(lanes, force);
        __m256i v = reinterpret_cast<__m256i>(lanes);
        __m256i* out = reinterpret_cast<__m256i*>(dst + 2 * i);
        if (bits != -1) v = _mm256_blendv_epi8(_mm256_loadu_si256(out), v, drawn);
        _mm256_storeu_si256(out, v);
    }
    return i;
}
#endif

// (Kept out of line so the caller stays a few instructions for the wide loops.)
template <eRun16Target K>
[[gnu::noinline]] void CopyRun(uint8_t* dst, const uint8_t* src, int n, bool bAll) {
    const uint16_t force = bAll ? 0x8000 : 0;
    int i = 0;
#ifdef PLAYER_X86
    if (g_CpuFeatures.bAvx2) i = CopyRunAvx2<K>(dst, src, n, bAll);
#endif
#ifdef __SSE2__
    const __m128i all = _mm_set1_epi16(bAll ? -1 : 0);
    for (; i + 8 <= n; i += 8) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 2 * i));
        const __m128i drawn = _mm_or_si128(_mm_srai_epi16(p, 15), all);
        const int bits = _mm_movemask_epi8(drawn);
        if (bits == 0) continue;
        cLanes8 lanes = reinterpret_cast<cLanes8>(p);
        Convert<K>(lanes, force);
        __m128i v = reinterpret_cast<__m128i>(lanes);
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
        Convert<K>(p, force);
        std::memcpy(dst + 2 * i, &p, 2);
    }
}

}  // namespace

void CopyA1R5G5B5Run(uint8_t* dst, const uint8_t* src, int n, eRun16Target target, bool bForceOpaque,
                     bool bBlends) {
    // Without blending every texel is written; forced opaque, every texel is drawn.
    const bool bAll = bForceOpaque || !bBlends;
    // Written unblended, a clear texel onto an A1R5G5B5 target keeps its clear alpha
    // bit: a plain copy.
    if (target == eRun16Target::A1R5G5B5 && !bForceOpaque && !bBlends) {
        std::memcpy(dst, src, static_cast<size_t>(n) * 2);
        return;
    }
#ifdef PLAYER_X86
    if (g_CpuFeatures.bAvx512Bw) {
        switch (target) {
            case eRun16Target::A1R5G5B5:
                return CopyRunAvx512<eRun16Target::A1R5G5B5>(dst, src, n, bAll);
            case eRun16Target::X1R5G5B5:
                return CopyRunAvx512<eRun16Target::X1R5G5B5>(dst, src, n, bAll);
            case eRun16Target::R5G6B5:
                return CopyRunAvx512<eRun16Target::R5G6B5>(dst, src, n, bAll);
        }
    }
#endif
    switch (target) {
        case eRun16Target::A1R5G5B5:
            return CopyRun<eRun16Target::A1R5G5B5>(dst, src, n, bAll);
        case eRun16Target::X1R5G5B5:
            return CopyRun<eRun16Target::X1R5G5B5>(dst, src, n, bAll);
        case eRun16Target::R5G6B5:
            return CopyRun<eRun16Target::R5G6B5>(dst, src, n, bAll);
    }
}
