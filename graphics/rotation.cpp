// graphics/rotation.cpp
#include "graphics/rotation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/blit.h"
#include "graphics/effect_pixels.h"
#include "graphics/library_core.h"
#include "graphics/scene.h"
#include "platform/numeric.h"

namespace {

// Degrees to radians as the rotation has always converted them (3.14159265358979 / 180).
constexpr double kRadiansPerDegree = 0.017453292519943278;

// Turns the four corners about the pivot, writes them to the source's own vertex buffer and draws
// them as two triangles. It returns 1 even when a step fails and nothing is drawn.
BOOL RotatedQuad(DDSURFACEDATA* dst, int x, int y, int width, int height, int pivotX, int pivotY, int angle,
                 DDSURFACEDATA* src, int sx, int sy, int sw, int sh) {
    const double a = angle * kRadiansPerDegree;
    const float s = static_cast<float>(std::sin(a)), c = static_cast<float>(std::cos(a));
    // With the pivot at the centre, the half width cancels pivotX and the pivot lands on x. The
    // half dot lines texels up with pixels, because Direct3D 9 puts pixel centres at whole
    // coordinates.
    const float px = static_cast<float>(x + pivotX - (width >> 1)) - 0.5f;
    const float py = static_cast<float>(y + pivotY - (height >> 1)) - 0.5f;
    const float tw = static_cast<float>(src->nTexWidth), th = static_cast<float>(src->nTexHeight);
    // The texture area uses sw and sh as DDMirrorOffsets left them, while the corners below use
    // the unchanged width and height.
    const float u0 = static_cast<float>(sx) / tw, u1 = static_cast<float>(sx + sw) / tw;
    const float v0 = static_cast<float>(sy) / th, v1 = static_cast<float>(sy + sh) / th;
    // Triangle strip order: left top, left bottom, right top, right bottom. Another order would
    // make the two triangles overlap or leave a gap.
    const int corners[4][2] = {{0, 0}, {0, height}, {width, 0}, {width, height}};
    cQuadVertex v[4];
    for (int i = 0; i < 4; ++i) {
        const float dx = static_cast<float>(corners[i][0] - pivotX),
                    dy = static_cast<float>(corners[i][1] - pivotY);
        // At 90 degrees a corner 10 dots right of the pivot goes to 10 dots below it, which is
        // clockwise because y grows downward. The 0 and 1 are depth and reciprocal w for vertices
        // already in screen coordinates.
        v[i] = {px + (dx * c - dy * s),  py + (dx * s + dy * c), 0, 1, lpDTCon->dwDiffuse,
                corners[i][0] ? u1 : u0, corners[i][1] ? v1 : v0};
    }
    IDirect3DVertexBuffer9* vb = src->lpDT->lpVertexBuffer;
    void* data = nullptr;
    if (!vb || FAILED(vb->Lock(0, sizeof v, &data, 0))) return 1;
    std::memcpy(data, v, sizeof v);
    vb->Unlock();
    if (!DDBeginScene() || !DDSetRenderTarget(0, dst)) return 1;
    DDSetQuadStage(lpDTCon->dwColorOp, lpDTCon->dwAlphaOp);
    lpDevice->SetTexture(0, src->lpDT->lpTexture);
    lpDevice->SetStreamSource(0, vb, 0, sizeof(cQuadVertex));
    lpDevice->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    lpDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    // Later drawing expects lpTargetSD to be the target again.
    DDSetRenderTarget(0, lpDTCon->lpTargetSD);
    return 1;
}

// Whether a source pixel is left out under key mode 1, and what the destination gets.
struct cRotationPixels {
    int bD3D, nBpp, nKeyMode;
    bool bFlip;
    DWORD dwKey;

