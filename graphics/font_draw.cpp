// graphics/font_draw.cpp
// Drawing and measuring with a Font: the two back ends' paths through the work surface,
// the glyph loop over the sheets with its fixed-pitch Shift-JIS walk, centred
// characters, icon letters, boxes and the formatted forms.
#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "graphics/batch.h"
#include "graphics/blit.h"
#include "graphics/fill.h"
#include "graphics/font.h"
#include "graphics/library_core.h"
#include "graphics/palette.h"
#include "graphics/scene.h"
#include "graphics/strip_effects.h"
#include "platform/text_encoding.h"
#include "shell/text_util.h"

namespace {

constexpr DWORD kSpriteFlags = D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE;

// Calls fn(line, length) for each line of the text; a last "\n" starts no new line.
template <class Fn>
void ForEachLine(const char* text, Fn fn) {
    for (const char* p = text; p && *p;) {
        const int length = LineLength(p);
        fn(p, length);
        p += length;
        if (*p == '\n') ++p;
    }
}

// The fixed-pitch walk: fn(character, its bytes, pen, line offset) for each character
// (a lead byte with its trail byte, else one byte); every character advances the pen
// one pitch, "\n" returns it to 0 one line lower.
template <class Fn>
void ForEachCell(const char* text, int pitch, int lineHeight, Fn fn) {
    int pen = 0, line = 0;
    for (const char* p = text; *p;) {
        if (*p == '\n') {
            line += lineHeight;
            pen = 0;
            ++p;
            continue;
        }
        const int n = IsMbsDoubleByte(p) ? 2 : 1;
        fn(p, n, pen, line);
        p += n;
        pen += pitch;
    }
}

// printf into a buffer of the given size. A text cut at the end of the buffer loses a
// double-byte character whose trail byte did not fit, rather than end on its lead byte.
std::string FormatCut(size_t size, const char* format, va_list args) {
    std::string out(size, '\0');
    const int n = std::vsnprintf(out.data(), size, format, args);
    if (n < 0) return std::string();
    const size_t kept = std::min(static_cast<size_t>(n), size - 1);
    out.resize(kept);
    if (static_cast<size_t>(n) > kept) {
        size_t last = 0;
        for (size_t j = 0; j < kept; j += IsMbsDoubleByte(out.c_str() + j) ? 2 : 1) last = j;
        if (kept > 0 && IsSjisLeadByte(static_cast<unsigned char>(out[last])) && last == kept - 1)
            out.resize(last);
    }
    return out;
}

bool IconStripUsable(DDSURFACEDATA* sd) {
    DDResolveMirror(&sd);
    return DDSurfaceUsable(sd);
}

}  // namespace

bool Font::Ready() const {
    if (IsDirect3D()) return m_lpD3DXFont && m_lpSprite;
    return lpDDCon && m_hFont && DDSurfaceUsable(&m_WorkSD);
}

bool Font::UsesSheets() const {
    return m_nFontCache && m_lpFastFont_Half && m_lpFastFont_FullAdd;
}

void Font::MeasureTextByCount(int out[2], const char* text) {
    int widest = 0, lines = 0;
    ForEachLine(text, [&](const char* line, int length) {
        widest = std::max(widest, MbsCharCount(std::string(line, length).c_str()));
        ++lines;
    });
    out[0] = widest * m_nPitch;
    out[1] = lines * m_nLineHeight;
}

void Font::MeasureText(int out[2], HDC hdc, const char* text) {
    HFONT previous = m_hFont ? SelectObject(hdc, m_hFont) : nullptr;
    int widest = 0, lines = 0;
    ForEachLine(text, [&](const char* line, int length) {
        SIZE size;
        if (GetTextExtentPoint32A(hdc, line, length, &size)) widest = std::max<int>(widest, size.cx);
        ++lines;
    });
    if (previous) SelectObject(hdc, previous);
    out[0] = widest;
    out[1] = lines * m_nLineHeight;
}

