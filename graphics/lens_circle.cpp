// graphics/lens_circle.cpp
#include "graphics/lens_circle.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/batch.h"
#include "graphics/blit.h"
#include "graphics/effect_pixels.h"
#include "graphics/library_core.h"
#include "platform/numeric.h"

namespace {

// One row or band of the circle: the row at offset t sets its half width; h rows.
void CircleBand(DDSURFACEDATA* dst, int centreX, int centreY, int64_t left, int64_t right, int radius,
                int64_t t, int64_t tHalf, int h, DDSURFACEDATA* src, int srcCentreX, int srcCentreY,
                int keyMode) {
    // Squares in 64 bits; a row past the radius has no width.
    const int64_t rest = int64_t{radius} * radius - tHalf * tHalf;
    // The test also keeps a negative number away from the square root.
    if (rest < 0) return;
    int64_t k = DoubleToInt(std::sqrt(static_cast<double>(rest)));
    // The widest rows lose a pixel on each side. With radius 10, tHalf 0 gives k 10, cut to 9 and
    // a width of 18, while tHalf 6 gives the root of 64, so k 8 and a width of 16.
    if (k >= radius) k = radius - 1;
    int64_t x0 = srcCentreX - k, x = centreX - k, width = 2 * k;
    // Columns cut off on the left move the destination by the same amount, so the remaining pixels
    // keep their place in the circle.
    if (x0 < left) {
        width -= left - x0;
        x += left - x0;
        x0 = left;
    }
    if (x0 + width >= right) width = right - x0;
    // A row wholly outside left..right ends with a width of zero or less. The range test on x must
    // come before the cast to int below.
    if (width <= 0 || x < INT32_MIN || x > INT32_MAX) return;
    const int w = static_cast<int>(width), dx = static_cast<int>(x), sx = static_cast<int>(x0);
    const int dy = static_cast<int>(centreY + t), sy = static_cast<int>(srcCentreY + t);
    if (IsDirect3D())
        DDBlt(dst, dx, dy, w, h, src, sx, sy, w, h, keyMode);
    else
        DDBltFast(dst, dx, dy, w, h, src, sx, sy, keyMode);
}

// How the lens writes a source pixel s over the destination pixel d; false leaves d.
struct cLensWriter {
    // nBpp, nKeyMode and bFlip matter only in Direct3D, dwKey only in DirectDraw, where
    // key-coloured pixels are skipped whatever the key mode.
    int bD3D, nBpp, nKeyMode;
    bool bFlip;
    DWORD dwKey;

