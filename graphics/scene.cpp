// graphics/scene.cpp
#include "graphics/scene.h"

#include "graphics/library_core.h"
#include "shell/report_log.h"

bool DDBeginScene() {
    if (!IsDirect3D() || !lpDevice) return false;
    // bInScene lets every draw call this first: the device is asked once, and later calls succeed
    // at once until DDEndScene clears the flag.
    if (lpDTCon->bInScene) return true;
    HRESULT hr = lpDevice->BeginScene();
    if (FAILED(hr)) {
        ReportLogEc("BeginScene Err %x", static_cast<unsigned>(hr));
        return false;
    }
    lpDTCon->bInScene = 1;
    return true;
}

void DDEndScene() {
    if (!IsDirect3D() || !lpDevice || !lpDTCon->bInScene) return;
    lpDevice->EndScene();
    // The flag is cleared whatever EndScene returned, so the next DDBeginScene asks the device
    // again.
    lpDTCon->bInScene = 0;
}

bool DDSetRenderTarget(int, DDSURFACEDATA* sd) {
    // Unsuitable surfaces are refused silently; only a device failure is logged.
    if (!lpDevice || !sd || !sd->lpDT || !sd->lpDT->bRenderTarget || !sd->lpDT->lpSurface) return false;
    HRESULT hr = lpDevice->SetRenderTarget(0, sd->lpDT->lpSurface);
    if (FAILED(hr)) {
        ReportLogEc("SetRenderTarget Err %x (%s)", static_cast<unsigned>(hr), sd->szFileName);
        return false;
    }
    return true;
}