void Font::Measure(int out[2], const char* text) {
    out[0] = out[1] = 0;
    if (m_nPitch) {
        MeasureTextByCount(out, text);
    } else if (IsDirect3D()) {
        if (m_lpD3DXFont) MeasureText(out, m_lpD3DXFont->GetDC(), text);
    } else if (DDSurfaceUsable(&m_WorkSD)) {
        HDC hdc = nullptr;
        if (FAILED(m_WorkSD.lpDDS->lpDDSurface->GetDC(&hdc))) return;
        MeasureText(out, hdc, text);
        m_WorkSD.lpDDS->lpDDSurface->ReleaseDC(hdc);
    }
}

void Font::DrawText(DDSURFACEDATA* dst, int x, int y, const char* text, BOOL bNoIcon) {
    if (!dst || !text || !Ready()) return;
    const BOOL bIcon = m_bIcon && !bNoIcon;
    if (IsDirect3D())
        DrawTextD3D(dst, x, y, text, bIcon);
    else
        DrawTextDD(dst, x, y, text, bIcon);
}

void Font::DrawTextD3D(DDSURFACEDATA* dst, int x, int y, const char* text, BOOL bIcon) {
    DDResolveMirror(&dst);
    DDRedirectBackBuffer(&dst);
    if (!DDSurfaceUsable(dst)) return;
    // A picture in system memory cannot be a render target: the text goes through the
    // work surface and is copied over with the key.
    const bool viaWork = dst->lpDT->nMemoryType == DTMEMORYTYPE_SYSTEM || !dst->lpDT->bRenderTarget;
    if (viaWork && !DDSurfaceUsable(&m_WorkSD)) return;
    DDSURFACEDATA* target = viaWork ? &m_WorkSD : dst;
    const int tx = viaWork ? 0 : x, ty = viaWork ? 0 : y;
    int size[2] = {0, 0};
    if (viaWork) {
        Measure(size, text);
        DDFillRect(&m_WorkSD, 0, 0, size[0], size[1], 0);
    }
    bool begun = false;
    if (!UsesSheets() && DDBeginScene() && DDSetRenderTarget(0, target))
        begun = SUCCEEDED(m_lpSprite->Begin(kSpriteFlags));
    RenderGlyphs(target, nullptr, tx, ty, target, tx, ty, text, bIcon);
    if (begun) m_lpSprite->End();
    if (bIcon) DrawIconLetters(target, tx, ty, text);
    DDSetRenderTarget(0, lpDTCon->lpTargetSD);
    if (viaWork) DDBltFast(dst, x, y, size[0], size[1], &m_WorkSD, 0, 0, 1);
}

void Font::DrawTextDD(DDSURFACEDATA* dst, int x, int y, const char* text, BOOL bIcon) {
    if (!DDSurfaceUsable(dst)) return;
    int size[2];
    Measure(size, text);
    DDFillRect(&m_WorkSD, 0, 0, size[0], size[1], 0);
    IDirectDrawSurface7* work = m_WorkSD.lpDDS->lpDDSurface;
    HDC hdc = nullptr;
    if (FAILED(work->GetDC(&hdc))) return;
    SelectObject(hdc, m_hFont);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, m_dwColor);
    RenderGlyphs(&m_WorkSD, hdc, 0, 0, dst, x, y, text, bIcon);
    work->ReleaseDC(hdc);
    DDBltFast(dst, x, y, size[0], size[1], &m_WorkSD, 0, 0, 1);
    if (bIcon) DrawIconLetters(dst, x, y, text);
}

void Font::DrawPlain(DDSURFACEDATA* dst, const std::string& text) {
    const int icon = m_bIcon, cache = m_nFontCache;
    m_bIcon = 0;
    m_nFontCache = 0;
    DrawText(dst, 0, 0, text.c_str(), FALSE);
    m_bIcon = icon;
    m_nFontCache = cache;
}

