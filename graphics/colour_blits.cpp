// graphics/colour_blits.cpp
#include "graphics/colour_blits.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "graphics/blit.h"
#include "graphics/effect_pixels.h"
#include "graphics/library_core.h"
#include "graphics/scene.h"
#include "platform/file_system.h"
#include "platform/numeric.h"
#include "shell/report_log.h"

namespace {

// Routes a tinted or translucent copy into a textured quad, a Direct3D pixel loop or a DirectDraw
// pixel loop. For the blits in Direct3D mode, PrepareD3D settles the real surfaces first, because
// UsesQuad chooses by their final memory type. A quad has a fixed order: PrepareQuad uploads
// vertices and switches the render target, the texture stages are set, and DrawPreparedQuad draws
// and switches back. The loops lock both surfaces and let ForEachPixel hand overlapping pixel
// pairs to a lambda that mixes them. Device, pixel formats, colour key and blend table are shared
// globals.
constexpr DWORD kQuadFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

bool UsesQuad(const DDSURFACEDATA* dst, const DDSURFACEDATA* src) {
    // Direct3D can neither render into a surface that is not a render target nor sample a texture
    // in system memory; such pairs go to the pixel loops.
    return dst->lpDT->bRenderTarget && src->lpDT->nMemoryType != DTMEMORYTYPE_SYSTEM;
}

// Writes the quad into the source's own vertex buffer and makes dst the render
// target; false when any step fails (nothing is drawn then).
bool PrepareQuad(DDSURFACEDATA* dst, DDSURFACEDATA* src, const cQuadVertex v[4]) {
    IDirect3DVertexBuffer9* vb = src->lpDT->lpVertexBuffer;
    void* data = nullptr;
    // The buffer belongs to the source, so the next quad drawn from the same source overwrites
    // these four vertices.
    if (!vb || FAILED(vb->Lock(0, 4 * sizeof(cQuadVertex), &data, 0))) return false;
    std::memcpy(data, v, 4 * sizeof(cQuadVertex));
    vb->Unlock();
    // The short circuit keeps the render target untouched when the scene cannot be begun.
    return DDBeginScene() && DDSetRenderTarget(0, dst);
}

// Draws the prepared quad with the states already set; true when the frame's render
// target could be set again.
bool DrawPreparedQuad(DDSURFACEDATA* src) {
    lpDevice->SetTexture(0, src->lpDT->lpTexture);
    lpDevice->SetStreamSource(0, src->lpDT->lpVertexBuffer, 0, sizeof(cQuadVertex));
    lpDevice->SetFVF(kQuadFVF);
    // Four vertices make two triangles as a strip, so the vertex order from DDBuildQuad matters.
    lpDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    return DDSetRenderTarget(0, lpDTCon->lpTargetSD);
}

// The rectangle of the sprite inside both surfaces, and the loop over it.
template <class P, class F>
void ForEachPixel(cEffectLocks& locks, int x, int y, int width, int height, int sx, int sy, F f) {
    // Both ranges count from the sprite's corner, so one i stands for row y + i of the destination
    // and row sy + i of the source.
    const cEffectRange rows = OverlapRange(height, y, locks.Dst()->nHeight, sy, locks.Src()->nHeight);
    const cEffectRange cols = OverlapRange(width, x, locks.Dst()->nWidth, sx, locks.Src()->nWidth);
    for (int i = rows.nFirst; i < rows.nEnd; ++i) {
        // x and sx can be negative, so d and s may only be indexed with a j taken from cols.
        P* d = locks.DstRow<P>(y + i) + x;
        const P* s = locks.SrcRow<P>(sy + i) + sx;
        for (int j = cols.nFirst; j < cols.nEnd; ++j) f(d[j], s[j]);
    }
}

// ---- DDBltColor ----

int ColourQuad(DDSURFACEDATA* dst, int x, int y, int width, int height, DDSURFACEDATA* src, int sx, int sy,
               int sw, int sh, const BYTE* entry, int level) {
    cQuadVertex v[4];
    DDBuildQuad(v, x, y, width, height, src, sx, sy, sw, sh, 0xFFFFFFFFu);
    if (!PrepareQuad(dst, src, v)) return 1;
    // The picture's share out of 255 by level, so a higher level shows more of the colour. Levels
    // above 4 get 0, the plain colour; the caller has already turned away levels below 1.
    static const DWORD kFactorAlpha[5] = {0, 128, 80, 48, 16};
    const DWORD a = level <= 4 ? kFactorAlpha[level] : 0;
    lpDevice->SetRenderState(D3DRS_TEXTUREFACTOR,
                             a << 24 | DWORD{entry[0]} << 16 | DWORD{entry[1]} << 8 | DWORD{entry[2]});
    // Result = texture x a + factor x (1 - a). At level 2, a is 80 / 255: a texture value of 200
    // and a colour value of 100 give about 131.
    lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_BLENDFACTORALPHA);
    lpDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
    // Alpha comes from the texture alone; the factor's alpha only weighs the colours and must not
    // change the picture's transparency.
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    DrawPreparedQuad(src);
    return 1;
}

