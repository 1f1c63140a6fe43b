// graphics/blit.cpp
#include "graphics/blit.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "graphics/batch.h"
#include "graphics/library_core.h"
#include "graphics/scene.h"
#include "graphics/surface_lock.h"

namespace {

// Fills the source texture's own vertex buffer. A missing buffer or a failed lock gives false, and
// DrawQuad then stops before it touches the scene or the render target.
bool WriteVertices(IDirect3DVertexBuffer9* vb, const cQuadVertex v[4]) {
    void* data = nullptr;
    if (!vb || FAILED(vb->Lock(0, 4 * sizeof(cQuadVertex), &data, 0))) return false;
    std::memcpy(data, v, 4 * sizeof(cQuadVertex));
    vb->Unlock();
    return true;
}

// Draws one quad at once. The rectangles must already be clipped and both surfaces resolved to
// ones with a usable lpDT, as DDBlt does before the call.
int DrawQuad(DDSURFACEDATA* dst, int dx, int dy, int dw, int dh, DDSURFACEDATA* src, int sx, int sy, int sw,
             int sh, int keyMode) {
    DTDATA* sdt = src->lpDT;
    cQuadVertex v[4];
    DDBuildQuad(v, dx, dy, dw, dh, src, sx, sy, sw, sh, lpDTCon->dwDiffuse);
    if (!WriteVertices(sdt->lpVertexBuffer, v)) return 0;
    if (!DDBeginScene() || !DDSetRenderTarget(0, dst)) return 0;
    // Key mode 0 replaces the whole rectangle, so texels the draw leaves out must show the clear
    // colour and not the old picture.
    if (keyMode == 0 && sdt->bColorKey) {
        D3DRECT r{dx, dy, dx + dw, dy + dh};
        lpDevice->Clear(1, &r, D3DCLEAR_TARGET, DDTransparentClearColour(dst), 1.0f, 0);
    }
    DDSetQuadStage(lpDTCon->dwColorOp, lpDTCon->dwAlphaOp);
    lpDevice->SetTexture(0, sdt->lpTexture);
    lpDevice->SetStreamSource(0, sdt->lpVertexBuffer, 0, sizeof(cQuadVertex));
    lpDevice->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    lpDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    // Later drawing expects the current target, so the switch to dst is undone here.
    DDSetRenderTarget(0, lpDTCon->lpTargetSD);
    return 1;
}

// Source offset of destination step j: the nearest pixel, counted from the right end
// when the source runs backwards.
int StretchOffset(int j, int s, int d) {
    // Halving the step: s = 4, d = 8, j = 3 gives 12 / 8 = 1. Backwards, s = -4, d = 8 runs from
    // -1 at j = 0 to -4 at j = 7; the extra -1 is there because the start is the exclusive right
    // end. The product is taken in 64 bits so it cannot overflow.
    if (s == d) return j;
    int offset = static_cast<int>(static_cast<int64_t>(j) * s / d);
    return s < 0 ? offset - 1 : offset;
}

int SoftwareCopy(DDSURFACEDATA* dst, int dx, int dy, int dw, int dh, DDSURFACEDATA* src, int sx, int sy,
                 int sw, int sh, int keyMode) {
    // StretchOffset divides by dw and dh, so they must be positive. A negative source size is
    // allowed and reads backwards.
    if ((g_nBpp != 16 && g_nBpp != 32) || dw <= 0 || dh <= 0 || sw == 0 || sh == 0) return 0;
    int dstPitch = 0, srcPitch = 0;
    cSurfaceLock dstLock(dst, &dstPitch);
    if (!dstLock.m_lpBits) return 0;
    cSurfaceLock srcLock(src, &srcPitch);
    if (!srcLock.m_lpBits) return 0;
    // Bounds and the flip test use the surfaces the locks report, since those own the locked bits.
    const DDSURFACEDATA* d = dstLock.m_lpSD;
    const DDSURFACEDATA* s = srcLock.m_lpSD;
    const bool flip = DDIsFlipBackBuffer(d);
    const int* tex = g_PixelFormat[1];
    const int* back = g_PixelFormat[0];
    // Only the destination steps that land inside the destination surface are walked.
    const int j0 = static_cast<int>(std::clamp<int64_t>(-int64_t{dy}, 0, dh));
    // With dy = -3, dh = 10 and a height of 5, j runs from 3 to 7 and ty covers rows 0 to 4.
    const int j1 = static_cast<int>(std::clamp<int64_t>(int64_t{d->nHeight} - dy, 0, dh));
    const int i0 = static_cast<int>(std::clamp<int64_t>(-int64_t{dx}, 0, dw));
    const int i1 = static_cast<int>(std::clamp<int64_t>(int64_t{d->nWidth} - dx, 0, dw));
    for (int j = j0; j < j1; ++j) {
        const int ty = dy + j, fy = sy + StretchOffset(j, sh, dh);
        // A step that falls outside the source is skipped, and the destination keeps its pixel
        // there.
        if (fy < 0 || fy >= s->nHeight) continue;
        BYTE* dstRow = dstLock.m_lpBits + static_cast<ptrdiff_t>(ty) * dstPitch;
        const BYTE* srcRow = srcLock.m_lpBits + static_cast<ptrdiff_t>(fy) * srcPitch;
        for (int i = i0; i < i1; ++i) {
            const int tx = dx + i, fx = sx + StretchOffset(i, sw, dw);
            if (fx < 0 || fx >= s->nWidth) continue;
            if (g_nBpp == 16) {
                WORD t = reinterpret_cast<const WORD*>(srcRow)[fx];
                // A pixel is left out when bits 15 and 13 are both clear: 0x5FFF is skipped,
                // 0x2000 is copied.
                if (keyMode == 1 && !(t & 0xA000)) continue;
                if (flip) {
                    // The flip buffer stores channels at other positions, so each is taken out by
                    // the texture format and put back by the back buffer's. Green is doubled on
                    // the way, 31 becoming 62, and the alpha bits are dropped.
                    WORD r = (t >> tex[0]) & tex[4], g = (t >> tex[1]) & tex[5], b = (t >> tex[2]) & tex[6];
                    t = static_cast<WORD>(r << back[0] | (g * 2) << back[1] | b << back[2]);
                }
                reinterpret_cast<WORD*>(dstRow)[tx] = t;
            } else {
                DWORD t = reinterpret_cast<const DWORD*>(srcRow)[fx];
                // At 32 bits a zero top byte marks the pixel to leave out, whatever its colour.
                if (keyMode == 1 && !(t >> 24)) continue;
                reinterpret_cast<DWORD*>(dstRow)[tx] = t;
            }
        }
    }
    return 1;
}

}  // namespace

