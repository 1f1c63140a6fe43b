// graphics/fade.cpp
#include "graphics/fade.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/blit.h"
#include "graphics/library_core.h"
#include "graphics/palette_effects.h"
#include "graphics/scene.h"
#include "graphics/surface_lock.h"
#include "platform/numeric.h"
#include "shell/report_log.h"

namespace {

// Moves a fade by one angle step per call and draws the screen for the angle it stands at, the
// sine of the angle being the share of the picture shown. DDFadeOut and DDFadeIn pick the stored
// angle of the current back end, draw first and move the angle afterwards, so the last state is
// drawn before they answer 1. A Direct3D step that gets no scene or render target leaves the angle
// for another try. At 16 and 32 bits DirectDraw keeps the frozen picture in DDWorkSD between
// calls, so nothing else may write to that surface during a fade.
constexpr double kDegreesToRadians = 0.017453292519943295;

// Draws the black quad with alpha 255 - sin(angle) * 255 over the (redirected) back
// buffer. False when the scene or the render target could not be had: the caller
// then tries the same step again next time.
bool DrawFadeQuad(double angle) {
    const int v = DoubleToInt(std::sin(angle * kDegreesToRadians) * 255.0);
    const DWORD diffuse = static_cast<DWORD>((255 - v) & 0xFF) << 24;
    DDSURFACEDATA* target = &BackBuffer;
    DDRedirectBackBuffer(&target);
    // With nothing to draw on, the answer is still true, so that the angle moves and the fade
    // reaches its end.
    if (!target->lpDT || !lpDevice) return true;
    const float w = static_cast<float>(target->nWidth), h = static_cast<float>(target->nHeight);
    const float u = w / static_cast<float>(target->nTexWidth), t = h / static_cast<float>(target->nTexHeight);
    const cQuadVertex quad[4] = {{-0.5f, -0.5f, 0, 1, diffuse, 0, 0},
                                 {-0.5f, h - 0.5f, 0, 1, diffuse, 0, t},
                                 {w - 0.5f, -0.5f, 0, 1, diffuse, u, 0},
                                 {w - 0.5f, h - 0.5f, 0, 1, diffuse, u, t}};
    // Colour and alpha both come from the vertices alone, so a bound texture has no part in the
    // quad.
    lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    IDirect3DVertexBuffer9* vb = target->lpDT->lpVertexBuffer;
    void* data = nullptr;
    if (!vb || FAILED(vb->Lock(0, sizeof quad, &data, 0))) return true;  // the angle still moves
    std::memcpy(data, quad, sizeof quad);
    vb->Unlock();
    if (!DDBeginScene() || !DDSetRenderTarget(0, target)) return false;
    lpDevice->SetStreamSource(0, vb, 0, sizeof(cQuadVertex));
    lpDevice->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    lpDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    return DDSetRenderTarget(0, lpDTCon->lpTargetSD);
}

// The DirectDraw step: the palette mixed at 8 bits, the frozen picture mixed at 16 and
// 32 bits.
void DrawFadeDD(double angle, BYTE* palette, int first, int last, int red, int green, int blue,
                const BYTE* srcPalette) {
    // A full share is 256, not 255: at 90 degrees the mix (v * 256) >> 8 gives v back unchanged.
    const int share = DoubleToInt(std::sin(angle * kDegreesToRadians) * 256.0);
    if (g_nBpp == 8) {
        DDBlendPalette(palette, first, last, share, static_cast<BYTE>(red), static_cast<BYTE>(green),
                       static_cast<BYTE>(blue), srcPalette);
        // The hardware palette has entries 0 to 255, so a wider range is cut before the count is
        // worked out.
        first = std::max(first, 0);
        last = std::min(last, 255);
        if (g_lpDDPalette && palette && first <= last)
            g_lpDDPalette->SetEntries(0, first, last - first + 1,
                                      reinterpret_cast<const PALETTEENTRY*>(palette) + first);
    } else {
        DDFade_UnPal(&BackBuffer, share, static_cast<BYTE>(red), static_cast<BYTE>(green),
                     static_cast<BYTE>(blue), &DDWorkSD);
    }
}

void FreezePicture() {
    if (g_nBpp != 8) DDBltFast(&DDWorkSD, 0, 0, DDWorkSD.nWidth, DDWorkSD.nHeight, &BackBuffer, 0, 0, 0);
}

}  // namespace

