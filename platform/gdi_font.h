// platform/gdi_font.h
// The GDI text calls: Shift-JIS fonts made with CreateFontA, selected into a device
// context, drawn with TextOutA and measured with GetTextExtentPoint32A. Text lands in
// the picture of a surface context (platform/gdi_bitmap.h) in the text colour,
// without anti-aliasing; a memory context can only measure. The height is the cell
// height, the top of the cell lies at the y given (TA_TOP), and a text is as wide as
// GetTextExtentPoint32A says.
#pragma once

#include <memory>

#include "platform/gdi_bitmap.h"
#include "platform/win_graphics_types.h"

class cFontFace;

struct HFONT__;
using HFONT = HFONT__*;

constexpr int FW_NORMAL = 400;
constexpr DWORD DEFAULT_CHARSET = 1;
constexpr DWORD SHIFTJIS_CHARSET = 128;
constexpr DWORD OUT_DEFAULT_PRECIS = 0;
constexpr DWORD CLIP_DEFAULT_PRECIS = 0;
constexpr DWORD DEFAULT_QUALITY = 0;
constexpr DWORD NONANTIALIASED_QUALITY = 3;
constexpr DWORD DEFAULT_PITCH = 0;
constexpr DWORD FF_DONTCARE = 0;
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// cHeight > 0: the cell height; < 0: the character (em) height; 0: a default size.
// The face name (Shift-JIS) maps to an installed font of that family, else to the
// installed Japanese Gothic font. Escapement, orientation, weight, italic, underline,
// strike-out, character set, precisions, quality and pitch are not read. nullptr when
// no font can be opened.
HFONT CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                  DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision,
                  DWORD iClipPrecision, DWORD iQuality, DWORD iPitchAndFamily, const char* pszFaceName);
BOOL DeleteObject(HFONT font);
// The font selected before (nullptr for the first selection); nullptr on failure.
HFONT SelectObject(HDC hdc, HFONT font);
// The previous value. A new context draws OPAQUE, black text on white.
int SetBkMode(HDC hdc, int mode);
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF SetBkColor(HDC hdc, COLORREF color);
// c bytes of text (a NUL ends it early). FALSE without a font or a surface picture.
BOOL TextOutA(HDC hdc, int x, int y, const char* text, int c);
// cx = the drawn width, cy = the cell height.
BOOL GetTextExtentPoint32A(HDC hdc, const char* text, int c, SIZE* size);

// The glyph source of a font, for the other text calls of this layer.
std::shared_ptr<cFontFace> FontFaceOf(HFONT font);