// Direct3D at 16 and 32 bits: the colour in texture-format units; level 1 halves,
// the others keep F / 255 of the picture (F 64, 32, 16, then 0) in float arithmetic.
int ColourLoopD3D(DDSURFACEDATA* dst, int x, int y, int width, int height, DDSURFACEDATA* src, int sx, int sy,
                  int keyMode, const BYTE* entry, int level) {
    if (g_nBpp != 16 && g_nBpp != 32) return 1;
    cEffectLocks locks(dst, src);
    if (!locks.Locked()) return 1;
    // In both formats entries 0 to 2 are the shifts of red, green and blue and 4 to 6 their
    // largest values; 3 and 7 are the same pair for alpha.
    const int* tex = g_PixelFormat[1];
    const int* back = g_PixelFormat[0];
    // Palette bytes are scaled to the channel's range: with a largest value of 31, 200 becomes 200
    // * 31 / 255 = 24.
    const int c[3] = {entry[0] * tex[4] / 255, entry[1] * tex[5] / 255, entry[2] * tex[6] / 255};
    const int F = level == 2 ? 64 : level == 3 ? 32 : level == 4 ? 16 : 0;
    const float f = static_cast<float>(F) / 255.0f;
    // The colour's part is the same for every pixel, so it is worked out once before the loop.
    const float rest[3] = {(1.0f - f) * static_cast<float>(c[0]), (1.0f - f) * static_cast<float>(c[1]),
                           (1.0f - f) * static_cast<float>(c[2])};
    // Each channel's mix; level 1 keeps the sum when the caller halves it later.
    auto mix = [&](uint32_t s, int k) {
        // A source of 200 and a colour of 100 give 150 here; at level 2 the line below gives 50.2
        // + 74.9, so 125, a little darker than the quad's 131.
        if (level == 1) return static_cast<int>((s + c[k]) >> 1);
        return DoubleToInt(static_cast<float>(s) * f + rest[k]);
    };
    if (g_nBpp == 32) {
        ForEachPixel<DWORD>(locks, x, y, width, height, sx, sy, [&](DWORD& d, DWORD s) {
            // In 32-bit textures an alpha byte of 0 marks a transparent pixel; the destination is
            // then left as it was.
            if (keyMode == 1 && !(s >> 24)) return;
            d = 0xFF000000u | static_cast<DWORD>(mix((s >> 16) & 0xFF, 0) & 0xFF) << 16 |
                static_cast<DWORD>(mix((s >> 8) & 0xFF, 1) & 0xFF) << 8 |
                static_cast<DWORD>(mix(s & 0xFF, 2) & 0xFF);
        });
        return 1;
    }
    // The flip back buffer has its own channel layout, so pixels are read with tex and written
    // with back. Other destinations share the texture format.
    if (DDIsFlipBackBuffer(locks.Dst())) {
        // R5G6B5: green goes from 5 to 6 bits (level 1: the unhalved sum).
        ForEachPixel<WORD>(locks, x, y, width, height, sx, sy, [&](WORD& d, WORD s) {
            if (keyMode == 1 && !(s & 0xA000)) return;
            const uint32_t sg = PixelChannel(s, tex[1], tex[5]);
            // Two 5-bit values add up to at most 62, which fits 6 bits. Taking 20 + 11 = 31 keeps
            // the low bit that halving and doubling would lose (30).
            const int g = level == 1 ? static_cast<int>(sg + c[1]) : 2 * mix(sg, 1);
            d = static_cast<WORD>(mix(PixelChannel(s, tex[0], tex[4]), 0) << back[0] | g << back[1] |
                                  mix(PixelChannel(s, tex[2], tex[6]), 2) << back[2]);
        });
        return 1;
    }
    // Marks written pixels opaque where the format has an alpha bit: with tex[7] = 1 and tex[3] =
    // 15 this is 0x8000, with tex[7] = 0 it is nothing.
    const int alphaBit = (tex[7] & 1) << tex[3];
    ForEachPixel<WORD>(locks, x, y, width, height, sx, sy, [&](WORD& d, WORD s) {
        if (keyMode == 1 && !(s & 0xA000)) return;
        d = static_cast<WORD>((mix(PixelChannel(s, tex[0], tex[4]), 0) & tex[4]) << tex[0] |
                              (mix(PixelChannel(s, tex[1], tex[5]), 1) & tex[5]) << tex[1] |
                              (mix(PixelChannel(s, tex[2], tex[6]), 2) & tex[6]) << tex[2] | alphaBit);
    });
    return 1;
}