void DDBuildQuad(cQuadVertex v[4], int dx, int dy, int dw, int dh, const DDSURFACEDATA* src, int sx, int sy,
                 int sw, int sh, DWORD diffuse) {
    const float tw = static_cast<float>(src->nTexWidth), th = static_cast<float>(src->nTexHeight);
    // Direct3D 9 puts pixel centres on whole coordinates but texel centres on halves. The
    // half-pixel shift lines them up, so an unscaled picture is sampled texel for texel.
    const float x0 = static_cast<float>(dx) - 0.5f, y0 = static_cast<float>(dy) - 0.5f;
    const float x1 = static_cast<float>(dx + dw) - 0.5f, y1 = static_cast<float>(dy + dh) - 0.5f;
    // With sx = 32, sw = 64 and a texture width of 256, u runs from 0.125 to 0.375. A negative sw
    // makes u1 smaller than u0, which mirrors the picture.
    const float u0 = static_cast<float>(sx) / tw, v0 = static_cast<float>(sy) / th;
    const float u1 = static_cast<float>(sx + sw) / tw, v1 = static_cast<float>(sy + sh) / th;
    v[0] = {x0, y0, 0, 1, diffuse, u0, v0};
    v[1] = {x0, y1, 0, 1, diffuse, u0, v1};
    v[2] = {x1, y0, 0, 1, diffuse, u1, v0};
    v[3] = {x1, y1, 0, 1, diffuse, u1, v1};
}

