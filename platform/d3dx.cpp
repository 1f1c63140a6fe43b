// platform/d3dx.cpp
#include "platform/d3dx.h"

#include <algorithm>

#include "platform/bitmap_file.h"

namespace {

// Builds textures and a batching sprite on top of the quad device. Texture sizes pass through one
// fitting step that reads the device's limits, so a texture can come out larger or smaller than
// asked, and code that needs its real size reads it back. The sprite records draws between Begin
// and End, holding a reference on each texture, and Flush turns them into textured quads, saving
// the blend and stage states first and restoring them afterwards.
UINT NextPow2(UINT v) {
    // Doubling from 1 gives 1 for 0 and 1, 8 for 5, and 8 for 8. The loop also stops at
    // 0x80000000, since one more shift would make p zero and it would never end.
    UINT p = 1;
    while (p < v && p < 0x80000000u) p <<= 1;
    return p;
}

}  // namespace

void D3DXFitTextureSize(IDirect3DDevice9* device, UINT* width, UINT* height) {
    D3DCAPS9 caps;
    device->GetDeviceCaps(&caps);
    UINT w = std::max<UINT>(*width, 1), h = std::max<UINT>(*height, 1);
    // Rounding comes before squaring: with both flags set, 100 x 30 becomes 128 x 32 and then 128
    // x 128.
    if (caps.TextureCaps & D3DPTEXTURECAPS_POW2) w = NextPow2(w), h = NextPow2(h);
    if (caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) w = h = std::max(w, h);
    // Clamped last, so a request above the maximum comes back smaller than asked; a file texture
    // then keeps just the top-left part of its bitmap.
    w = std::min<UINT>(w, caps.MaxTextureWidth);
    h = std::min<UINT>(h, caps.MaxTextureHeight);
    *width = w;
    *height = h;
}

HRESULT D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture) {
    if (!device || !texture) return D3DERR_INVALIDCALL;
    D3DXFitTextureSize(device, &width, &height);
    // The requested mip count is ignored and one level is made.
    return device->CreateTexture(width, height, 1, usage, format, pool, texture, nullptr);
}

HRESULT D3DXCreateTextureFromFileEx(IDirect3DDevice9* device, const char* srcFile, UINT width, UINT height,
                                    UINT, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD, DWORD,
                                    DWORD colorKey, D3DXIMAGE_INFO* srcInfo, PALETTEENTRY*,
                                    IDirect3DTexture9** texture) {
    if (!device || !texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    cBitmapImage image;
    // Read before any texture exists, so a file that fails leaves *texture null and nothing to
    // release.
    if (!ReadBitmapFile(srcFile, image)) return D3DXERR_INVALIDDATA;
    // Describes the file's own picture, before the size is defaulted or fitted.
    if (srcInfo) {
        *srcInfo = D3DXIMAGE_INFO{};
        srcInfo->Width = image.nWidth;
        srcInfo->Height = image.nHeight;
        srcInfo->Format = image.nBitCount == 32   ? D3DFMT_X8R8G8B8
                          : image.nBitCount == 16 ? D3DFMT_X1R5G5B5
                                                  : D3DFMT_R8G8B8;
    }
    if (width == 0 || width == D3DX_DEFAULT || width == D3DX_DEFAULT_NONPOW2) width = image.nWidth;
    if (height == 0 || height == D3DX_DEFAULT || height == D3DX_DEFAULT_NONPOW2) height = image.nHeight;
    D3DXFitTextureSize(device, &width, &height);
    IDirect3DTexture9* created = nullptr;
    HRESULT hr = device->CreateTexture(width, height, 1, usage, format, pool, &created, nullptr);
    if (FAILED(hr)) return hr;
    cPixelBuffer& pixels = created->Level()->Pixels();
    const cPixelLayout& layout = pixels.Layout();
    // The overlap of bitmap and texture on each axis, so neither is indexed past its edge when
    // fitting has made the texture larger or smaller.
    const int w = std::min<int>(image.nWidth, pixels.Width()),
              h = std::min<int>(image.nHeight, pixels.Height());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t argb = image.PixelArgb(x, y);
            // A key of 0 turns keying off. PixelArgb returns alpha 0xFF, so a key must have it
            // too: 0xFFFF00FF matches magenta, 0x00FF00FF matches nothing.
            pixels.Set(x, y, colorKey && argb == colorKey ? 0 : ArgbToLayout(layout, argb));
        }
    }
    *texture = created;
    return D3D_OK;
}

// ---- sprite ----

HRESULT D3DXCreateSprite(IDirect3DDevice9* device, ID3DXSprite** sprite) {
    if (!device || !sprite) return D3DERR_INVALIDCALL;
    *sprite = new ID3DXSprite(device);
    return D3D_OK;
}

ID3DXSprite::ID3DXSprite(IDirect3DDevice9* device) : m_pDevice(device) {
    // Held until the destructor, because Flush draws through this pointer.
    m_pDevice->AddRef();
}

ID3DXSprite::~ID3DXSprite() {
    // Draws collected but never flushed still own one texture reference each.
    for (auto& d : m_Draws) d.pTexture->Release();
    m_pDevice->Release();
}

ULONG ID3DXSprite::AddRef() {
    return ++m_nRef;
}
ULONG ID3DXSprite::Release() {
    // The count is copied first, because m_nRef no longer exists after delete.
    ULONG n = --m_nRef;
    if (n == 0) delete this;
    return n;
}

HRESULT ID3DXSprite::Begin(DWORD flags) {
    if (m_bBegun) return D3DERR_INVALIDCALL;
    m_bBegun = true;
    m_dwFlags = flags;
    return D3D_OK;
}

