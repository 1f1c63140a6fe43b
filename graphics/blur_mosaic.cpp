// graphics/blur_mosaic.cpp
#include "graphics/blur_mosaic.h"

#include <type_traits>
#include <vector>

#include "graphics/blit.h"
#include "graphics/effect_pixels.h"
#include "graphics/library_core.h"
#include "shell/report_log.h"

namespace {

// How the current mode stores a pixel: the shifts and maxima of its channels, and the
// test of a pixel that counts under key mode 1.
struct cPixelRules {
    int nShift[3];
    int nMax[3];
    int bD3D;
    int nBpp;
    int nKeyMode;
    DWORD dwKey;

    bool Counts(uint32_t p) const {
        if (nKeyMode != 1) return true;
        if (bD3D) return nBpp == 16 ? (p & 0xA000) != 0 : (p >> 24) != 0;
        return p != dwKey;
    }
};

cPixelRules RulesOf(int keyMode) {
    cPixelRules r{};
    const int* fmt = g_PixelFormat[1];
    for (int k = 0; k < 3; ++k) {
        r.nShift[k] = g_nBpp == 32 ? 16 - 8 * k : fmt[k];
        r.nMax[k] = g_nBpp == 32 ? 255 : fmt[4 + k];
    }
    r.bD3D = IsDirect3D();
    r.nBpp = g_nBpp;
    r.nKeyMode = keyMode;
    r.dwKey = g_dwColorKey;
    return r;
}

// The pixel written for channel values (r, g, b) in the destination's layout; d is the
// pixel there now (DirectDraw keeps its top byte at 32 bits).
uint32_t ComposePixel(const cPixelRules& rules, bool flip, uint32_t r, uint32_t g, uint32_t b, uint32_t d) {
    if (rules.nBpp == 32) return (rules.bD3D ? 0xFF000000u : d & 0xFF000000u) | r << 16 | g << 8 | b;
    if (flip) {
        const int* back = g_PixelFormat[0];
        return r << back[0] | (2 * g) << back[1] | b << back[2];
    }
    const int* fmt = g_PixelFormat[1];
    const uint32_t alpha = rules.bD3D ? static_cast<uint32_t>((fmt[7] & 1) << fmt[3]) : 0;
    return (r & rules.nMax[0]) << rules.nShift[0] | (g & rules.nMax[1]) << rules.nShift[1] |
           (b & rules.nMax[2]) << rules.nShift[2] | alpha;
}

uint32_t ReadPixel(const cEffectLocks& locks, int bpp, int x, int y) {
    if (bpp == 8) return locks.SrcRow<BYTE>(y)[x];
    if (bpp == 16) return locks.SrcRow<WORD>(y)[x];
    return locks.SrcRow<DWORD>(y)[x];
}

void WritePixel(cEffectLocks& locks, int bpp, int x, int y, uint32_t p) {
    if (bpp == 8)
        locks.DstRow<BYTE>(y)[x] = static_cast<BYTE>(p);
    else if (bpp == 16)
        locks.DstRow<WORD>(y)[x] = static_cast<WORD>(p);
    else
        locks.DstRow<DWORD>(y)[x] = p;
}

uint32_t DstPixel(cEffectLocks& locks, int bpp, int x, int y) {
    if (bpp == 16) return locks.DstRow<WORD>(y)[x];
    if (bpp == 32) return locks.DstRow<DWORD>(y)[x];
    return locks.DstRow<BYTE>(y)[x];
}

// Both surfaces as the drawing will lock them; false when they are one surface (the
// effect would read what it has just written).
bool DistinctSurfaces(DDSURFACEDATA* dst, DDSURFACEDATA* src) {
    if (!dst || !src) return false;
    DDResolveMirror(&dst);
    DDResolveMirror(&src);
    DDRedirectBackBuffer(&dst);
    DDRedirectBackBuffer(&src);
    return dst != src;
}

// sum / n for the small counts of a blur box, by a reciprocal kept while n stays the
// same (across the inside of a sprite it does), corrected to the exact quotient.
struct cDivider {
    uint64_t nLast = 0;
    double dInverse = 0;
    uint32_t Divide(uint64_t sum, uint64_t n) {
        if (n != nLast) nLast = n, dInverse = 1.0 / static_cast<double>(n);
        uint64_t q = static_cast<uint64_t>(static_cast<double>(sum) * dInverse);
        while (q * n > sum) --q;
        while ((q + 1) * n <= sum) ++q;
        return static_cast<uint32_t>(q);
    }
};

// The box sums run in two directions: per column over the box's rows, kept as the
// rows go down, then along each row over the box's columns.
// The test of a pixel that counts, fixed for a whole blur.
enum class eCounts { All, AlphaBits16, AlphaByte, NotKey };

template <eCounts K>
inline bool CountsAs(uint32_t p, uint32_t key) {
    if constexpr (K == eCounts::All) return true;
    if constexpr (K == eCounts::AlphaBits16) return (p & 0xA000) != 0;
    if constexpr (K == eCounts::AlphaByte) return (p >> 24) != 0;
    return p != key;
}

template <class P, eCounts K>
void Blur(cEffectLocks& locks, const cPixelRules& rules, int x, int y, int width, int height, int rx, int ry,
          int sx, int sy) {
    const DDSURFACEDATA* s = locks.Src();
    const DDSURFACEDATA* d = locks.Dst();
    const bool flip = rules.bD3D && DDIsFlipBackBuffer(d);
    // Sprite pixels outside the source surface count for nothing.
    const cEffectRange srcRows = OverlapRange(height, sy, s->nHeight, 0, height);
    const cEffectRange srcCols = OverlapRange(width, sx, s->nWidth, 0, width);
    const cEffectRange dstCols = OverlapRange(width, x, d->nWidth, sx, s->nWidth);
    // A box reaching past the whole sprite takes in the same pixels as one reaching
    // just past it, so the radii can be cut there.
    rx = static_cast<int>(std::min<int64_t>(rx, int64_t{width} + 1));
    ry = static_cast<int>(std::min<int64_t>(ry, int64_t{height} + 1));
    // Red, green, blue and count of the pixels that count, per column over the rows of
    // the box (unsigned arithmetic: what is taken off was added before), with rx + 1
    // empty columns on either side so the row sums need no bounds.
    const size_t pad = static_cast<size_t>(rx) + 1;
    static thread_local std::vector<uint32_t> s_Columns;
    s_Columns.assign((static_cast<size_t>(width) + 2 * pad) * 4, 0);
    uint32_t* columns = s_Columns.data() + pad * 4;
    auto addRow = [&](int64_t r, uint32_t sign) {
        if (r < srcRows.nFirst || r >= srcRows.nEnd) return;
        const P* row = locks.SrcRow<P>(static_cast<int>(sy + r)) + sx;
        for (int c = srcCols.nFirst; c < srcCols.nEnd; ++c) {
            const uint32_t p = row[c];
            if (!CountsAs<K>(p, rules.dwKey)) continue;
            uint32_t* col = columns + static_cast<ptrdiff_t>(c) * 4;
            col[0] += sign * PixelChannel(p, rules.nShift[0], rules.nMax[0]);
            col[1] += sign * PixelChannel(p, rules.nShift[1], rules.nMax[1]);
            col[2] += sign * PixelChannel(p, rules.nShift[2], rules.nMax[2]);
            col[3] += sign;
        }
    };
    const uint32_t plus = 1, minus = ~0u;
    for (int r = 0; r <= ry - 2 && r < height; ++r) addRow(r, plus);
    cDivider divider;
    for (int r = 0; r < height; ++r) {
        addRow(int64_t{r} + ry - 1, plus);
        addRow(int64_t{r} - ry - 1, minus);
        if (r < srcRows.nFirst || r >= srcRows.nEnd || y + r < 0 || y + r >= d->nHeight) continue;
        const P* centre = locks.SrcRow<P>(sy + r) + sx;
        P* out = locks.DstRow<P>(y + r) + x;
        uint64_t sum[4] = {0, 0, 0, 0};
        for (int c = 0; c <= rx - 2 && c < width; ++c)
            for (int k = 0; k < 4; ++k) sum[k] += columns[c * 4 + k];
        // Column c's box runs over columns c - rx to c + rx - 1.
        const uint32_t* enter = columns + static_cast<ptrdiff_t>(rx - 1) * 4;
        const uint32_t* leave = columns - static_cast<ptrdiff_t>(rx + 1) * 4;
        for (int c = 0; c < dstCols.nEnd; ++c, enter += 4, leave += 4) {
            for (int k = 0; k < 4; ++k) sum[k] += uint64_t{enter[k]} - leave[k];
            if (c < dstCols.nFirst || sum[3] == 0 || !CountsAs<K>(centre[c], rules.dwKey)) continue;
            out[c] = static_cast<P>(ComposePixel(rules, flip, divider.Divide(sum[0], sum[3]),
                                                 divider.Divide(sum[1], sum[3]),
                                                 divider.Divide(sum[2], sum[3]), out[c]));
        }
    }
}

void Mosaic(cEffectLocks& locks, const cPixelRules& rules, int x, int y, int width, int height, int cell,
            int sx, int sy) {
    const int bpp = rules.nBpp;
    const DDSURFACEDATA* s = locks.Src();
    const DDSURFACEDATA* d = locks.Dst();
    const bool flip = rules.bD3D && DDIsFlipBackBuffer(d);
    const bool mean = !rules.bD3D && bpp != 8;
    const cChannelScale scale(g_PixelFormat[1]);
    // Only cells with a pixel inside the destination are visited.
    const cEffectRange rows = OverlapRange(height, y, d->nHeight, 0, height);
    const cEffectRange cols = OverlapRange(width, x, d->nWidth, 0, width);
    if (rows.nFirst >= rows.nEnd || cols.nFirst >= cols.nEnd) return;
    for (int64_t top = rows.nFirst / cell * int64_t{cell}; top < rows.nEnd; top += cell) {
        const int r0 = static_cast<int>(top), r1 = static_cast<int>(std::min<int64_t>(top + cell, height));
        for (int64_t left = cols.nFirst / cell * int64_t{cell}; left < cols.nEnd; left += cell) {
            const int c0 = static_cast<int>(left),
                      c1 = static_cast<int>(std::min<int64_t>(left + cell, width));
            uint32_t colour = 0;
            if (!mean) {
                // The cell's top-left pixel, when the source has it and it counts.
                if (sx + c0 < 0 || sx + c0 >= s->nWidth || sy + r0 < 0 || sy + r0 >= s->nHeight) continue;
                const uint32_t p = ReadPixel(locks, bpp, sx + c0, sy + r0);
                if (!rules.Counts(p)) continue;
                if (bpp == 8 || (rules.bD3D && bpp == 16 && !flip))
                    colour = p;
                else
                    colour = ComposePixel(rules, flip, PixelChannel(p, rules.nShift[0], rules.nMax[0]),
                                          PixelChannel(p, rules.nShift[1], rules.nMax[1]),
                                          PixelChannel(p, rules.nShift[2], rules.nMax[2]), 0);
            } else {
                // The mean of the cell's pixels that count (16 bits through 0..255).
                uint64_t sum[3] = {0, 0, 0}, n = 0;
                const cEffectRange cr = OverlapRange(r1 - r0, sy + r0, s->nHeight, 0, r1 - r0);
                const cEffectRange cc = OverlapRange(c1 - c0, sx + c0, s->nWidth, 0, c1 - c0);
                for (int r = r0 + cr.nFirst; r < r0 + cr.nEnd; ++r)
                    for (int c = c0 + cc.nFirst; c < c0 + cc.nEnd; ++c) {
                        const uint32_t p = ReadPixel(locks, bpp, sx + c, sy + r);
                        if (!rules.Counts(p)) continue;
                        for (int k = 0; k < 3; ++k)
                            sum[k] += bpp == 16 ? scale.Byte(p, k)
                                                : PixelChannel(p, rules.nShift[k], rules.nMax[k]);
                        ++n;
                    }
                if (n == 0) continue;
                colour = 0;
                for (int k = 0; k < 3; ++k) {
                    const uint32_t m = static_cast<uint32_t>(sum[k] / n);
                    colour |= bpp == 16 ? scale.Place(m, k) : m << rules.nShift[k];
                }
                if (rules.nKeyMode == 1 && colour == rules.dwKey) continue;
            }
            for (int r = std::max(r0, rows.nFirst); r < std::min(r1, rows.nEnd); ++r)
                for (int c = std::max(c0, cols.nFirst); c < std::min(c1, cols.nEnd); ++c) {
                    uint32_t p = colour;
                    if (mean && bpp == 32) p |= DstPixel(locks, bpp, x + c, y + r) & 0xFF000000u;
                    WritePixel(locks, bpp, x + c, y + r, p);
                }
        }
    }
}

}  // namespace