DWORD DDTransparentClearColour(const DDSURFACEDATA* dst) {
    // The test is by address, so dst must be the surface left after any redirection.
    if (dst == &BackBuffer) {
        // Clear takes a colour: the back buffer's 16-bit transparent pixel as one.
        if (g_nBpp == 16) return LayoutToArgb(LayoutA1R5G5B5(), lpDTCon->wTransmitBack_16);
        return lpDTCon->dwTransmitBack_32;
    }
    return g_nBpp == 16 ? lpDTCon->wTransmit_16 : lpDTCon->dwTransmit_32;
}

// The fill batch sets its own operations on this stage, so a textured draw must set both
// operations and their arguments again.
void DDSetQuadStage(DWORD colorOp, DWORD alphaOp) {
    lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, colorOp);
    lpDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, alphaOp);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
}

// Replaces a mirrored variant by its base, one step deep. DDMirrorOffsets must run first, because
// the mirror sizes are read from the variant.
void DDResolveMirror(DDSURFACEDATA** ppSD) {
    if (IsDirect3D() && ppSD && *ppSD && (*ppSD)->lpBaseSD) *ppSD = (*ppSD)->lpBaseSD;
}

// Turns a rectangle on a mirrored variant into one on its base, with a negative size for each axis
// read backwards. A mirror size of zero leaves that axis alone.
void DDMirrorOffsets(DDSURFACEDATA* src, int* sx, int* sy, int* sw, int* sh) {
    if (!IsDirect3D() || !src || !src->lpBaseSD) return;
    const int mw = src->nMirrorWidth, mh = src->nMirrorHeight;
    if (mw > 0) {
        // A part of a cell is reflected within that cell: with mw = 64, sx = 74 and sw = 20 the
        // result is sx = 118 and sw = -20, covering 98 to 118. A full cell just swaps its ends,
        // and a wider span is left unmirrored.
        if (*sw == mw) {
            *sx += mw;
            *sw = -*sw;
        } else if (*sw < mw) {
            *sx = *sx + mw - 2 * (*sx % mw);
            *sw = -*sw;
        }
    }
    if (mh > 0) {
        if (*sh == mh) {
            *sy += mh;
            *sh = -*sh;
        } else if (*sh < mh) {
            *sy = *sy + mh - 2 * (*sy % mh);
            *sh = -*sh;
        }
    }
}

