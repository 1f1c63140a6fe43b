// graphics/surface_lock.cpp
#include "graphics/surface_lock.h"

#include "graphics/blit.h"
#include "graphics/library_core.h"
#include "shell/message_boxes.h"
#include "shell/report_log.h"

// Gives direct access to a surface's pixels for the lifetime of a cSurfaceLock object, on either
// back end. The constructor locks and fills in the bits and pitch, and the destructor unlocks and,
// for a render target, sends the changes back to the device. m_lpSD is set only after a successful
// lock and tells the destructor whether there is anything to undo. DirectDraw surfaces are locked
// through DDLock.
cSurfaceLock::cSurfaceLock(DDSURFACEDATA* lpSD, int* pPitch) {
    if (pPitch) *pPitch = 0;
    if (!lpSD) return;
    if (IsDirect3D()) {
        DDResolveMirror(&lpSD);
        DDRedirectBackBuffer(&lpSD);
        m_nBpp = g_nBpp;
        m_nBytePerPixel = g_nBpp / 8;
        DTDATA* dt = lpSD->lpDT;
        if (!dt || !lpDevice) return;
        D3DLOCKED_RECT lock;
        if (dt->bRenderTarget && lpSD != &BackBuffer) {
            // The render target's pixels are copied into its system-memory twin, and the caller
            // then works on that copy.
            if (!dt->lpSurface || !dt->lpSystemSurface ||
                FAILED(lpDevice->GetRenderTargetData(dt->lpSurface, dt->lpSystemSurface))) {
                EcLog(
                    "FAILED( "
                    "lpDevice->GetRenderTargetData(lpSD->lpDT->lpSurface,lpSD->lpDT->lpSystemSurface) )");
                return;
            }
            if (FAILED(dt->lpSystemSurface->LockRect(&lock, nullptr, 0))) {
                EcLog("FAILED( lpSD->lpDT->lpSystemSurface->LockRect(&lock, NULL, 0) )");
                return;
            }
        } else {
            if (!dt->lpSurface) return;
            if (FAILED(dt->lpSurface->LockRect(&lock, nullptr, 0))) {
                DebugErrorBoxF("FAILED( lpSD->lpDT->lpSurface->LockRect(&(lock), NULL, 0) )");
                return;
            }
        }
        // The resolved surface is kept, not the one passed in, so the destructor unlocks the
        // surface that was really locked.
        m_lpSD = lpSD;
        m_lpBits = static_cast<BYTE*>(lock.pBits);
        if (pPitch) *pPitch = lock.Pitch;
        return;
    }
    m_nBpp = g_nBpp;
    m_nBytePerPixel = g_nBpp / 8;
    DDSURFACEDESC2 desc;
    BYTE* bits = nullptr;
    if (!DDLock(lpSD, &desc, &bits, g_nBpp) || !bits) return;
    m_lpSD = lpSD;
    m_lpBits = bits;
    if (pPitch) *pPitch = desc.lPitch;
}

// Has to take the same branch as the constructor did, so the back end and bRenderTarget must not
// change while the lock is held.
cSurfaceLock::~cSurfaceLock() {
    if (!m_lpSD) return;
    if (IsDirect3D()) {
        DTDATA* dt = m_lpSD->lpDT;
        if (m_lpSD == &BackBuffer) {
            if (FAILED(dt->lpSurface->UnlockRect()))
                EcLog("Back :: D3D_OK != m_lpSD->lpDT->lpSurface->UnlockRect();");
        } else if (dt->bRenderTarget) {
            if (FAILED(dt->lpSystemSurface->UnlockRect())) {
                EcLog("D3D_OK != m_lpSD->lpDT->lpSystemSurface->UnlockRect();");
            } else if (FAILED(
                           lpDevice->UpdateSurface(dt->lpSystemSurface, nullptr, dt->lpSurface, nullptr))) {
                DebugErrorBoxF(
                    "FAILED( lpDevice->UpdateSurface(m_lpSD->lpDT->lpSystemSurface, NULL, "
                    "m_lpSD->lpDT->lpSurface, "
                    "NULL)");
            }
        } else if (dt->lpSurface && FAILED(dt->lpSurface->UnlockRect())) {
            EcLog("D3D_OK != m_lpSD->lpDT->lpSurface->UnlockRect();");
        }
    } else if (m_lpSD->lpDDS && m_lpSD->lpDDS->lpDDSurface) {
        m_lpSD->lpDDS->lpDDSurface->Unlock(nullptr);
    }
    m_lpSD = nullptr;
    m_lpBits = nullptr;
}

// True only for the back buffer itself while g_nWindowMode is 0.
BOOL DDIsFlipBackBuffer(const DDSURFACEDATA* surface) {
    return surface == &BackBuffer && g_nWindowMode == 0 ? TRUE : FALSE;
}

// Locks a whole DirectDraw surface, which stays locked until the caller unlocks it. Under Direct3D
// it logs a message and returns true with desc and bits untouched, so callers test the back end
// first.
bool DDLock(DDSURFACEDATA* sd, DDSURFACEDESC2* desc, BYTE** bits, int bpp) {
    if (IsDirect3D()) {
        EcLog(
            "D3D\x82\xC5\x82\xCD"
            "DDLock\x82\xCD\x96\xA2\x91\xCE\x89\x9E");  // D3DではDDLockは未対応
        return true;
    }
    if (!sd || !sd->lpDDS || !sd->lpDDS->lpDDSurface || !desc) return false;
    *desc = DDSURFACEDESC2{};
    // DDLOCK_WAIT retries while the surface is busy drawing instead of failing at once.
    if (FAILED(sd->lpDDS->lpDDSurface->Lock(nullptr, desc, DDLOCK_WAIT, nullptr))) return false;
    if (bits && (bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32))
        *bits = static_cast<BYTE*>(desc->lpSurface);
    return true;
}