int DDBlur(DDSURFACEDATA* dst, int x, int y, int width, int height, int radiusX, int radiusY,
           DDSURFACEDATA* src, int sx, int sy, int keyMode) {
    if (radiusX == 0 || radiusY == 0) return 1;
    // A negative box has no picture.
    if (radiusX < 0 || radiusY < 0 || width <= 0 || height <= 0) return 1;
    if (!DistinctSurfaces(dst, src)) return 0;
    cEffectLocks locks(dst, src);
    if (!locks.Locked()) return 0;
    if (g_nBpp == 8) {
        EcLog(
            "8\x83r\x83"
            "b\x83g\x82\xDA\x82\xA9\x82\xB5\x82\xCD\x95s\x89\xC2\x94\x5C\x81I");  // 8ビットぼかしは不可能！
        return 1;
    }
    if (g_nBpp != 16 && g_nBpp != 32) return 1;
    const cPixelRules rules = RulesOf(keyMode);
    auto blur = [&](auto counts) {
        constexpr eCounts K = decltype(counts)::value;
        if (g_nBpp == 16)
            Blur<WORD, K>(locks, rules, x, y, width, height, radiusX, radiusY, sx, sy);
        else
            Blur<DWORD, K>(locks, rules, x, y, width, height, radiusX, radiusY, sx, sy);
    };
    if (keyMode != 1)
        blur(std::integral_constant<eCounts, eCounts::All>{});
    else if (!IsDirect3D())
        blur(std::integral_constant<eCounts, eCounts::NotKey>{});
    else if (g_nBpp == 16)
        blur(std::integral_constant<eCounts, eCounts::AlphaBits16>{});
    else
        blur(std::integral_constant<eCounts, eCounts::AlphaByte>{});
    return 1;
}

int DDMosaic(DDSURFACEDATA* dst, int x, int y, int width, int height, int cell, DDSURFACEDATA* src, int sx,
             int sy, int keyMode) {
    if (cell == 0) return 1;
    if (cell < 0 || width <= 0 || height <= 0) return 1;
    if (!DistinctSurfaces(dst, src)) return 0;
    cEffectLocks locks(dst, src);
    if (!locks.Locked()) return 0;
    if (g_nBpp != 16 && g_nBpp != 32 && !(g_nBpp == 8 && !IsDirect3D())) return 1;
    Mosaic(locks, RulesOf(keyMode), x, y, width, height, cell, sx, sy);
    return 1;
}
