// platform/d3dx_font.h
// The extension library's font over the quad device: Shift-JIS text rendered with the
// GDI font of the same description (platform/gdi_font.h) into a texture, white where a
// glyph covers and transparent elsewhere, and drawn through a sprite in the text
// colour onto the current render target. No anti-aliasing: over a colour-keyed target
// only key and text pixels remain. Lines break at "\n", one cell height apart.
#pragma once

#include "platform/d3dx.h"
#include "platform/gdi_font.h"

constexpr DWORD DT_TOP = 0x00000000;
constexpr DWORD DT_LEFT = 0x00000000;
constexpr DWORD DT_NOCLIP = 0x00000100;
constexpr DWORD DT_CALCRECT = 0x00000400;

constexpr int LF_FACESIZE = 32;

struct D3DXFONT_DESCA {
    int Height = 0;  // the cell height
    UINT Width = 0;
    UINT Weight = 0;
    UINT MipLevels = 0;
    BOOL Italic = FALSE;
    BYTE CharSet = 0;
    BYTE OutputPrecision = 0;
    BYTE Quality = 0;
    BYTE PitchAndFamily = 0;
    char FaceName[LF_FACESIZE] = {};
};
using D3DXFONT_DESC = D3DXFONT_DESCA;

class ID3DXFont {
public:
    ULONG AddRef();
    ULONG Release();
    // Draws count bytes of text (-1: up to the NUL) with the top-left of its first cell at
    // the rectangle's top-left, through the sprite (between its Begin and End) or, with
    // no sprite, at once. DT_CALCRECT only measures: the rectangle's right and bottom
    // are set to the text's extent. Returns the height of the text.
    int DrawTextA(ID3DXSprite* sprite, const char* text, int count, RECT* rect, DWORD format, DWORD color);
    // A context with the font selected, for measuring with GetTextExtentPoint32A.
    HDC GetDC();
    HRESULT OnLostDevice();
    HRESULT OnResetDevice();

private:
    friend HRESULT D3DXCreateFontIndirect(IDirect3DDevice9*, const D3DXFONT_DESCA*, ID3DXFont**);
    ID3DXFont(IDirect3DDevice9* device, HFONT font);
    ~ID3DXFont();

    ULONG m_nRef = 1;
    IDirect3DDevice9* m_pDevice;
    HFONT m_hFont;
    HDC m_hDC;
};

// E_FAIL when no font of that description can be opened.
HRESULT D3DXCreateFontIndirect(IDirect3DDevice9* device, const D3DXFONT_DESCA* desc, ID3DXFont** font);
