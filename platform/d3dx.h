// platform/d3dx.h
// The extension-library calls over the quad device: an empty texture with its size
// fitted to the device, a texture from a BMP file with a colour key, and the sprite
// that draws textured rectangles with alpha blending.
//
// Decided here: a file texture holds the bitmap unscaled in its top-left corner (every
// filter is taken as D3DX_FILTER_NONE); the texels beyond the bitmap are transparent
// black; a source pixel whose colour (0xFF000000 | red, green, blue of the file, 5-bit
// channels widened by bit replication) equals the colour key becomes transparent black.
// Sizes are fitted as the device asks: 0 becomes 1, then the next power of two where
// the device wants one, the larger of the two where it wants squares, and at most the
// device's maximum.
#pragma once

#include "platform/quad_device.h"

constexpr UINT D3DX_DEFAULT = 0xFFFFFFFFu;
constexpr UINT D3DX_DEFAULT_NONPOW2 = 0xFFFFFFFEu;
constexpr DWORD D3DX_FILTER_NONE = 0x00000001;
constexpr DWORD D3DX_FILTER_POINT = 0x00000002;
constexpr HRESULT D3DXERR_INVALIDDATA = static_cast<HRESULT>(0x88760B59u);

struct D3DXIMAGE_INFO {
    UINT Width = 0;
    UINT Height = 0;
    UINT Depth = 1;
    UINT MipLevels = 1;
    D3DFORMAT Format = D3DFMT_UNKNOWN;
};

// The size the device accepts for a texture of at least width x height.
void D3DXFitTextureSize(IDirect3DDevice9* device, UINT* width, UINT* height);

HRESULT D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT mipLevels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture);

// srcFile is a program path. Width or height D3DX_DEFAULT (or 0) take the bitmap's.
HRESULT D3DXCreateTextureFromFileEx(IDirect3DDevice9* device, const char* srcFile, UINT width, UINT height,
                                    UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                    DWORD mipFilter, DWORD colorKey, D3DXIMAGE_INFO* srcInfo,
                                    PALETTEENTRY* palette, IDirect3DTexture9** texture);

struct D3DXVECTOR3 {
    float x = 0, y = 0, z = 0;
};

constexpr DWORD D3DXSPRITE_ALPHABLEND = 0x00000010;
constexpr DWORD D3DXSPRITE_SORT_TEXTURE = 0x00000080;

// Draws rectangles of textures: between Begin and End the draws are collected; End
// (or Flush) draws them, with D3DXSPRITE_SORT_TEXTURE grouped by texture in the order
// each texture first appeared (drawing order within a texture kept). The device states
// the sprite sets are put back afterwards.
class ID3DXSprite {
public:
    ULONG AddRef();
    ULONG Release();
    HRESULT Begin(DWORD flags);
    // Draws srcRect (the whole texture when null) with its top-left corner at position,
    // less center; color modulates the texels.
    HRESULT Draw(IDirect3DTexture9* texture, const RECT* srcRect, const D3DXVECTOR3* center,
                 const D3DXVECTOR3* position, DWORD color);
    HRESULT Flush();
    HRESULT End();
    HRESULT OnLostDevice();
    HRESULT OnResetDevice();

private:
    friend HRESULT D3DXCreateSprite(IDirect3DDevice9*, ID3DXSprite**);
    explicit ID3DXSprite(IDirect3DDevice9* device);
    ~ID3DXSprite();

    struct cDraw {
        IDirect3DTexture9* pTexture;
        RECT Source;
        float x, y;
        DWORD dwColor;
    };
    ULONG m_nRef = 1;
    IDirect3DDevice9* m_pDevice;
    DWORD m_dwFlags = 0;
    bool m_bBegun = false;
    std::vector<cDraw> m_Draws;
};

HRESULT D3DXCreateSprite(IDirect3DDevice9* device, ID3DXSprite** sprite);
