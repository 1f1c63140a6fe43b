// platform/d3dx_font.cpp
#include "platform/d3dx_font.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/font_face.h"

// Renders text into a temporary texture and hands it to a sprite. The object owns its GDI font, a
// device context with that font selected, and a reference on the device, and gives them up when
// the last reference goes. DrawTextA splits the text into lines, measures them to size the
// texture, sets a white texel for each glyph pixel, and issues one sprite draw whose colour tints
// the result.
ID3DXFont::ID3DXFont(IDirect3DDevice9* device, HFONT font) : m_pDevice(device), m_hFont(font) {
    m_pDevice->AddRef();
    m_hDC = CreateCompatibleDC(nullptr);
    SelectObject(m_hDC, m_hFont);
}

ID3DXFont::~ID3DXFont() {
    // The context goes before the font, which is still selected into it and could not properly be
    // deleted until then.
    DeleteDC(m_hDC);
    DeleteObject(m_hFont);
    m_pDevice->Release();
}

ULONG ID3DXFont::AddRef() {
    return ++m_nRef;
}
ULONG ID3DXFont::Release() {
    ULONG n = --m_nRef;
    if (n == 0) delete this;
    return n;
}

HDC ID3DXFont::GetDC() {
    return m_hDC;
}

HRESULT ID3DXFont::OnLostDevice() {
    return D3D_OK;
}
HRESULT ID3DXFont::OnResetDevice() {
    return D3D_OK;
}

int ID3DXFont::DrawTextA(ID3DXSprite* sprite, const char* text, int count, RECT* rect, DWORD format,
                         DWORD color) {
    std::shared_ptr<cFontFace> face = FontFaceOf(m_hFont);
    if (!face || !text || !rect) return 0;
    // A count of 0 or more is an upper limit: a NUL inside it ends the text earlier.
    const int length = count < 0 ? static_cast<int>(std::strlen(text))
                                 : static_cast<int>(std::find(text, text + count, '\0') - text);
    struct cLine {
        int nStart, nLength, nWidth;
    };
    std::vector<cLine> lines;
    int width = 0;
    // The <= lets empty text through once, as one empty line of full cell height. "A\n" likewise
    // gives two lines, the second empty.
    for (int start = 0; start <= length;) {
        const char* end = std::find(text + start, text + length, '\n');
        cLine line{start, static_cast<int>(end - text) - start, 0};
        line.nWidth = face->MeasureText(text + line.nStart, line.nLength);
        width = std::max(width, line.nWidth);
        lines.push_back(line);
        start += line.nLength + 1;
        if (end == text + length) break;
    }
    const int height = static_cast<int>(lines.size()) * face->CellHeight();
    if (format & DT_CALCRECT) {
        rect->right = rect->left + width;
        rect->bottom = rect->top + height;
        return height;
    }
    // Text of empty lines has a height but no pixels, so the caller still gets the height to
    // advance by.
    if (width <= 0 || height <= 0) return height;
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(D3DXCreateTexture(m_pDevice, width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture)))
        return 0;
    D3DLOCKED_RECT locked;
    if (FAILED(texture->LockRect(0, &locked, nullptr, 0))) {
        texture->Release();
        return 0;
    }
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(0, &desc);
    auto* bits = static_cast<uint8_t*>(locked.pBits);
    // Clears the texture at its real size, which fitting may have made larger than the text, and
    // steps by Pitch because a row may be longer than Width * 4 bytes.
    for (UINT y = 0; y < desc.Height; ++y)
        std::memset(bits + static_cast<ptrdiff_t>(y) * locked.Pitch, 0, desc.Width * 4);
    for (size_t i = 0; i < lines.size(); ++i) {
        face->DrawText(text + lines[i].nStart, lines[i].nLength, 0, static_cast<int>(i) * face->CellHeight(),
                       [&](int px, int py) {
                           // Drops glyph pixels that fall outside the measured extent.
                           if (px < 0 || py < 0 || px >= width || py >= height) return;
                           reinterpret_cast<uint32_t*>(bits + static_cast<ptrdiff_t>(py) * locked.Pitch)[px] =
                               0xFFFFFFFFu;
                       });
    }
    texture->UnlockRect(0);
    // Limits the draw to the text, leaving out any padding from size fitting.
    const RECT source{0, 0, width, height};
    const D3DXVECTOR3 position{static_cast<float>(rect->left), static_cast<float>(rect->top), 0};
    if (sprite) {
        // Only recorded here: the text appears when the caller's sprite flushes, blended as the
        // flags of its Begin say.
        sprite->Draw(texture, &source, nullptr, &position, color);
    } else if (ID3DXSprite* own = nullptr; SUCCEEDED(D3DXCreateSprite(m_pDevice, &own))) {
        own->Begin(D3DXSPRITE_ALPHABLEND);
        own->Draw(texture, &source, nullptr, &position, color);
        own->End();
        own->Release();
    }
    // Gives up the creating reference; a caller's sprite holds its own until it flushes.
    texture->Release();
    return height;
}

HRESULT D3DXCreateFontIndirect(IDirect3DDevice9* device, const D3DXFONT_DESCA* desc, ID3DXFont** font) {
    if (!device || !desc || !font) return D3DERR_INVALIDCALL;
    *font = nullptr;
    // FaceName may fill all 32 bytes without a NUL, so the extra zero byte ends the string.
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, desc->FaceName, LF_FACESIZE);
    HFONT hFont = CreateFontA(desc->Height, static_cast<int>(desc->Width), 0, 0,
                              static_cast<int>(desc->Weight), desc->Italic, FALSE, FALSE, desc->CharSet,
                              desc->OutputPrecision, 0, desc->Quality, desc->PitchAndFamily, face);
    if (!hFont) return E_FAIL;
    *font = new ID3DXFont(device, hFont);
    return D3D_OK;
}