void Font::RenderGlyphs(DDSURFACEDATA* target, HDC hdc, int tx, int ty, DDSURFACEDATA* dst, int x, int y,
                        const char* text, BOOL bIcon) {
    if (m_nPitch == 0) {
        int line = 0;
        ForEachLine(text, [&](const char* p, int length) {
            if (IsDirect3D()) {
                RECT r{tx, ty + line, tx, ty + line};
                m_lpD3DXFont->DrawTextA(m_lpSprite, p, length, &r, DT_NOCLIP, m_dwColor);
            } else {
                TextOutA(hdc, tx, ty + line, p, length);
            }
            line += m_nLineHeight;
        });
        return;
    }
    const bool sheets = UsesSheets();
    const bool iconLetters = bIcon && m_lpIconSD && IconStripUsable(m_lpIconSD);
    // Sorted without registered textures: the blits keep their drawing order.
    DDBeginBatch(TRUE);
    ForEachCell(text, m_nPitch, m_nLineHeight, [&](const char* p, int n, int pen, int line) {
        const auto c = static_cast<unsigned char>(*p);
        if (n == 2) {
            if (c == 0x81 && static_cast<unsigned char>(p[1]) == 0x40) return;  // the full-width space
            if (!sheets) {
                RenderChar(target, hdc, tx + pen, ty + line, p, 2);
            } else if (!m_lpFastFont_FullAdd->DrawChar(dst, x + pen, y + line, p, 1)) {
                if (AddToFullSheet(p))
                    m_lpFastFont_FullAdd->DrawChar(dst, x + pen, y + line, p, 1);
                else
                    RenderChar(target, hdc, tx + pen, ty + line, p, 2);  // the sheet is full
            }
            return;
        }
        // A lead byte without its trail byte (at the end of the text too) is one byte.
        if (c == ' ' || (iconLetters && c >= 'a' && c <= 'z')) return;
        if (sheets)
            m_lpFastFont_Half->DrawCode(dst, x + pen, y + line, *p, 1);
        else
            RenderChar(target, hdc, tx + pen, ty + line, p, 1);
    });
    DDFlushBatch();
}

POINT Font::CharPlace(HDC hdc, int px, int py, const char* chars, int n) {
    if (m_bCenter) {
        int w = 0, h = 0;
        if (IsDirect3D()) {
            RECT r{0, 0, 0, 0};
            m_lpD3DXFont->DrawTextA(m_lpSprite, chars, n, &r, DT_CALCRECT, m_dwColor);
            w = r.right - r.left;
            h = r.bottom - r.top;
        } else {
            SIZE size;
            if (GetTextExtentPoint32A(hdc, chars, n, &size)) w = size.cx, h = size.cy;
        }
        return POINT{px + m_nPitch / 2 - w / 2, py + m_nLineHeight / 2 - h / 2};
    }
    if (n == 1) return POINT{px + m_nPitch / 8, py + m_nLineHeight / 16 - 1};
    return POINT{px, py};
}

void Font::RenderChar(DDSURFACEDATA* target, HDC hdc, int px, int py, const char* chars, int n) {
    const POINT at = CharPlace(hdc, px, py, chars, n);
    if (!IsDirect3D()) {
        TextOutA(hdc, at.x, at.y, chars, n);
        return;
    }
    // With the sheets no sprite is open around the glyph loop: this one character
    // opens its own on the target.
    const bool own = UsesSheets();
    bool begun = false;
    if (own) {
        if (!DDBeginScene() || !DDSetRenderTarget(0, target)) return;
        begun = SUCCEEDED(m_lpSprite->Begin(kSpriteFlags));
    }
    RECT r{at.x, at.y, at.x, at.y};
    m_lpD3DXFont->DrawTextA(m_lpSprite, chars, n, &r, DT_NOCLIP, m_dwColor);
    if (own) {
        if (begun) m_lpSprite->End();
        DDSetRenderTarget(0, lpDTCon->lpTargetSD);
    }
}

