// graphics/effect_pixels.h
// What the software effect loops share: the destination and the source locked in
// that order (and unlocked in the reverse order), their rows as pixels, and the part
// of a sprite that lies inside both surfaces, found once, so that a loop walks only
// the pixels a test of every pixel would keep.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "graphics/surface_lock.h"

class cEffectLocks {
public:
    // The source is locked only when the destination was.
    cEffectLocks(DDSURFACEDATA* dst, DDSURFACEDATA* src)
        : m_Dst(dst, &m_nDstPitch), m_Src(m_Dst.m_lpBits ? src : nullptr, &m_nSrcPitch) {}

    bool Locked() const { return m_Dst.m_lpBits && m_Src.m_lpBits; }
    const DDSURFACEDATA* Dst() const { return m_Dst.m_lpSD; }
    const DDSURFACEDATA* Src() const { return m_Src.m_lpSD; }
    template <class P>
    P* DstRow(int y) {
        return reinterpret_cast<P*>(m_Dst.m_lpBits + static_cast<ptrdiff_t>(y) * m_nDstPitch);
    }
    template <class P>
    const P* SrcRow(int y) const {
        return reinterpret_cast<const P*>(m_Src.m_lpBits + static_cast<ptrdiff_t>(y) * m_nSrcPitch);
    }

private:
    int m_nDstPitch = 0, m_nSrcPitch = 0;
    cSurfaceLock m_Dst;
    cSurfaceLock m_Src;
};

// The steps i of [0, n) with 0 <= a + i < sizeA and 0 <= b + i < sizeB, as [first, end).
struct cEffectRange {
    int nFirst = 0, nEnd = 0;
};

inline cEffectRange OverlapRange(int n, int a, int sizeA, int b, int sizeB) {
    const int64_t lo = std::max<int64_t>({0, -int64_t{a}, -int64_t{b}});
    const int64_t hi = std::min<int64_t>({n, int64_t{sizeA} - a, int64_t{sizeB} - b});
    return {static_cast<int>(lo), static_cast<int>(std::max(lo, hi))};
}

// One channel of a pixel by a format's shift and maximum.
inline uint32_t PixelChannel(uint32_t p, int shift, int maximum) {
    return (p >> shift) & static_cast<uint32_t>(maximum);
}

// 16-bit DirectDraw channels brought to 0..255 as v * 255 / maximum and back as
// v * maximum / 255, by table (the divisions by a run-time maximum cost more than
// the pixel's other work). Channel k of the surface format (red, green, blue).
struct cChannelScale {
    int nShift[3] = {0, 0, 0};
    int nMax[3] = {0, 0, 0};
    uint8_t ToByte[3][256] = {};
    uint8_t FromByte[3][256] = {};

    explicit cChannelScale(const int* format) {
        for (int k = 0; k < 3; ++k) {
            nShift[k] = format[k];
            nMax[k] = std::clamp(format[4 + k], 0, 255);
            for (int v = 0; v < 256; ++v) {
                ToByte[k][v] = static_cast<uint8_t>(nMax[k] && v <= nMax[k] ? v * 255 / nMax[k] : 0);
                FromByte[k][v] = static_cast<uint8_t>(v * nMax[k] / 255);
            }
        }
    }
    uint32_t Byte(uint32_t p, int k) const { return ToByte[k][PixelChannel(p, nShift[k], nMax[k])]; }
    uint32_t Place(uint32_t v, int k) const { return uint32_t{FromByte[k][v]} << nShift[k]; }
};
