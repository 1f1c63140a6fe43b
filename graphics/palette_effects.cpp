// graphics/palette_effects.cpp
#include "graphics/palette_effects.h"

#include <algorithm>
#include <cstring>

#include "graphics/library_core.h"
#include "graphics/surface_lock.h"
#include "shell/report_log.h"

namespace {

constexpr int kEntryBytes = 4;

struct cEntry {
    BYTE b[kEntryBytes];
};

// A palette range is usable when it lies inside the 256 entries.
bool RangeInPalette(int first, int last) {
    return first >= 0 && last <= 255 && first <= last;
}

}  // namespace

void DDBlendPalette(BYTE* dstPalette, int first, int last, int share, BYTE red, BYTE green, BYTE blue,
                    const BYTE* srcPalette) {
    if (!dstPalette || !srcPalette) return;
    // The range is clamped here, whereas DDRotatePalette rejects one that leaves the palette.
    first = std::max(first, 0);
    last = std::min(last, 255);
    if (first > last) return;
    // Source and destination may be the same palette: each channel is read before it is
    // overwritten, so mixing in place works.
    std::memmove(dstPalette + first * kEntryBytes, srcPalette + first * kEntryBytes,
                 static_cast<size_t>(last - first + 1) * kEntryBytes);
    const int colour[3] = {red, green, blue};
    for (int k = first; k <= last; ++k) {
        BYTE* e = dstPalette + k * kEntryBytes;
        const BYTE* s = srcPalette + k * kEntryBytes;
        // The two weights add up to 256, so the result stays within 0 to 255. With share 128, a
        // channel of 200 mixed toward 0 gives 200 * 128 >> 8 = 100.
        for (int c = 0; c < 3; ++c) e[c] = static_cast<BYTE>((s[c] * share + colour[c] * (256 - share)) >> 8);
        e[3] = 1;
    }
}

void DDRotatePalette(BYTE* dstPalette, int first, int last, int n, int direction, const BYTE* srcPalette) {
    if (!dstPalette || !srcPalette) return;
    // At other depths dstPalette is left untouched.
    if (g_nBpp != 8 && g_nBpp != 16 && g_nBpp != 32) return;
    std::memmove(dstPalette, srcPalette, 256 * kEntryBytes);
    if (direction != 0 && direction != 1) return;
    // A range or a count outside the palette would move entries past its end: only the
    // copy is made then.
    if (!RangeInPalette(first, last) || n < 0 || n > last - first + 1) {
        EcLog("DDRotatePalette Err first = %d last = %d n = %d", first, last, n);
        return;
    }
    cEntry* begin = reinterpret_cast<cEntry*>(dstPalette) + first;
    cEntry* end = reinterpret_cast<cEntry*>(dstPalette) + last + 1;
    if (n == 0 || n == end - begin) return;
    // std::rotate takes the element that is to become the first. For entries 10 to 13 and n = 1,
    // direction 0 brings 13 to 10 and moves the others up by one; direction 1 brings 11 to 10 and
    // sends the old 10 to 13.
    if (direction == 0)
        std::rotate(begin, end - n, end);
    else
        std::rotate(begin, begin + n, end);
}

// The result is 1 on every path, so it does not tell the caller whether anything was read.
int DDSetPalette_UnPal(BYTE* palette, DDSURFACEDATA* surface) {
    if (!palette || !surface) return 1;
    int pitch = 0;
    cSurfaceLock lock(surface, &pitch);
    if (!lock.m_lpBits) {
        // Nothing can be read: the palette stays as it was.
        if (IsDirect3D()) EcLog("DDSetPalette_UnPal Lock Err");
        return 1;
    }
    const DDSURFACEDATA* sd = lock.m_lpSD;
    // Indices 0 to 2 are the shifts of red, green and blue, 3 is the shift of the alpha bit, and 4
    // to 6 are the channel masks.
    const int* f = g_PixelFormat[1];
    for (int k = 0; k < 256; ++k) {
        // Entry 37, for example, is read from column 5, row 10.
        const int x = k % 16, y = 8 + k / 16;
        if (x >= sd->nWidth || y >= sd->nHeight) continue;  // a picture too small for the block
        const BYTE* row = lock.m_lpBits + static_cast<ptrdiff_t>(y) * pitch;
        BYTE* e = palette + k * kEntryBytes;
        if (g_nBpp == 16) {
            const WORD p = reinterpret_cast<const WORD*>(row)[x];
            const int r = (p >> f[0]) & f[4], g = (p >> f[1]) & f[5], b = (p >> f[2]) & f[6];
            if (IsDirect3D()) {
                // A clear texel leaves its entry as it was. The mask tests also keep the divisions
                // below from dividing by zero.
                if (!((p >> f[3]) & 1) || !f[4] || !f[5] || !f[6]) continue;
                // The channel is stretched to 0 to 255: with a mask of 31, 31 becomes 255 and 16
                // becomes 131. The flags byte is not written at 16 bits.
                e[0] = static_cast<BYTE>(r * 255 / f[4]);
                e[1] = static_cast<BYTE>(g * 255 / f[5]);
                e[2] = static_cast<BYTE>(b * 255 / f[6]);
            } else {
                e[0] = static_cast<BYTE>(r), e[1] = static_cast<BYTE>(g), e[2] = static_cast<BYTE>(b);
            }
        } else if (g_nBpp == 32) {
            const BYTE* p = row + x * 4;
            if (IsDirect3D() && p[3] == 0) continue;
            // The pixel's bytes lie in memory as blue, green, red, alpha, so red and blue change
            // places, and alpha lands in the flags byte.
            e[0] = p[2], e[1] = p[1], e[2] = p[0], e[3] = p[3];
        }
    }
    return 1;
}
