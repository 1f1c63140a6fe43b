// graphics/fast_font.cpp
#include "graphics/fast_font.h"

#include "graphics/blit.h"

// Cuts one surface into equal cells and blits single characters out of it. Add only assigns a
// double-byte character its cell; the caller must render the picture there, in the same order.
// DrawChar finds its cell by searching the list, DrawCode by arithmetic on the code.
cFastFont::cFastFont(int nKind, int nCellWidth, int nCellHeight, int nColumns, int nRows)
    : m_nKind(nKind),
      m_nCellWidth(nCellWidth),
      m_nCellHeight(nCellHeight),
      m_nColumns(nColumns),
      m_nRows(nRows),
      m_nCapacity(nColumns * nRows) {
    if (nCellWidth > 0 && nCellHeight > 0 && nColumns > 0 && nRows > 0)
        DDCreateSurface(&m_SheetSD, nColumns * nCellWidth, nRows * nCellHeight, TRUE, FALSE,
                        DTMEMORYTYPE_VIDEO_RT);
}

cFastFont::~cFastFont() {
    DDReleaseSurface(&m_SheetSD);
}

int cFastFont::Add(const char* twoBytes) {
    if (m_nCount >= m_nCapacity) return 0;
    // Cells fill row by row: with 32 columns, glyph 33 gets column 1 of row 1. A character added
    // twice takes two cells, and Find returns the first.
    FASTFONTGLYPH glyph{{twoBytes[0], twoBytes[1]},
                        m_nCount,
                        (m_nCount % m_nColumns) * m_nCellWidth,
                        (m_nCount / m_nColumns) * m_nCellHeight};
    m_GlyphList.push_back(glyph);
    ++m_nCount;
    return 1;
}

const FASTFONTGLYPH* cFastFont::Find(const char* twoBytes) const {
    for (const FASTFONTGLYPH& glyph : m_GlyphList)
        if (glyph.szChar[0] == twoBytes[0] && glyph.szChar[1] == twoBytes[1]) return &glyph;
    return nullptr;
}

int cFastFont::DrawChar(DDSURFACEDATA* dst, int x, int y, const char* twoBytes, int keyMode) {
    const FASTFONTGLYPH* glyph = Find(twoBytes);
    if (!glyph) return 0;
    DDBltFast(dst, x, y, m_nCellWidth, m_nCellHeight, &m_SheetSD, glyph->nX, glyph->nY, keyMode);
    return 1;
}

int cFastFont::DrawCode(DDSURFACEDATA* dst, int x, int y, char code, int keyMode) {
    if (m_nColumns <= 0) return 0;
    // A plain char above 127 may be negative and would give a cell outside the sheet.
    const int c = static_cast<unsigned char>(code);
    return DDBltFast(dst, x, y, m_nCellWidth, m_nCellHeight, &m_SheetSD, (c % m_nColumns) * m_nCellWidth,
                     (c / m_nColumns) * m_nCellHeight, keyMode);
}
