// tests/graphics/effect_surfaces.h
// Surfaces for the software effect tests, written and read as raw pixels: grey levels
// put into every channel in the surface layout of the mode (opaque where Direct3D
// keeps alpha), the transparent pixel of the mode, and channels read back.
#pragma once

#include <array>
#include <vector>

#include "tests/graphics/drawing_session.h"

// A grey level v in every channel (an index at 8 bits); -1 stands for the
// transparent pixel of the mode.
inline uint32_t GreyPixel(int v) {
    if (g_nBpp == 8) return v < 0 ? g_dwColorKey : static_cast<uint32_t>(v);
    const int* f = g_PixelFormat[1];
    if (v < 0) return lpDTCon ? 0 : g_dwColorKey;
    uint32_t p = 0;
    for (int k = 0; k < 3; ++k) p |= static_cast<uint32_t>(v & f[4 + k]) << f[k];
    if (lpDTCon) p |= static_cast<uint32_t>(f[7]) << f[3];
    return p;
}

// Pixel x of a locked row at the lock's depth.
inline void PutLockedPixel(const cSurfaceLock& lock, int pitch, int x, int y, uint32_t p) {
    BYTE* row = lock.m_lpBits + static_cast<ptrdiff_t>(y) * pitch;
    if (lock.m_nBpp == 8)
        row[x] = static_cast<BYTE>(p);
    else if (lock.m_nBpp == 16)
        reinterpret_cast<WORD*>(row)[x] = static_cast<WORD>(p);
    else
        reinterpret_cast<DWORD*>(row)[x] = p;
}

inline void PutPixel(DDSURFACEDATA* sd, int x, int y, uint32_t p) {
    int pitch = 0;
    cSurfaceLock lock(sd, &pitch);
    if (lock.m_lpBits) PutLockedPixel(lock, pitch, x, y, p);
}

// A w x h surface (a render target under Direct3D) holding grey levels row by row.
inline bool MakeGreySurface(DDSURFACEDATA* sd, int w, int h, const std::vector<int>& greys) {
    if (!DDCreateSurface(sd, w, h, TRUE)) return false;
    int pitch = 0;
    cSurfaceLock lock(sd, &pitch);
    if (!lock.m_lpBits) return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            PutLockedPixel(lock, pitch, x, y, GreyPixel(greys[static_cast<size_t>(y) * w + x]));
    return true;
}

// Red, green and blue of a raw pixel by the surface layout (set 1) or the back
// buffer's (set 0).
inline std::array<int, 3> Channels(uint32_t p, int set = 1) {
    const int* f = g_PixelFormat[set];
    if (g_nBpp == 8) return {static_cast<int>(p), static_cast<int>(p), static_cast<int>(p)};
    return {static_cast<int>((p >> f[0]) & f[4]), static_cast<int>((p >> f[1]) & f[5]),
            static_cast<int>((p >> f[2]) & f[6])};
}

// The red channel (the index at 8 bits) of each pixel of row y of a surface.
inline std::vector<int> RedRow(DDSURFACEDATA* sd, int y, int w) {
    std::vector<int> out;
    for (int x = 0; x < w; ++x) out.push_back(Channels(RawPixel(sd, x, y))[0]);
    return out;
}