HRESULT ID3DXSprite::Draw(IDirect3DTexture9* texture, const RECT* srcRect, const D3DXVECTOR3* center,
                          const D3DXVECTOR3* position, DWORD color) {
    if (!m_bBegun || !texture) return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(0, &desc);
    cDraw d{texture,
            srcRect ? *srcRect : RECT{0, 0, static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)}, 0,
            0, color};
    d.x = (position ? position->x : 0) - (center ? center->x : 0);
    d.y = (position ? position->y : 0) - (center ? center->y : 0);
    // Keeps the texture alive until Flush, so a caller may release its own reference right after
    // Draw, as ID3DXFont::DrawTextA does.
    texture->AddRef();
    m_Draws.push_back(d);
    return D3D_OK;
}

HRESULT ID3DXSprite::Flush() {
    if (!m_bBegun) return D3DERR_INVALIDCALL;
    std::vector<cDraw> draws;
    // Swapping empties the member list, so a later Flush or End neither draws these again nor
    // releases their textures twice.
    draws.swap(m_Draws);
    if (m_dwFlags & D3DXSPRITE_SORT_TEXTURE) {
        // Ranks textures by first appearance, which the stable sort then uses as its key: draws
        // with textures A, B, A, C come out as A, A, B, C.
        std::vector<IDirect3DTexture9*> order;
        for (auto& d : draws)
            if (std::find(order.begin(), order.end(), d.pTexture) == order.end()) order.push_back(d.pTexture);
        std::stable_sort(draws.begin(), draws.end(), [&](const cDraw& l, const cDraw& r) {
            return std::find(order.begin(), order.end(), l.pTexture) <
                   std::find(order.begin(), order.end(), r.pTexture);
        });
    }
    // The states the sprite changes, to be put back.
    static const DWORD kRender[] = {D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND, D3DRS_DESTBLEND};
    static const DWORD kStage[] = {D3DTSS_COLOROP, D3DTSS_COLORARG1, D3DTSS_COLORARG2,
                                   D3DTSS_ALPHAOP, D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2};
    DWORD savedRender[3], savedStage[6];
    // The old values must be read before the first Set call below, or the restore at the end would
    // put back the sprite's own states.
    for (int i = 0; i < 3; ++i) m_pDevice->GetRenderState(kRender[i], &savedRender[i]);
    for (int i = 0; i < 6; ++i) m_pDevice->GetTextureStageState(0, kStage[i], &savedStage[i]);
    const bool blend = (m_dwFlags & D3DXSPRITE_ALPHABLEND) != 0;
    m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, blend);
    m_pDevice->SetRenderState(D3DRS_SRCBLEND, blend ? D3DBLEND_SRCALPHA : D3DBLEND_ONE);
    m_pDevice->SetRenderState(D3DRS_DESTBLEND, blend ? D3DBLEND_INVSRCALPHA : D3DBLEND_ZERO);
    // Multiplies texel by vertex colour, for colour and alpha alike: 0xFFFFFFFF leaves the texture
    // as it is, and a lower alpha in dwColor fades it when blending is on.
    const DWORD stage[] = {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE,
                           D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE};
    for (int i = 0; i < 6; ++i) m_pDevice->SetTextureStageState(0, kStage[i], stage[i]);
    m_pDevice->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    for (auto& d : draws) {
        D3DSURFACE_DESC desc;
        d.pTexture->GetLevelDesc(0, &desc);
        const float tw = static_cast<float>(desc.Width), th = static_cast<float>(desc.Height);
        const float w = static_cast<float>(d.Source.right - d.Source.left);
        const float h = static_cast<float>(d.Source.bottom - d.Source.top);
        // Direct3D 9 has pixel centres at whole coordinates, so the quad moves back half a pixel
        // to lay texels squarely on pixels: x = 10 with w = 4 spans 9.5 to 13.5 and covers pixels
        // 10 to 13.
        const float x = d.x - 0.5f, y = d.y - 0.5f;
        const float u0 = d.Source.left / tw, v0 = d.Source.top / th;
        const float u1 = d.Source.right / tw, v1 = d.Source.bottom / th;
        // Strip order: top-left, bottom-left, top-right, bottom-right, so the two triangles share
        // the diagonal. The positions are already in screen space, with an RHW of 1.
        const cQuadVertex quad[4] = {{x, y, 0, 1, d.dwColor, u0, v0},
                                     {x, y + h, 0, 1, d.dwColor, u0, v1},
                                     {x + w, y, 0, 1, d.dwColor, u1, v0},
                                     {x + w, y + h, 0, 1, d.dwColor, u1, v1}};
        m_pDevice->SetTexture(0, d.pTexture);
        m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(cQuadVertex));
        // Balances the AddRef made in Draw.
        d.pTexture->Release();
    }
    m_pDevice->SetTexture(0, nullptr);
    for (int i = 0; i < 3; ++i) m_pDevice->SetRenderState(kRender[i], savedRender[i]);
    for (int i = 0; i < 6; ++i) m_pDevice->SetTextureStageState(0, kStage[i], savedStage[i]);
    return D3D_OK;
}

HRESULT ID3DXSprite::End() {
    // Without a Begin, Flush refuses and End passes that error on.
    HRESULT hr = Flush();
    m_bBegun = false;
    return hr;
}

HRESULT ID3DXSprite::OnLostDevice() {
    return D3D_OK;
}
HRESULT ID3DXSprite::OnResetDevice() {
    return D3D_OK;
}