    bool Write(uint32_t s, uint32_t& d) const {
        if (!bD3D) {
            if (s == dwKey) return false;
            d = s;
            return true;
        }
        if (nBpp == 32) {
            // A 32-bit pixel whose top byte is zero is left out; any other replaces the
            // destination whole, without blending.
            if (s <= 0xFFFFFF) return false;
            d = s;
            return true;
        }
        if (nKeyMode == 1 && !(s & 0xA000)) return false;
        // The pixel is repacked from the layout in g_PixelFormat[1] to the one in
        // g_PixelFormat[0]; the second channel is doubled on the way, so 15 becomes 30.
        if (bFlip) {
            const int* tex = g_PixelFormat[1];
            const int* back = g_PixelFormat[0];
            s = PixelChannel(s, tex[0], tex[4]) << back[0] |
                (PixelChannel(s, tex[1], tex[5]) * 2) << back[1] | PixelChannel(s, tex[2], tex[6]) << back[2];
        }
        d = s;
        return true;
    }
};

// Each destination pixel at (dx, dy) from the centre fetches the source pixel at (dx, dy) * depth
// / z, where z is the root of sphere² - dx² - dy². With radius 30 and depth 40, sphere is 50: at
// dx 30, dy 0, z is 40 and the offset stays 30, while at dx 14 z is 48 and the offset shrinks to
// about 11.7. The middle is therefore magnified and the rim meets the picture around it.
template <class P>
void Lens(cEffectLocks& locks, const cLensWriter& writer, int centreX, int centreY, int radius, int depth,
          int64_t sphere, int srcCentreX, int srcCentreY, bool clear) {
    const DDSURFACEDATA* d = locks.Dst();
    const DDSURFACEDATA* s = locks.Src();
    // Only the part of the square -radius..radius inside the destination is walked.
    const int64_t dyFirst = std::max<int64_t>(-int64_t{radius}, -int64_t{centreY});
    const int64_t dyEnd = std::min<int64_t>(int64_t{radius} + 1, int64_t{d->nHeight} - centreY);
    const int64_t dxFirst = std::max<int64_t>(-int64_t{radius}, -int64_t{centreX});
    const int64_t dxEnd = std::min<int64_t>(int64_t{radius} + 1, int64_t{d->nWidth} - centreX);
    // An empty column range has to leave here, because the table size below is worked out from it.
    if (dxFirst >= dxEnd) return;
    const int64_t r2 = int64_t{radius} * radius, d2 = sphere * sphere;
    // The offsets of each |dx| on the current row: the lens is symmetric, and
    // -(a / z) is exactly (-a) / z, so each |dx| is worked out once per row.
    struct cOffsets {
        double qx, qy;
        bool bCentre;  // z is 0: the offsets are (dx, dy)
    };
    // The table covers only the distances in use. With centreX -5, radius 20 and a wide
    // destination, dx runs from 5 to 20, so aMin is 5 and the table has 16 entries.
    const int64_t aMin = dxFirst <= 0 && dxEnd > 0 ? 0 : std::min(std::abs(dxFirst), std::abs(dxEnd - 1));
    const int64_t aMax = std::max(std::abs(dxFirst), std::abs(dxEnd - 1));
    // The vector is kept between calls to save allocations, so entries can hold values from an
    // earlier row or call.
    static thread_local std::vector<cOffsets> s_Offsets;
    s_Offsets.resize(static_cast<size_t>(aMax - aMin + 1));
    for (int64_t dy = dyFirst; dy < dyEnd; ++dy) {
        const int64_t dy2 = dy * dy;
        if (dy2 > r2) continue;
        P* dstRow = locks.DstRow<P>(static_cast<int>(centreY + dy));
        for (int64_t a = aMin; a <= aMax; ++a) {
            const int64_t rr = a * a + dy2;
            // Entries beyond this distance stay stale; the same radius test in the loop below
            // keeps them from being read.
            if (rr > r2) break;
            const double z = std::sqrt(static_cast<double>(d2 - rr));
            s_Offsets[a - aMin] = {static_cast<double>(a * depth) / z,
                                   static_cast<double>(std::abs(dy) * depth) / z, z == 0};
        }
        for (int64_t dx = dxFirst; dx < dxEnd; ++dx) {
            P& out = dstRow[centreX + dx];
            const int64_t a = std::abs(dx);
            if (a * a + dy2 > r2) {
                if (clear) out = 0;
                continue;
            }
            const cOffsets& o = s_Offsets[a - aMin];
            int64_t ox = dx, oy = dy;
            if (!o.bCentre) {
                // The sign is put back before 0.5 is added, so opposite offsets need not round to
                // mirrored values.
                ox = DoubleToInt((dx < 0 ? -o.qx : o.qx) + 0.5);
                oy = DoubleToInt((dy < 0 ? -o.qy : o.qy) + 0.5);
            }
            const int64_t px = srcCentreX + ox, py = srcCentreY + oy;
            if (px < 0 || py < 0 || px >= s->nWidth || py >= s->nHeight) {
                if (clear) out = 0;
                continue;
            }
            // The value starts as the destination pixel. When the writer refuses the source pixel,
            // clear turns even a pixel inside the disc to 0.
            uint32_t value = out;
            if (writer.Write(locks.SrcRow<P>(static_cast<int>(py))[px], value))
                out = static_cast<P>(value);
            else if (clear)
                out = 0;
        }
    }
}

}  // namespace

