// graphics/fast_font.h
// A glyph sheet: a colour-keyed surface cut into cells of one size, each holding the
// picture of one character, so that text already rendered once is drawn again as
// plain blits. The half-width sheet is indexed by the byte code; the full-width sheet
// keeps a list of the double-byte characters it holds, filled in the order they came.
#pragma once

#include <list>

#include "graphics/surface.h"

// One character of a full-width sheet and its cell.
struct FASTFONTGLYPH {
    char szChar[2];
    int nIndex;
    int nX, nY;
};

class cFastFont {
public:
    // nKind 0 half-width, 1 full-width. The sheet is made at once; Usable() tells
    // whether it could be.
    cFastFont(int nKind, int nCellWidth, int nCellHeight, int nColumns, int nRows);
    ~cFastFont();
    cFastFont(const cFastFont&) = delete;
    cFastFont& operator=(const cFastFont&) = delete;

    bool Usable() const { return DDSurfaceUsable(&m_SheetSD); }
    // Registers a double-byte character in the next free cell: 1, or 0 when full.
    int Add(const char* twoBytes);
    // Draws the cell of byte code (0-255) at (x, y).
    int DrawCode(DDSURFACEDATA* dst, int x, int y, char code, int keyMode);
    // Draws the cell of a registered character: 1, or 0 when it is not in the sheet.
    int DrawChar(DDSURFACEDATA* dst, int x, int y, const char* twoBytes, int keyMode);
    // The registered glyph of a character, nullptr when absent.
    const FASTFONTGLYPH* Find(const char* twoBytes) const;

    int m_nKind;
    int m_nCellWidth;
    int m_nCellHeight;
    int m_nColumns;
    int m_nRows;
    int m_nCapacity;
    DDSURFACEDATA m_SheetSD{};
    std::list<FASTFONTGLYPH> m_GlyphList;
    int m_nCount = 0;
};