// DirectDraw: level rounds of halving towards the colour (none for a negative level);
// 8 bits through the blend table.
int ColourLoopDD(DDSURFACEDATA* dst, int x, int y, int width, int height, DDSURFACEDATA* src, int sx, int sy,
                 int keyMode, const BYTE* palette, int colorIndex, int level) {
    if (g_nBpp != 8 && g_nBpp != 16 && g_nBpp != 32) return 1;
    // Only the 8-bit path can do without the palette, since its blend table already works on
    // indices.
    if (g_nBpp != 8 && !palette) return 1;
    cEffectLocks locks(dst, src);
    if (!locks.Locked()) return 0;
    const DWORD key = g_dwColorKey;
    // Unlike the Direct3D paths, levels above 4 are not cut off: they simply halve further.
    const int rounds = level > 0 ? level : 0;
    if (g_nBpp == 8) {
        const int column = colorIndex & 0xFF;
        ForEachPixel<BYTE>(locks, x, y, width, height, sx, sy, [&](BYTE& d, BYTE s) {
            if (keyMode == 1 && s == key) return;
            int i = s;
            // The row is the index reached so far and the column the target colour; each result
            // becomes the next row. The highest index is 255 * 256 + 255 = 65535, the table's last
            // entry.
            for (int n = 0; n < rounds; ++n) i = g_BlendTable[i * 256 + column];
            d = static_cast<BYTE>(i);
        });
        return 1;
    }
    // Masking keeps the index within 256 entries of four bytes; index 3 starts at byte 12.
    const BYTE* entry = palette + 4 * (colorIndex & 0xFF);
    if (g_nBpp == 32) {
        ForEachPixel<DWORD>(locks, x, y, width, height, sx, sy, [&](DWORD& d, DWORD s) {
            if (keyMode == 1 && s == key) return;
            // The top byte of the destination is kept, where the Direct3D loop writes full alpha.
            DWORD out = d & 0xFF000000u;
            for (int k = 0; k < 3; ++k) {
                uint32_t v = (s >> (16 - 8 * k)) & 0xFF;
                // Each round halves the distance to the colour, rounding down: 200 towards 100
                // goes 150, 125, 112, 106 for levels 1 to 4.
                for (int n = 0; n < rounds; ++n) v = (v + entry[k]) >> 1;
                out |= v << (16 - 8 * k);
            }
            d = out;
        });
        return 1;
    }
    const cChannelScale scale(g_PixelFormat[1]);
    int c[3];
    for (int k = 0; k < 3; ++k) c[k] = scale.nMax[k] ? entry[k] * 255 / scale.nMax[k] : 0;
    ForEachPixel<WORD>(locks, x, y, width, height, sx, sy, [&](WORD& d, WORD s) {
        if (keyMode == 1 && s == key) return;
        uint32_t out = 0;
        for (int k = 0; k < 3; ++k) {
            uint32_t v = scale.Byte(s, k);
            for (int n = 0; n < rounds; ++n) v = (v + c[k]) >> 1;
            out |= scale.Place(v & 0xFF, k);
        }
        d = static_cast<WORD>(out);
    });
    return 1;
}

// ---- DDBltAlpha ----