bool Font::AddToFullSheet(const char* chars) {
    cFastFont* sheet = m_lpFastFont_FullAdd.get();
    if (!sheet->Add(chars)) return false;
    const FASTFONTGLYPH& glyph = sheet->m_GlyphList.back();
    DDSURFACEDATA* sd = &sheet->m_SheetSD;
    if (IsDirect3D()) {
        if (!DDBeginScene() || !DDSetRenderTarget(0, sd)) return true;
        const POINT at = CharPlace(nullptr, glyph.nX, glyph.nY, chars, 2);
        if (SUCCEEDED(m_lpSprite->Begin(kSpriteFlags))) {
            RECT r{at.x, at.y, at.x, at.y};
            m_lpD3DXFont->DrawTextA(m_lpSprite, chars, 2, &r, DT_NOCLIP, m_dwColor);
            m_lpSprite->End();
        }
        DDSetRenderTarget(0, lpDTCon->lpTargetSD);
        return true;
    }
    HDC hdc = nullptr;
    if (!DDSurfaceUsable(sd) || FAILED(sd->lpDDS->lpDDSurface->GetDC(&hdc))) return true;
    SelectObject(hdc, m_hFont);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, m_dwColor);
    // At 8 bits the text colour is matched against the screen palette, which a fade
    // may have darkened: the entry holds the true colour while the glyph is rendered.
    const int entry = std::clamp(m_nColorIndex, 0, 255);
    const bool indexed = g_nBpp == 8 && g_lpDDPalette;
    if (indexed) g_lpDDPalette->SetEntries(0, entry, 1, &g_Palette[entry]);
    const POINT at = CharPlace(hdc, glyph.nX, glyph.nY, chars, 2);
    TextOutA(hdc, at.x, at.y, chars, 2);
    if (indexed) g_lpDDPalette->SetEntries(0, entry, 1, &g_ScreenPalette[entry]);
    sd->lpDDS->lpDDSurface->ReleaseDC(hdc);
    return true;
}

void Font::DrawIconLetters(DDSURFACEDATA* dst, int x, int y, const char* text) {
    if (!m_bIcon || !m_lpIconSD || !m_nPitch || !IconStripUsable(m_lpIconSD)) return;
    DDBeginBatch(FALSE);
    ForEachCell(text, m_nPitch, m_nLineHeight, [&](const char* p, int n, int pen, int line) {
        const auto c = static_cast<unsigned char>(*p);
        if (n == 1 && c >= 'a' && c <= 'z')
            DDBltFast(dst, x + pen, y + line, m_nPitch, m_nLineHeight, m_lpIconSD, m_nPitch * (c - 'a'), 0,
                      1);
    });
    DDFlushBatch();
}

void Font::DrawTextF(DDSURFACEDATA* dst, int x, int y, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = FormatCut(256, format, args);
    va_end(args);
    DrawText(dst, x, y, text.c_str(), FALSE);
}

// x or y 10000 is centred on the box picture's width or height.
void Font::CentreOnBox(int& x, int& y, int w, int h) const {
    if (x == 10000) x = (m_lpBoxSD ? m_lpBoxSD->nWidth : 0) / 2 - w / 2;
    if (y == 10000) y = (m_lpBoxSD ? m_lpBoxSD->nHeight : 0) / 2 - h / 2;
}

void Font::DrawBox(DDSURFACEDATA* dst, int x, int y, int w, int h) {
    CentreOnBox(x, y, w, h);
    DDBltFramed(dst, x, y, w, h, m_lpBoxSD, m_nBoxThickness, m_nBoxColor);
}

void Font::DrawTextRect(DDSURFACEDATA* dst, int x, int y, int w, int h, const char* text, int indent) {
    if (!text) return;
    if (w == 0 || h == 0) {
        int size[2];
        Measure(size, text);
        if (w == 0) w = indent + size[0];
        if (h == 0) h = size[1];
    }
    CentreOnBox(x, y, w, h);
    DrawBox(dst, x, y, w, h);
    DrawText(dst, x + indent, y, text, FALSE);
}

void Font::DrawTextBox(DDSURFACEDATA* dst, int x, int y, int w, int h, const char* text, int indent, DWORD) {
    DrawTextRect(dst, x, y, w, h, text, indent);
}

void Font::DrawTextRectF(DDSURFACEDATA* dst, int x, int y, int w, int h, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = FormatCut(512, format, args);
    va_end(args);
    DrawTextRect(dst, x, y, w, h, text.c_str(), 0);
}