namespace {

// Cuts one axis of a stretched blit. The source [s, s + sl) may run backwards (sl < 0,
// Direct3D mirroring); the destination [d, d + dl) keeps the matching share.
bool ClipStretchedAxis(int& d, int& dl, int& s, int& sl, int srcSize, int dstSize, bool bCutDestination) {
    const bool backwards = sl < 0;
    // Both directions are cut as an ordered span lo to hi; the sign is put back once the cuts are
    // made.
    int64_t lo = backwards ? int64_t{s} + sl : s, hi = backwards ? s : int64_t{s} + sl;
    const int64_t span = hi - lo;
    int64_t cutLo = lo < 0 ? -lo : 0, cutHi = hi > srcSize ? hi - srcSize : 0;
    if (cutLo + cutHi >= span) return false;
    lo += cutLo;
    hi -= cutHi;
    // The destination edge that matches each cut source edge moves with it, so the
    // picture keeps its place rather than sliding by the cut.
    const int64_t dLead = (backwards ? cutHi : cutLo) * dl / span;
    const int64_t dTrail = (backwards ? cutLo : cutHi) * dl / span;
    // Source -10 with length 40, drawn at 100 with length 80, loses 10 source pixels and so 20
    // destination ones. The result is source 0, length 30, at 120 with length 60.
    int64_t nd = d + dLead, ndl = dl - dLead - dTrail;
    int64_t ns = backwards ? hi : lo, nsl = backwards ? -(hi - lo) : hi - lo;
    if (bCutDestination && ndl > 0) {
        if (nd < 0) {
            // The source share must be worked out while ndl is still the old length. For nd = -20,
            // ndl = 80 and nsl = 40 the cut is 10, leaving 30 source pixels for 60 destination
            // ones.
            int64_t cut = -nd * nsl / ndl;
            ns += cut;
            nsl -= cut;
            ndl += nd;
            nd = 0;
        }
        if (nd + ndl > dstSize) {
            int64_t keep = dstSize - nd;
            if (keep <= 0) return false;
            nsl = nsl * keep / ndl;
            ndl = keep;
        }
    }
    d = static_cast<int>(nd), dl = static_cast<int>(ndl), s = static_cast<int>(ns),
    sl = static_cast<int>(nsl);
    // Integer division can round a thin remainder down to zero, which counts as clipped away.
    return dl > 0 && (backwards ? sl < 0 : sl > 0);
}

// A source edge outside the source surface is cut there without moving the
// destination: stored games place pictures whose source starts left of or above their
// sheet by this rule. Only a destination edge outside the destination moves the source.
void ClipSameAxis(int& d, int& s, int& l, int srcSize, int dstSize) {
    if (s < 0) l += s, s = 0;
    if (s + l > srcSize) l = srcSize - s;
    // Moving s and l by the same amount keeps s + l unchanged, so the source end checked above
    // still holds. The length may end up negative; DDClipRect tests for that.
    if (d < 0) s -= d, l += d, d = 0;
    if (d + l > dstSize) l = dstSize - d;
}

}  // namespace

int DDClipRect(DDSURFACEDATA* dst, int* dx, int* dy, int* dw, int* dh, DDSURFACEDATA* src, int* sx, int* sy,
               int* sw, int* sh) {
    if (!dst || !src || *dw <= 0 || *dh <= 0 || *sw == 0 || *sh == 0) return 0;
    // A mirrored source has a negative size and never equals the positive destination size, so it
    // takes the stretched path below.
    if (*sw == *dw && *sh == *dh) {
        int w = *sw, h = *sh;
        ClipSameAxis(*dx, *sx, w, src->nWidth, dst->nWidth);
        ClipSameAxis(*dy, *sy, h, src->nHeight, dst->nHeight);
        *dw = *sw = w;
        *dh = *sh = h;
        return w > 0 && h > 0;
    }
    // Direct3D clips the destination on the device; DirectDraw needs it inside.
    const bool cutDestination = !IsDirect3D();
    if (!cutDestination || (*sw > 0 && *sh > 0)) {
        if (!ClipStretchedAxis(*dx, *dw, *sx, *sw, src->nWidth, dst->nWidth, cutDestination)) return 0;
        if (!ClipStretchedAxis(*dy, *dh, *sy, *sh, src->nHeight, dst->nHeight, cutDestination)) return 0;
        return 1;
    }
    return 0;  // DirectDraw has no mirrored blits
}