int AlphaQuad(DDSURFACEDATA* dst, int x, int y, int width, int height, DDSURFACEDATA* src, int sx, int sy,
              int sw, int sh, int level) {
    cQuadVertex v[4];
    // Level 0 gives alpha 255, level 100 gives 155 (0x9BFFFFFF). The mask keeps an out-of-range
    // level from spilling past the alpha byte, and white leaves the texture's colours unchanged
    // when multiplied.
    const DWORD diffuse = (static_cast<DWORD>(255 - level) & 0xFF) << 24 | 0xFFFFFF;
    DDBuildQuad(v, x, y, width, height, src, sx, sy, sw, sh, diffuse);
    if (!PrepareQuad(dst, src, v)) return 1;
    DDSetQuadStage(D3DTOP_MODULATE, D3DTOP_MODULATE);
    // Alpha goes back to the texture's own once the frame's target is set again, so that later
    // quads do not inherit this blit's translucency.
    if (DrawPreparedQuad(src)) {
        lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    }
    return 1;
}

// Direct3D at 16 and 32 bits: the equal mix of source and destination.
int AlphaLoopD3D(DDSURFACEDATA* dst, int x, int y, int width, int height, DDSURFACEDATA* src, int sx, int sy,
                 int keyMode) {
    if (g_nBpp != 16 && g_nBpp != 32) return 1;
    cEffectLocks locks(dst, src);
    if (!locks.Locked()) return 1;
    if (g_nBpp == 32) {
        ForEachPixel<DWORD>(locks, x, y, width, height, sx, sy, [&](DWORD& d, DWORD s) {
            if (keyMode == 1 && !(s >> 24)) return;
            DWORD out = 0xFF000000u;
            // Channels are added separately so that no carry reaches the neighbour: 0xFF + 0xFF =
            // 0x1FE, halved to 0xFF again.
            for (int shift = 0; shift < 24; shift += 8)
                out |= ((((s >> shift) & 0xFF) + ((d >> shift) & 0xFF)) >> 1) << shift;
            d = out;
        });
        return 1;
    }
    const int* tex = g_PixelFormat[1];
    const int* back = g_PixelFormat[0];
    if (DDIsFlipBackBuffer(locks.Dst())) {
        ForEachPixel<WORD>(locks, x, y, width, height, sx, sy, [&](WORD& d, WORD s) {
            if (keyMode == 1 && !(s & 0xA000)) return;
            const uint32_t r = (PixelChannel(s, tex[0], tex[4]) + PixelChannel(d, back[0], back[4])) >> 1;
            // The texture's 5-bit green is doubled to the back buffer's 6-bit scale before
            // averaging: 20 and 30 give (40 + 30) >> 1 = 35.
            const uint32_t g = (2 * PixelChannel(s, tex[1], tex[5]) + PixelChannel(d, back[1], back[5])) >> 1;
            const uint32_t b = (PixelChannel(s, tex[2], tex[6]) + PixelChannel(d, back[2], back[6])) >> 1;
            d = static_cast<WORD>(r << back[0] | g << back[1] | b << back[2]);
        });
        return 1;
    }
    const uint32_t alphaBit = static_cast<uint32_t>((tex[7] & 1) << tex[3]);
    // Here the destination has the texture's layout, so the same shifts and largest values serve
    // for both pixels.
    ForEachPixel<WORD>(locks, x, y, width, height, sx, sy, [&](WORD& d, WORD s) {
        if (keyMode == 1 && !(s & 0xA000)) return;
        uint32_t out = alphaBit;
        for (int k = 0; k < 3; ++k)
            out |= (((PixelChannel(s, tex[k], tex[4 + k]) + PixelChannel(d, tex[k], tex[4 + k])) >> 1) &
                    static_cast<uint32_t>(tex[4 + k]))
                   << tex[k];
        d = static_cast<WORD>(out);
    });
    return 1;
}

