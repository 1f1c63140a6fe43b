// graphics/device_restore.cpp
#include "graphics/device_restore.h"

#include <cstring>
#include <vector>

#include "graphics/font.h"
#include "graphics/library_core.h"
#include "graphics/palette.h"
#include "graphics/scene.h"
#include "graphics/transparent_colour.h"
#include "platform/window.h"
#include "shell/report_log.h"

namespace {

bool HasFile(const DDSURFACEDATA* sd) {
    return sd->szFileName[0] && std::strcmp(sd->szFileName, "E") != 0;
}

template <class T>
void ReleaseInterface(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

IDirectDrawSurface7* DDSurfaceOf(DDSURFACEDATA* sd) {
    return sd && sd->lpDDS ? sd->lpDDS->lpDDSurface : nullptr;
}

// Makes a texture of g_SurfaceList again in the device's new memory.
void RecreateTexture(DDSURFACEDATA* sd) {
    DTDATA* dt = sd->lpDT;
    const BOOL shareBase = sd->lpBaseSD != nullptr;
    if (HasFile(sd)) {
        char file[sizeof sd->szFileName];
        std::memcpy(file, sd->szFileName, sizeof file);
        if (DDCreateSurfaceFromFile(sd, file, dt->bColorKey, g_nBpp, sd->bSystemMemory, dt->nMemoryType,
                                    shareBase, nullptr, sd->nMirrorWidth, sd->nMirrorHeight, TRUE) != 0)
            EcLogPuts("Err");
        return;
    }
    if (!DDCreateSurface(sd, sd->nWidth, sd->nHeight, dt->bColorKey, sd->bSystemMemory, dt->nMemoryType,
                         shareBase, TRUE))
        EcLogPuts("Err");
    sd->bLost = 1;
}

}  // namespace

bool DDReloadSurface(DDSURFACEDATA* sd, int bpp) {
    if (IsDirect3D()) return true;
    if (!sd) return false;
    // The copy names the surface after its file again: not from the same buffer.
    char file[sizeof sd->szFileName];
    std::memcpy(file, sd->szFileName, sizeof file);
    return CopyBitmap(sd, file, bpp, nullptr, sd->nMirrorWidth, sd->nMirrorHeight);
}

bool DDRestore() {
    if (IsDirect3D()) {
        EcLogPuts(
            "D3D\x82\xC5\x82\xCD"
            "DDRestore\x82\xCD\x96\xA2\x91\xCE\x89\x9E");  // D3DではDDRestoreは未対応
        return true;
    }
    IDirectDrawSurface7* primary = DDSurfaceOf(&PrimarySD);
    if (!primary || primary->IsLost() != DDERR_SURFACELOST) return true;
    primary->Restore();
    if (IDirectDrawSurface7* back = DDSurfaceOf(&BackBuffer); back && back->IsLost() == DDERR_SURFACELOST)
        back->Restore();
    if (g_lpSurfaceTable) {
        for (int i = 0; i < g_nSurfaceTableCount; ++i) {
            DDSURFACEDATA* sd = &g_lpSurfaceTable[i];
            IDirectDrawSurface7* surface = DDSurfaceOf(sd);
            if (!surface) continue;
            if (surface->IsLost() == DDERR_SURFACELOST) surface->Restore();
            // A system-memory surface kept its picture.
            if (sd->bSystemMemory) continue;
            if (HasFile(sd))
                DDReloadSurface(sd, g_nBpp);
            else
                sd->bLost = 1;
        }
    }
    if (g_nBpp == 8 && g_lpDDPalette) g_lpDDPalette->SetEntries(0, 0, 256, g_ScreenPalette);
    // A copy: a font restore never adds or removes fonts, but the list is not ours.
    const std::vector<Font*> fonts(g_FontList.begin(), g_FontList.end());
    for (Font* font : fonts) font->Restore();
    return true;
}

bool DDRestoreLostSurface(DDSURFACEDATA* sd) {
    IDirectDrawSurface7* surface = IsDirect3D() ? nullptr : DDSurfaceOf(sd);
    if (!surface) return true;
    if (surface->IsLost() == DDERR_SURFACELOST) surface->Restore();
    if (sd->bSystemMemory) return true;
    sd->bLost = 1;
    return !HasFile(sd) || DDReloadSurface(sd, g_nBpp);
}

void DDRestoreNumberSheets(DDSURFACEDATA* sheets, Font* fonts, int count) {
    if (IsDirect3D()) return;
    for (int i = 0; i < count; ++i) {
        IDirectDrawSurface7* surface = DDSurfaceOf(&sheets[i]);
        if (!surface || surface->IsLost() != DDERR_SURFACELOST) continue;
        surface->Restore();
        if (!sheets[i].bSystemMemory) RenderNumberSheet(&sheets[i], &fonts[i]);
    }
}

int DDRestoreAfterLoss(bool (*pfnRestoreOwned)(), DDSURFACEDATA* sheets, Font* fonts, int count) {
    IDirectDrawSurface7* primary = IsDirect3D() ? nullptr : DDSurfaceOf(&PrimarySD);
    if (!primary || primary->IsLost() != DDERR_SURFACELOST) return 1;
    if (!DDRestore()) return 0;
    if (pfnRestoreOwned && !pfnRestoreOwned()) return 0;
    DDRestoreNumberSheets(sheets, fonts, count);
    return 1;
}

int DDRestoreSurface() {
    if (!IsDirect3D()) {
        EcLogPuts(
            "DD\x82\xC5\x82\xCD"
            "DDRestoreSurface\x82\xCD\x96\xA2\x91\xCE\x89\x9E");  // DDではDDRestoreSurfaceは未対応
        return 1;
    }
    if (!lpDevice) return 0;
    EcLogPuts("Restore In");
    // A device that is not lost keeps everything: the request also comes when the
    // user only switches back to the game (and releasing first would leave it without
    // its pictures). Past this point the device really was lost, which only tests
    // cause here; the game thread keeps drawing meanwhile, and those draws do nothing
    // on the lost device.
    if (lpDevice->TestCooperativeLevel() == D3D_OK) {
        EcLogPuts("Restore Out");
        return 1;
    }
    const std::vector<DDSURFACEDATA*> surfaces(g_SurfaceList.begin(), g_SurfaceList.end());
    // The pointers are cleared so draws refuse the surfaces and a second attempt releases
    // nothing twice.
    for (DDSURFACEDATA* sd : surfaces) {
        if (!sd->lpDT || sd->lpDT->nMemoryType == DTMEMORYTYPE_SYSTEM) continue;
        ReleaseInterface(sd->lpDT->lpSurface);
        ReleaseInterface(sd->lpDT->lpTexture);
    }
    const std::vector<Font*> fonts(g_FontList.begin(), g_FontList.end());
    for (Font* font : fonts) {
        for (HRESULT hr : {font->m_lpD3DXFont ? font->m_lpD3DXFont->OnLostDevice() : D3D_OK,
                           font->m_lpSprite ? font->m_lpSprite->OnLostDevice() : D3D_OK})
            if (FAILED(hr)) EcLog("lpFont->OnLostDevice hr = %d", static_cast<int>(hr));
    }
    if (BackBuffer.lpDT) ReleaseInterface(BackBuffer.lpDT->lpSurface);
    if (lpDevice->TestCooperativeLevel() != D3DERR_DEVICENOTRESET) {
        // 復旧失敗…リセット可能な状態ではありません…
        EcLogPuts(
            "\x95\x9C\x8B\x8C\x8E\xB8\x94s\x81\x63\x83\x8A\x83Z\x83\x62\x83g\x89\xC2\x94\\\x82\xC8\x8F\xF3"
            "\x91\xD4"
            "\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81\x63");
        return 0;
    }
    D3DPRESENT_PARAMETERS params = lpDTCon->d3dpp;
    if (FAILED(lpDevice->Reset(&params))) return 0;
    lpDTCon->bInScene = 0;  // a reset device is outside any scene
    DDSetRenderStates();
    if (BackBuffer.lpDT &&
        SUCCEEDED(lpDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &BackBuffer.lpDT->lpSurface)))
        BackBuffer.lpDT->lpSurface->GetDesc(&BackBuffer.lpDT->desc);
    for (Font* font : fonts) {
        if (font->m_lpD3DXFont) font->m_lpD3DXFont->OnResetDevice();
        if (font->m_lpSprite) font->m_lpSprite->OnResetDevice();
    }
    for (DDSURFACEDATA* sd : surfaces)
        if (sd->lpDT) RecreateTexture(sd);
    if (DDSurfaceUsable(lpDTCon->lpTargetSD)) DDSetRenderTarget(0, lpDTCon->lpTargetSD);
    for (Font* font : fonts) font->Restore();
    // A full-screen window was minimised when the device went.
    if (!g_nWindowMode) ShowWindow(g_hDDWnd, SW_SHOWNORMAL);
    EcLogPuts("Restore Out");
    return 1;
}