int DDBlt(DDSURFACEDATA* dst, int dx, int dy, int dw, int dh, DDSURFACEDATA* src, int sx, int sy, int sw,
          int sh, int keyMode) {
    if (!dst || !src) return 0;
    // This must come before the mirrors are resolved, since the base no longer tells how the
    // variant was mirrored.
    DDMirrorOffsets(src, &sx, &sy, &sw, &sh);
    if (IsDirect3D()) {
        DDResolveMirror(&dst);
        DDResolveMirror(&src);
        // While this flag is set the surfaces passed in are overridden and redirection is skipped,
        // so the copy really lands in BackBuffer.
        if (lpDTCon->bCopyingVirBackBuffer) {
            dst = &BackBuffer;
            src = &VirBackBuffer;
        } else {
            DDRedirectBackBuffer(&dst);
            DDRedirectBackBuffer(&src);
        }
        if (!DDSurfaceUsable(dst) || !DDSurfaceUsable(src)) return 0;
        // The quad needs a render target to draw into and a source texture outside system memory;
        // other pairs are copied on locked bits.
        if (dst->lpDT->bRenderTarget && src->lpDT->nMemoryType != DTMEMORYTYPE_SYSTEM) {
            if (!DDClipRect(dst, &dx, &dy, &dw, &dh, src, &sx, &sy, &sw, &sh)) return 0;
            // An open batch takes the clipped blit as a record, and 1 then means it was accepted,
            // to be drawn at the flush.
            if (DDBatchBlit(dst, dx, dy, dw, dh, src, sx, sy, sw, sh, keyMode)) return 1;
            return DrawQuad(dst, dx, dy, dw, dh, src, sx, sy, sw, sh, keyMode);
        }
        return SoftwareCopy(dst, dx, dy, dw, dh, src, sx, sy, sw, sh, keyMode);
    }
    if (!DDSurfaceUsable(dst) || !DDSurfaceUsable(src)) return 0;
    if (!DDClipRect(dst, &dx, &dy, &dw, &dh, src, &sx, &sy, &sw, &sh)) return 0;
    RECT d{dx, dy, dx + dw, dy + dh}, s{sx, sy, sx + sw, sy + sh};
    HRESULT hr = dst->lpDDS->lpDDSurface->Blt(&d, src->lpDDS->lpDDSurface, &s,
                                              DDBLT_WAIT | (keyMode == 1 ? DDBLT_KEYSRC : 0), nullptr);
    return SUCCEEDED(hr) ? 1 : 0;
}

int DDBltFast(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy,
              int keyMode) {
    if (IsDirect3D()) return DDBlt(dst, x, y, w, h, src, sx, sy, w, h, keyMode);
    if (!DDSurfaceUsable(dst) || !DDSurfaceUsable(src)) return 0;
    // Separate copies of the size keep source and destination equal, so DDClipRect takes its
    // unscaled path. BltFast has no destination size and cannot stretch.
    int sw = w, sh = h;
    if (!DDClipRect(dst, &x, &y, &w, &h, src, &sx, &sy, &sw, &sh)) return 0;
    RECT s{sx, sy, sx + sw, sy + sh};
    HRESULT hr = dst->lpDDS->lpDDSurface->BltFast(
        x, y, src->lpDDS->lpDDSurface, &s, (keyMode == 1 ? DDBLTFAST_SRCCOLORKEY : 0) | DDBLTFAST_WAIT);
    return SUCCEEDED(hr) ? 1 : 0;
}

int DDBltState(DDSURFACEDATA* dst, int dx, int dy, int dw, int dh, DDSURFACEDATA* src, int sx, int sy, int sw,
               int sh, int keyMode, const int* state) {
    if (!IsDirect3D() || !state) return DDBlt(dst, dx, dy, dw, dh, src, sx, sy, sw, sh, keyMode);
    DDSetDiffuse(static_cast<DWORD>(state[0]));
    DDSetColorOp(static_cast<DWORD>(state[1]));
    int result = DDBlt(dst, dx, dy, dw, dh, src, sx, sy, sw, sh, keyMode);
    // Resetting at once is right even in an open batch, because DDBatchBlit has copied the diffuse
    // colour and operations into its record.
    DDResetDiffuse();
    DDResetColorOp();
    return result;
}

int DDBltFastState(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy,
                   int keyMode, const int* state) {
    // The size is passed for both rectangles, so nothing is scaled. DirectDraw ignores the state
    // and keeps to the fast blit.
    if (IsDirect3D()) return DDBltState(dst, x, y, w, h, src, sx, sy, w, h, keyMode, state);
    return DDBltFast(dst, x, y, w, h, src, sx, sy, keyMode);
}