// DirectDraw: the equal mix; a destination pixel of the transparent colour takes the
// source unmixed whatever the key mode.
int AlphaLoopDD(DDSURFACEDATA* dst, int x, int y, int width, int height, DDSURFACEDATA* src, int sx, int sy,
                int keyMode, const BYTE* blendTable) {
    if (g_nBpp != 8 && g_nBpp != 16 && g_nBpp != 32) return 1;
    // Indices cannot be averaged as numbers, so without a table there is no 8-bit mix; the call
    // still reports 1.
    if (g_nBpp == 8 && !blendTable) return 1;
    cEffectLocks locks(dst, src);
    if (!locks.Locked()) return 0;
    const DWORD key = g_dwColorKey;
    if (g_nBpp == 8) {
        ForEachPixel<BYTE>(locks, x, y, width, height, sx, sy, [&](BYTE& d, BYTE s) {
            // This path treats index 0 as the transparent one, on both sides, and does not consult
            // g_dwColorKey.
            if (keyMode == 1 && s == 0) return;
            // The destination picks the row and the source the column.
            d = d == 0 ? s : blendTable[d * 256 + s];
        });
        return 1;
    }
    if (g_nBpp == 32) {
        ForEachPixel<DWORD>(locks, x, y, width, height, sx, sy, [&](DWORD& d, DWORD s) {
            if (keyMode == 1 && s == key) return;
            // Averaging with the transparent colour would let that colour show in the picture, so
            // the source is taken whole.
            if (d == key) {
                d = (d & 0xFF000000u) | (s & 0xFFFFFF);
                return;
            }
            DWORD out = d & 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8)
                out |= ((((s >> shift) & 0xFF) + ((d >> shift) & 0xFF)) >> 1) << shift;
            d = out;
        });
        return 1;
    }
    const cChannelScale scale(g_PixelFormat[1]);
    ForEachPixel<WORD>(locks, x, y, width, height, sx, sy, [&](WORD& d, WORD s) {
        if (keyMode == 1 && s == key) return;
        if (d == key) {
            d = s;
            return;
        }
        uint32_t out = 0;
        for (int k = 0; k < 3; ++k) out |= scale.Place((scale.Byte(s, k) + scale.Byte(d, k)) >> 1, k);
        d = static_cast<WORD>(out);
    });
    return 1;
}

// The Direct3D steps both blits share: mirror offsets, mirrored variants and the
// virtual back buffer resolved. False when a surface cannot be drawn with.
bool PrepareD3D(DDSURFACEDATA*& dst, DDSURFACEDATA*& src, int& sx, int& sy, int& sw, int& sh) {
    if (!dst || !src) return false;
    // Must see the source the caller passed, before DDResolveMirror may put another surface in its
    // place.
    DDMirrorOffsets(src, &sx, &sy, &sw, &sh);
    DDResolveMirror(&dst);
    DDResolveMirror(&src);
    DDRedirectBackBuffer(&dst);
    DDRedirectBackBuffer(&src);
    // Tested last, on the surfaces that will really be drawn with; the references hand these back
    // to the caller.
    return DDSurfaceUsable(dst) && DDSurfaceUsable(src);
}

}  // namespace

int DDLoadBlendTable(BYTE* table, const char* fileName) {
    if (IsDirect3D()) return 1;
    if (!table || !fileName) return 0;
    FILE* file = OpenFile(fileName, "rb");
    if (!file) return 0;
    // A short file would leave a table half old, half new: it is refused whole.
    std::vector<BYTE> bytes(65536);
    // At most 65,536 bytes are asked for, so whatever follows them in a longer file is ignored.
    const size_t read = std::fread(bytes.data(), 1, bytes.size(), file);
    // Closed before the size test so that the refusal does not leak the file.
    std::fclose(file);
    if (read != bytes.size()) return 0;
    std::memcpy(table, bytes.data(), bytes.size());
    return 1;
}

int DDBltColor(DDSURFACEDATA* dst, int x, int y, int width, int height, DDSURFACEDATA* src, int sx, int sy,
               int keyMode, const BYTE* palette, const BYTE*, int colorIndex, int level) {
    if (IsDirect3D()) {
        // Here zero and negative levels both draw nothing. In DirectDraw mode only zero does; a
        // negative level runs no halving rounds.
        if (level <= 0) return 1;
        // The source size starts equal to the destination size; PrepareD3D may change it, and only
        // the quad uses it.
        int sw = width, sh = height;
        if (!palette || !PrepareD3D(dst, src, sx, sy, sw, sh)) return 1;
        const BYTE* entry = palette + 4 * (colorIndex & 0xFF);
        // The quad gets no keyMode: transparency there rests on the texture's alpha.
        if (UsesQuad(dst, src))
            return ColourQuad(dst, x, y, width, height, src, sx, sy, sw, sh, entry, level);
        return ColourLoopD3D(dst, x, y, width, height, src, sx, sy, keyMode, entry, level);
    }
    if (level == 0) return 1;
    if (!DDSurfaceUsable(dst) || !DDSurfaceUsable(src)) return 0;
    return ColourLoopDD(dst, x, y, width, height, src, sx, sy, keyMode, palette, colorIndex, level);
}