    bool Skips(uint32_t s) const {
        if (nKeyMode != 1) return false;
        // Direct3D keys on alpha like its other loops (at 16 bits the transparent
        // colour's pixel value is opaque and would never match a clear texel).
        if (bD3D) return nBpp == 16 ? !(s & 0xA000) : !(s >> 24);
        return s == dwKey;
    }
    // Moves a pixel from the layout in g_PixelFormat[1] to the one in g_PixelFormat[0]. Green is
    // doubled to suit a field one bit wider, so 31 becomes 62.
    uint32_t Converted(uint32_t s) const {
        if (!bFlip) return s;
        const int* tex = g_PixelFormat[1];
        const int* back = g_PixelFormat[0];
        return PixelChannel(s, tex[0], tex[4]) << back[0] | (PixelChannel(s, tex[1], tex[5]) * 2) << back[1] |
               PixelChannel(s, tex[2], tex[6]) << back[2];
    }
};

template <class P>
void RotateLoop(cEffectLocks& locks, const cRotationPixels& rules, int x, int y, int width, int height,
                int pivotX, int pivotY, int angle, int sx, int sy) {
    const double a = angle * kRadiansPerDegree;
    // Sine and cosine are fixed point with 10 fraction bits: 1024 stands for 1.0, so 90 degrees
    // gives S1 = 1024 and C1 = 0. This pair turns the sprite's corners forward to find the box.
    const int S1 = DoubleToInt(std::sin(a) * 1024), C1 = DoubleToInt(std::cos(a) * 1024);
    // The negated angle gives the inverse turn, from a destination pixel back to its source.
    // Working backwards visits each destination pixel once and leaves no holes.
    const int S2 = DoubleToInt(std::sin(-a) * 1024), C2 = DoubleToInt(std::cos(-a) * 1024);
    // The turned corners' box, widened by 2 on every side.
    int minX = INT32_MAX, maxX = INT32_MIN, minY = INT32_MAX, maxY = INT32_MIN;
    for (const int cx : {0, width - 1})
        for (const int cy : {0, height - 1}) {
            const int dx = cx - pivotX, dy = cy - pivotY;
            // The shift rounds down, also for negative values, so a corner can come out slightly
            // off; the margin around the box absorbs this.
            const int X = pivotX + ((C1 * dx - S1 * dy) >> 10), Y = pivotY + ((S1 * dx + C1 * dy) >> 10);
            minX = std::min(minX, X), maxX = std::max(maxX, X);
            minY = std::min(minY, Y), maxY = std::max(maxY, Y);
        }
    const DDSURFACEDATA* d = locks.Dst();
    const DDSURFACEDATA* s = locks.Src();
    // Rows and columns of the box whose destination pixel lies inside the destination.
    const int64_t q0 = std::max<int64_t>(int64_t{minX} - 2, int64_t{pivotX} - x);
    // q1 and r1 are exclusive, which keeps the last column and row inside the destination.
    const int64_t q1 = std::min<int64_t>(int64_t{maxX} + 2, int64_t{d->nWidth} + pivotX - x);
    const int64_t r0 = std::max<int64_t>(int64_t{minY} - 2, int64_t{pivotY} - y);
    const int64_t r1 = std::min<int64_t>(int64_t{maxY} + 2, int64_t{d->nHeight} + pivotY - y);
    for (int64_t r = r0; r < r1; ++r) {
        P* dstRow = locks.DstRow<P>(static_cast<int>(y + r - pivotY));
        const int ry = static_cast<int>(r) - pivotY;
        const int qx = static_cast<int>(q0) - pivotX;
        // The source point steps by C2 and S2 along the row.
        int un = C2 * qx - S2 * ry, vn = S2 * qx + C2 * ry;
        // C2 and S2 are whole numbers, so the repeated addition gives exactly what the full
        // product would and no error builds up along the row.
        for (int64_t q = q0; q < q1; ++q, un += C2, vn += S2) {
            const int u = pivotX + (un >> 10), v = pivotY + (vn >> 10);
            // The box is larger than the turned sprite, so many of its pixels map outside the
            // sprite and are left as they are.
            if (u < 0 || u >= width || v < 0 || v >= height) continue;
            const int64_t fx = int64_t{sx} + u, fy = int64_t{sy} + v;
            // The sprite's rectangle may itself reach past the source surface, so this second test
            // guards the read.
            if (fx < 0 || fy < 0 || fx >= s->nWidth || fy >= s->nHeight) continue;
            const uint32_t p = locks.SrcRow<P>(static_cast<int>(fy))[fx];
            if (rules.Skips(p)) continue;
            dstRow[x + q - pivotX] = static_cast<P>(rules.Converted(p));
        }
    }
}

BOOL RotateSoftware(DDSURFACEDATA* dst, int x, int y, int width, int height, int pivotX, int pivotY,
                    int angle, DDSURFACEDATA* src, int sx, int sy, int keyMode) {
    const int bpp = g_nBpp;
    // Direct3D has no 8-bit case here. An unsupported depth draws nothing and still returns 1;
    // only a failed lock gives 0.
    if (IsDirect3D() ? bpp != 16 && bpp != 32 : bpp != 8 && bpp != 16 && bpp != 32) return 1;
    cEffectLocks locks(dst, src);
    if (!locks.Locked()) return 0;
    // Pixels are converted only for a 16-bit Direct3D back buffer; elsewhere they are copied
    // unchanged.
    const cRotationPixels rules{IsDirect3D(), bpp, keyMode,
                                IsDirect3D() && bpp == 16 && DDIsFlipBackBuffer(locks.Dst()), g_dwColorKey};
    if (bpp == 8)
        RotateLoop<BYTE>(locks, rules, x, y, width, height, pivotX, pivotY, angle, sx, sy);
    else if (bpp == 16)
        RotateLoop<WORD>(locks, rules, x, y, width, height, pivotX, pivotY, angle, sx, sy);
    else
        RotateLoop<DWORD>(locks, rules, x, y, width, height, pivotX, pivotY, angle, sx, sy);
    return 1;
}

}  // namespace

BOOL DDBltRotate(DDSURFACEDATA* dst, int x, int y, int width, int height, int pivotX, int pivotY, int angle,
                 DDSURFACEDATA* src, int sx, int sy, int keyMode) {
    if (!dst || !src) return 1;
    if (IsDirect3D()) {
        int sw = width, sh = height;
        // This must see src as the caller passed it, before DDResolveMirror can replace the
        // pointer.
        DDMirrorOffsets(src, &sx, &sy, &sw, &sh);
        DDResolveMirror(&dst);
        DDResolveMirror(&src);
        DDRedirectBackBuffer(&dst);
        DDRedirectBackBuffer(&src);
        if (!DDSurfaceUsable(dst) || !DDSurfaceUsable(src)) return 1;
        // Direct3D 9 cannot draw from a texture in system memory, so such a source takes the
        // software loop, as does a destination that is not a render target.
        if (dst->lpDT->bRenderTarget && src->lpDT->nMemoryType != DTMEMORYTYPE_SYSTEM)
            return RotatedQuad(dst, x, y, width, height, pivotX, pivotY, angle, src, sx, sy, sw, sh);
    } else if (!DDSurfaceUsable(dst) || !DDSurfaceUsable(src)) {
        // DirectDraw reports an unusable surface with 0, the Direct3D branch above with 1.
        return 0;
    }
    return RotateSoftware(dst, x, y, width, height, pivotX, pivotY, angle, src, sx, sy, keyMode);
}