// Copies a disc as a stack of horizontal strips, one blit each, from the highest offset to the
// lowest. halfWidth and halfHeight limit the source area around its centre. A radius or band
// height of zero or less returns 0; a null surface draws nothing but returns 1.
int DDCircleBlt(DDSURFACEDATA* dst, int centreX, int centreY, int halfWidth, int halfHeight, int radius,
                int bandHeight, DDSURFACEDATA* src, int srcCentreX, int srcCentreY, int keyMode) {
    if (radius <= 0 || bandHeight <= 0) return 0;
    if (!dst || !src) return 1;
    DDResolveMirror(&dst);
    DDResolveMirror(&src);
    const int64_t left = std::max<int64_t>(int64_t{srcCentreX} - halfWidth, 0);
    const int64_t right = std::min<int64_t>(int64_t{srcCentreX} + halfWidth, src->nWidth);
    const int64_t n = bandHeight;
    DDBeginBatch(0);
    if (n == 1) {
        // Rows from radius - 1 down to -radius, those inside the sprite only.
        const int64_t top = std::min<int64_t>(int64_t{radius} - 1, int64_t{halfHeight} - 1);
        // With radius 10 and halfHeight 6 the rows run from 5 down to -6.
        const int64_t bottom = std::max<int64_t>(-int64_t{radius}, -int64_t{halfHeight});
        for (int64_t t = top; t >= bottom; --t)
            CircleBand(dst, centreX, centreY, left, right, radius, t, t, 1, src, srcCentreX, srcCentreY,
                       keyMode);
    } else {
        // With radius 100, bands of 8 and halfHeight 50, t starts at 92 and drops by 48 to 44, the
        // first band that reaches into the sprite. The loop then moves it to 42, and later bands
        // follow on from there.
        int64_t t = int64_t{radius} - n;
        // Bands at or below halfHeight are skipped: start at the first one above it.
        if (t >= halfHeight) t -= ((t - halfHeight) / n + 1) * n;
        while (t >= -int64_t{radius}) {
            if (t + n <= -int64_t{halfHeight}) break;
            // A band reaching past the sprite's edge is moved back inside it.
            if (t + n > halfHeight) t = halfHeight - n;
            // The last band can overlap the one before it: in the same example -54 becomes -50,
            // although rows from -46 up are already drawn. The next step gives -58, which ends the
            // loop.
            if (t < -int64_t{halfHeight}) t = -int64_t{halfHeight};
            // The band's middle row sets its width, so a band of 8 is measured at t + 4.
            CircleBand(dst, centreX, centreY, left, right, radius, t, t + (n >> 1), bandHeight, src,
                       srcCentreX, srcCentreY, keyMode);
            t -= n;
        }
    }
    DDFlushBatch();
    return 1;
}

int DDBltLens(DDSURFACEDATA* dst, int centreX, int centreY, int radius, int depth, DDSURFACEDATA* src,
              int srcCentreX, int srcCentreY, int keyMode, BOOL clear) {
    if (depth < 0 || radius < 0) return 0;
    const int64_t sphere =
        DoubleToInt(std::sqrt(static_cast<double>(int64_t{radius} * radius + int64_t{depth} * depth)));
    // A lens too shallow for its depth is refused: radius 1 with depth 5 gives a root of about
    // 5.1, sphere 5, and returns 0. This also rules out a radius of 0.
    if (depth >= sphere) return 0;
    if (!dst || !src) return 1;
    if (IsDirect3D()) {
        DDResolveMirror(&dst);
        DDResolveMirror(&src);
        DDRedirectBackBuffer(&dst);
        DDRedirectBackBuffer(&src);
    }
    cEffectLocks locks(dst, src);
    if (!locks.Locked()) return 1;
    const cLensWriter writer{IsDirect3D(), g_nBpp, keyMode,
                             IsDirect3D() && g_nBpp == 16 && DDIsFlipBackBuffer(locks.Dst()), g_dwColorKey};
    // Only 32-bit Direct3D clears around the disc.
    const bool bClear = clear && IsDirect3D() && g_nBpp == 32;
    // The colour depth picks the pixel type. At a depth with no branch here, 8-bit Direct3D
    // included, nothing is drawn and the result is still 1.
    if (g_nBpp == 32)
        Lens<DWORD>(locks, writer, centreX, centreY, radius, depth, sphere, srcCentreX, srcCentreY, bClear);
    else if (g_nBpp == 16)
        Lens<WORD>(locks, writer, centreX, centreY, radius, depth, sphere, srcCentreX, srcCentreY, bClear);
    else if (g_nBpp == 8 && !IsDirect3D())
        Lens<BYTE>(locks, writer, centreX, centreY, radius, depth, sphere, srcCentreX, srcCentreY, bClear);
    return 1;
}