BOOL DDFadeOut(BYTE* palette, int first, int last, int red, int green, int blue, double step,
               const BYTE* srcPalette, BOOL reset) {
    double& a = IsDirect3D() ? g_dFadeOutAngleD3D : g_dFadeOutAngleDD;
    if (IsDirect3D()) {
        // A reset jumps to the last state: once the full black is drawn, this same call answers 1.
        if (reset) a = 0;
        if (!DrawFadeQuad(a)) return 0;
    } else {
        // The copy is taken before the drawing, since DrawFadeDD overwrites the back buffer. The
        // exact comparison works because the resting angle is assigned as 90 rather than summed
        // from steps.
        if (a == 90.0) FreezePicture();
        if (reset) a = 0;
        DrawFadeDD(a, palette, first, last, red, green, blue, srcPalette);
    }
    if (a <= 0) {
        a = 90;
        return 1;
    }
    // With a step of 40 the calls draw 90, 50, 10 and 0; the clamp makes the last one land on 0
    // exactly.
    a -= step;
    if (a < 0) a = 0;
    return 0;
}

BOOL DDFadeIn(BYTE* palette, int first, int last, int red, int green, int blue, double step,
              const BYTE* srcPalette, BOOL reset) {
    double& a = IsDirect3D() ? g_dFadeInAngleD3D : g_dFadeInAngleDD;
    if (IsDirect3D()) {
        if (reset) a = 90;
        if (!DrawFadeQuad(a)) return 0;
    } else {
        // At the resting angle 0 the back buffer must already hold the picture to bring in,
        // because the later steps mix from this copy.
        if (a == 0.0) FreezePicture();
        if (reset) a = 90;
        DrawFadeDD(a, palette, first, last, red, green, blue, srcPalette);
    }
    if (a >= 90) {
        a = 0;
        return 1;
    }
    a += step;
    if (a > 90) a = 90;
    return 0;
}

int DDFade_UnPal(DDSURFACEDATA* dst, int share, BYTE red, BYTE green, BYTE blue, DDSURFACEDATA* src) {
    if (IsDirect3D()) {
        EcLog(
            "D3D\x82\xC5\x82\xCD"
            "DDFade_UnPal\x82\xCD\x96\xA2\x91\xCE\x89\x9E");  // D3DではDDFade_UnPalは未対応
        return 1;
    }
    if (!dst || !src) return 0;
    int dstPitch = 0, srcPitch = 0;
    cSurfaceLock dstLock(dst, &dstPitch);
    if (!dstLock.m_lpBits) return 0;
    cSurfaceLock srcLock(src, &srcPitch);
    if (!srcLock.m_lpBits) return 0;
    // Only the part both pictures cover is mixed.
    const int width = std::min(dst->nWidth, src->nWidth), height = std::min(dst->nHeight, src->nHeight);
    const int keep = 256 - share;
    if (g_nBpp == 16) {
        const int* f = g_PixelFormat[1];
        const int colour[3] = {red, green, blue};
        for (int i = 0; i < height; ++i) {
            WORD* d = reinterpret_cast<WORD*>(dstLock.m_lpBits + static_cast<ptrdiff_t>(i) * dstPitch);
            const WORD* s =
                reinterpret_cast<const WORD*>(srcLock.m_lpBits + static_cast<ptrdiff_t>(i) * srcPitch);
            for (int j = 0; j < width; ++j) {
                int out = 0;
                for (int c = 0; c < 3; ++c) {
                    const int maximum = f[4 + c];
                    // A channel the format lacks has maximum 0 and would divide by zero below.
                    if (maximum == 0) continue;
                    // The mix runs in 0..255 and goes back to the channel's range. With maximum
                    // 31, colour 0 and share 128, a channel of 31 becomes 255, then 127, then 15.
                    const int v = ((s[j] >> f[c]) & maximum) * 255 / maximum;
                    out |= ((colour[c] * keep + share * v) >> 8) * maximum / 255 << f[c];
                }
                d[j] = static_cast<WORD>(out);
            }
        }
    } else if (g_nBpp == 32) {
        for (int i = 0; i < height; ++i) {
            BYTE* d = dstLock.m_lpBits + static_cast<ptrdiff_t>(i) * dstPitch;
            const BYTE* s = srcLock.m_lpBits + static_cast<ptrdiff_t>(i) * srcPitch;
            for (int j = 0; j < width; ++j) {
                // The bytes run blue, green, red; the fourth keeps what the destination held.
                d[j * 4 + 2] = static_cast<BYTE>((red * keep + share * s[j * 4 + 2]) >> 8);
                d[j * 4 + 1] = static_cast<BYTE>((green * keep + share * s[j * 4 + 1]) >> 8);
                d[j * 4 + 0] = static_cast<BYTE>((blue * keep + share * s[j * 4 + 0]) >> 8);
            }
        }
    }
    return 1;
}
