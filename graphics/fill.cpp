// graphics/fill.cpp
#include "graphics/fill.h"

#include <algorithm>
#include <cstring>

#include "graphics/batch.h"
#include "graphics/blit.h"
#include "graphics/library_core.h"
#include "graphics/scene.h"
#include "graphics/surface_lock.h"
#include "graphics/transparent_colour.h"

namespace {

// Cuts the rectangle to the surface; false when nothing is left.
bool ClipToSurface(const DDSURFACEDATA* sd, int& x, int& y, int& w, int& h) {
    // The part cut off at the left also comes off the width: x = -3, w = 10 becomes x = 0, w = 7.
    // This has to come before the right edge test, which uses the corrected values.
    if (x < 0) w += x, x = 0;
    if (y < 0) h += y, y = 0;
    if (x + w > sd->nWidth) w = sd->nWidth - x;
    if (y + h > sd->nHeight) h = sd->nHeight - y;
    return w > 0 && h > 0;
}

void ColourFillDD(DDSURFACEDATA* sd, int x, int y, int w, int h, DWORD colour) {
    if (!DDSurfaceUsable(sd) || !ClipToSurface(sd, x, y, w, h)) return;
    // Right and bottom are exclusive, so the rectangle covers exactly w by h pixels.
    RECT r{x, y, x + w, y + h};
    DDBLTFX fx;
    fx.dwFillColor = colour;
    sd->lpDDS->lpDDSurface->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

// Expects a usable render target and a rectangle already clipped, as DDFillRectD3D hands over. The
// quad goes through the target's own vertex buffer.
void FillQuad(DDSURFACEDATA* sd, int x, int y, int w, int h, DWORD colour) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    const cQuadVertex v[4] = {{fx - 0.5f, fy - 0.5f, 0, 1, colour, 0, 0},
                              {fx - 0.5f, fy + fh - 0.5f, 0, 1, colour, 0, 0},
                              {fx + fw - 0.5f, fy - 0.5f, 0, 1, colour, 0, 0},
                              {fx + fw - 0.5f, fy + fh - 0.5f, 0, 1, colour, 0, 0}};
    IDirect3DVertexBuffer9* vb = sd->lpDT->lpVertexBuffer;
    void* data = nullptr;
    if (!vb || FAILED(vb->Lock(0, sizeof v, &data, 0))) return;
    std::memcpy(data, v, sizeof v);
    vb->Unlock();
    if (!DDBeginScene() || !DDSetRenderTarget(0, sd)) return;
    lpDevice->SetRenderState(D3DRS_TEXTUREFACTOR, colour);
    // The colour is taken from the texture factor set above, for colour and alpha alike, without
    // reading a texture.
    lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
    lpDevice->SetStreamSource(0, vb, 0, sizeof(cQuadVertex));
    lpDevice->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    lpDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    // Later drawing expects the current target, so it is put back after the fill.
    DDSetRenderTarget(0, lpDTCon->lpTargetSD);
}

void FillPixels(DDSURFACEDATA* sd, int x, int y, int w, int h, DWORD colour) {
    int pitch = 0;
    cSurfaceLock lock(sd, &pitch);
    if (!lock.m_lpBits) return;
    const DDSURFACEDATA* d = lock.m_lpSD;
    // Clipping uses the surface the lock holds, whose size bounds the memory written below.
    if (!ClipToSurface(d, x, y, w, h)) return;
    DWORD value = colour;
    if (g_nBpp == 16) {
        // The 8-bit channels are scaled to the format's maxima: with a maximum of 31, 128 becomes
        // 128 * 31 / 255 = 15.
        const int a = colour >> 24, r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
        if (DDIsFlipBackBuffer(d)) {
            const int* tex = g_PixelFormat[1];
            // Green is scaled by the texture maximum and then doubled for the back buffer, so with
            // a maximum of 31 a green of 255 becomes 62. No alpha is written here.
            const int* back = g_PixelFormat[0];
            value = (r * tex[4] / 255) << back[0] | (g * tex[5] / 255 * 2) << back[1] |
                    (b * tex[6] / 255) << back[2];
        } else {
            const int* f = g_PixelFormat[1];
            value = (a * f[7] / 255) << f[3] | (r * f[4] / 255) << f[0] | (g * f[5] / 255) << f[1] |
                    (b * f[6] / 255) << f[2];
        }
    } else if (g_nBpp != 32) {
        return;
    }
    for (int j = y; j < y + h; ++j) {
        // The pitch counts bytes and may exceed the visible width, so each row starts from it and
        // not from the width.
        BYTE* row = lock.m_lpBits + j * pitch;
        for (int i = x; i < x + w; ++i) {
            if (g_nBpp == 16)
                reinterpret_cast<WORD*>(row)[i] = static_cast<WORD>(value);
            else
                reinterpret_cast<DWORD*>(row)[i] = value;
        }
    }
}

}  // namespace

void DDFillRectD3D(DDSURFACEDATA* sd, int x, int y, int w, int h, DWORD colour) {
    if (!sd) return;
    if (!IsDirect3D()) {
        ColourFillDD(sd, x, y, w, h, colour);
        return;
    }
    // Both calls may put another surface in place of sd, so the usable test and the clipping have
    // to follow them.
    DDResolveMirror(&sd);
    DDRedirectBackBuffer(&sd);
    if (!DDSurfaceUsable(sd)) return;
    // The device can draw only into render targets; other textures are locked and written by the
    // processor.
    if (!sd->lpDT->bRenderTarget) {
        FillPixels(sd, x, y, w, h, colour);
        return;
    }
    if (!ClipToSurface(sd, x, y, w, h)) return;
    const DWORD transparent = sd == &BackBuffer ? lpDTCon->dwTransmitBack_32 : lpDTCon->dwTransmit_32;
    // Clear stores the value as it is, alpha included, whereas a quad passes through the blending
    // and alpha test states.
    if (sd->lpDT->bColorKey && (g_nBpp == 16 || g_nBpp == 32) && colour == transparent) {
        if (!DDBeginScene() || !DDSetRenderTarget(0, sd)) return;
        D3DRECT r{x, y, x + w, y + h};
        lpDevice->Clear(1, &r, D3DCLEAR_TARGET, transparent, 1.0f, 0);
        DDSetRenderTarget(0, lpDTCon->lpTargetSD);
        return;
    }
    // A batch that accepts the fill ends the work here; the quad is drawn only when it refuses.
    if (DDBatchFill(sd, x, y, w, h, colour)) return;
    FillQuad(sd, x, y, w, h, colour);
}

void DDFillSurfaceD3D(DDSURFACEDATA* sd, DWORD colour) {
    if (sd) DDFillRectD3D(sd, 0, 0, sd->nWidth, sd->nHeight, colour);
}

void DDFillRect(DDSURFACEDATA* sd, int x, int y, int w, int h, DWORD palNum) {
    if (!sd) return;
    if (IsDirect3D()) {
        DDFillRectD3D(sd, x, y, w, h, PalNumToRGB(palNum));
        return;
    }
    ColourFillDD(sd, x, y, w, h, PalNumToRGB(palNum));
}

void DDFillSurface(DDSURFACEDATA* sd, DWORD palNum) {
    if (sd) DDFillRect(sd, 0, 0, sd->nWidth, sd->nHeight, palNum);
}