int DDBltAlpha(DDSURFACEDATA* dst, int x, int y, int width, int height, DDSURFACEDATA* src, int sx, int sy,
               int keyMode, const BYTE* blendTable, int level) {
    if (IsDirect3D()) {
        int sw = width, sh = height;
        if (!PrepareD3D(dst, src, sx, sy, sw, sh)) return 1;
        // Only the quad receives level; the loops below mix equally whatever the caller asks for.
        if (UsesQuad(dst, src)) return AlphaQuad(dst, x, y, width, height, src, sx, sy, sw, sh, level);
        return AlphaLoopD3D(dst, x, y, width, height, src, sx, sy, keyMode);
    }
    if (!DDSurfaceUsable(dst) || !DDSurfaceUsable(src)) return 0;
    return AlphaLoopDD(dst, x, y, width, height, src, sx, sy, keyMode, blendTable);
}

int DDBltHalf(DDSURFACEDATA* dst, int x, int y, int width, int height, DDSURFACEDATA* src, int sx, int sy,
              int keyMode, const BYTE* blendTable) {
    // 128 becomes a diffuse alpha of 127, about 0.498, so the quad comes close to the loops' equal
    // mix.
    return DDBltAlpha(dst, x, y, width, height, src, sx, sy, keyMode, blendTable, 128);
}

int DDChangeColor(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, int nAlpha, BYTE bRed,
                  BYTE bGreen, BYTE bBlue) {
    return DDChangeColor(lpDstSD, x, y, nWidth, nHeight, lpDstSD, nAlpha, bRed, bGreen, bBlue);
}

int DDChangeColor(DDSURFACEDATA* lpDstSD, int, int, int, int, DDSURFACEDATA* lpSrcSD, int nAlpha, BYTE bRed,
                  BYTE bGreen, BYTE bBlue) {
    if (!IsDirect3D()) {
        // DDrawでは DDChangeColor(...) は未対応
        EcLog(
            "DDraw\x82\xC5\x82\xCD DDChangeColor(DDSURFACEDATA *lpDstSD,int x,int y,int nWidth,int "
            "nHeight,int "
            "nAlpha,BYTE bRed,BYTE bGreen,BYTE bBlue) \x82\xCD\x96\xA2\x91\xCE\x89\x9E");
        // Nothing is drawn in DirectDraw mode, yet the result is 1, so callers cannot tell from
        // it.
        return 1;
    }
    DDSURFACEDATA* dst = lpDstSD;
    DDSURFACEDATA* src = lpSrcSD;
    if (!dst || !src) return 1;
    DDResolveMirror(&dst);
    DDResolveMirror(&src);
    DDRedirectBackBuffer(&dst);
    DDRedirectBackBuffer(&src);
    if (!DDSurfaceUsable(dst) || !DDSurfaceUsable(src)) return 1;
    // The whole destination, whatever rectangle the caller names.
    const DWORD diffuse = (static_cast<DWORD>(255 - nAlpha) & 0xFF) << 24 | DWORD{bRed} << 16 |
                          DWORD{bGreen} << 8 | DWORD{bBlue};
    cQuadVertex v[4];
    // Both rectangles have the destination's size, so the picture is not scaled.
    DDBuildQuad(v, 0, 0, dst->nWidth, dst->nHeight, src, 0, 0, dst->nWidth, dst->nHeight, diffuse);
    if (!PrepareQuad(dst, src, v)) return 1;
    // Multiplying can only darken: a colour byte of 255 keeps a channel, 128 takes 200 down to
    // about 100, and 0 removes it.
    DDSetQuadStage(D3DTOP_MODULATE, D3DTOP_MODULATE);
    DrawPreparedQuad(src);
    return 1;
}
