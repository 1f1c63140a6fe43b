// graphics/surface_lock.h
// The one way software pixel routines reach a surface's memory: a scoped lock that
// hides the back ends. A DirectDraw surface is locked in place; a Direct3D render
// target is copied to its system-memory twin, locked there, and copied back when the
// lock ends, so writes reach the picture only at the unlock.
#pragma once

#include "graphics/surface.h"

class cSurfaceLock {
public:
    // Locks the surface (a mirrored variant as its base, BackBuffer as VirBackBuffer
    // while the virtual back buffer is on). The row pitch in bytes goes to *pPitch.
    // Success is m_lpBits set; a surface without a usable part stays unlocked.
    cSurfaceLock(DDSURFACEDATA* lpSD, int* pPitch);
    ~cSurfaceLock();
    cSurfaceLock(const cSurfaceLock&) = delete;
    cSurfaceLock& operator=(const cSurfaceLock&) = delete;

    DDSURFACEDATA* m_lpSD = nullptr;  // null when nothing is locked
    BYTE* m_lpBits = nullptr;
    int m_nBpp = 32;
    int m_nBytePerPixel = 4;
};

// 1 for BackBuffer in full screen: the one surface whose 16-bit layout (R5G6B5)
// differs from the texture layout under Direct3D.
BOOL DDIsFlipBackBuffer(const DDSURFACEDATA* surface);

// DirectDraw: locks the whole surface (the caller unlocks). Direct3D: writes its
// refusal to the trace log and answers true without locking.
bool DDLock(DDSURFACEDATA* sd, DDSURFACEDESC2* desc, BYTE** bits, int bpp);
