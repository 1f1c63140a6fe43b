// graphics/font.h
// The game's text renderer: a Font draws Shift-JIS text in one palette colour through
// the GDI font (DirectDraw) or the D3DX font and sprite (Direct3D), by way of a colour-
// keyed work surface, and can frame it in a box. With the font cache on it keeps two
// glyph sheets (every single-byte code, and the full-width characters met so far) and
// draws text already rendered once as blits. Lower-case letters can stand for the
// cells of an icon strip.
#pragma once

#include <list>
#include <memory>
#include <string>

#include "graphics/fast_font.h"
#include "graphics/surface.h"
#include "platform/d3dx_font.h"
#include "platform/gdi_font.h"

// One font of the font table: face, system character size (width 0 = the default),
// pitch (0 = proportional), line height, text colour, box picture and frame, icon strip
// (indices into the surface table) and font cache mode (0 off, 1 on, 2 the
// "System.ini" setting of the back end, replaced by the game's start-up).
struct FONTDATA {
    char szFace[256];
    int nCharWidth;
    int nCharHeight;
    int nPitch;
    int nLineHeight;
    int nColorIndex;
    int nBoxSurface;
    int nBoxThickness;
    int nBoxColor;
    int nIconSurface;
    int nFontCache;
};

class Font {
public:
    Font() = default;
    ~Font() { Release(); }
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // 1 when the font can draw; 0 when its renderer, work surface or glyph sheets could
    // not be made (the font is then left released and draws nothing).
    int Create(const char* face, int charWidth, int charHeight, int pitch, int lineHeight, int colorIndex,
               DDSURFACEDATA* box, int boxThickness, int boxColor, DDSURFACEDATA* iconStrip, int fontCache);
    void Release();

    void DrawText(DDSURFACEDATA* dst, int x, int y, const char* text, BOOL bNoIcon = FALSE);
    // Formats into 256 bytes first.
    void DrawTextF(DDSURFACEDATA* dst, int x, int y, const char* format, ...)
        __attribute__((format(printf, 5, 6)));
    // x or y 10000 centres against the box picture.
    void DrawBox(DDSURFACEDATA* dst, int x, int y, int w, int h);
    // A box with the text in it; w or h 0 takes the text's size (w plus the indent).
    void DrawTextRect(DDSURFACEDATA* dst, int x, int y, int w, int h, const char* text, int indent = 0);
    void DrawTextBox(DDSURFACEDATA* dst, int x, int y, int w, int h, const char* text, int indent,
                     DWORD color);
    // Formats into 512 bytes first; indent 0.
    void DrawTextRectF(DDSURFACEDATA* dst, int x, int y, int w, int h, const char* format, ...)
        __attribute__((format(printf, 7, 8)));
    // out = {width, height}: the widest line's extent through hdc, or its character
    // count times the pitch; the lines times the line height.
    void MeasureText(int out[2], HDC hdc, const char* text);
    void MeasureTextByCount(int out[2], const char* text);

    void Restore();
    void RenderHalfSheet(BOOL bRestore);
    void RenderFullSheet(BOOL bRestore);

    int m_nID = 0;
    HFONT m_hFont = nullptr;
    ID3DXFont* m_lpD3DXFont = nullptr;
    ID3DXSprite* m_lpSprite = nullptr;
    std::string m_lpszFace;
    int m_nCharWidth = 0;
    int m_nCharHeight = 0;
    int m_nPitch = 0;
    int m_nLineHeight = 0;
    int m_nColorIndex = 0;
    DWORD m_dwColor = 0;
    int m_bCenter = 0;
    DDSURFACEDATA m_WorkSD{};
    DDSURFACEDATA* m_lpBoxSD = nullptr;
    int m_nBoxThickness = 0;
    int m_nBoxColor = 0;
    DDSURFACEDATA* m_lpIconSD = nullptr;
    int m_bIcon = 0;
    int m_nFontCache = 0;
    std::unique_ptr<cFastFont> m_lpFastFont_Half;
    std::unique_ptr<cFastFont> m_lpFastFont_FullAdd;

private:
    bool Ready() const;
    bool UsesSheets() const;
    void CentreOnBox(int& x, int& y, int w, int h) const;
    // The size DrawText gives a text: by count with a pitch, else by the renderer.
    void Measure(int out[2], const char* text);
    void DrawTextD3D(DDSURFACEDATA* dst, int x, int y, const char* text, BOOL bIcon);
    void DrawTextDD(DDSURFACEDATA* dst, int x, int y, const char* text, BOOL bIcon);
    // Draws the text without glyph sheets and icon letters (the sheets themselves).
    void DrawPlain(DDSURFACEDATA* dst, const std::string& text);
    void RenderGlyphs(DDSURFACEDATA* target, HDC hdc, int tx, int ty, DDSURFACEDATA* dst, int x, int y,
                      const char* text, BOOL bIcon);
    void RenderChar(DDSURFACEDATA* target, HDC hdc, int px, int py, const char* chars, int n);
    // Where a character of the cell at (px, py) is drawn.
    POINT CharPlace(HDC hdc, int px, int py, const char* chars, int n);
    // Registers a full-width character and renders it into its new cell; false when full.
    bool AddToFullSheet(const char* chars);
    void DrawIconLetters(DDSURFACEDATA* dst, int x, int y, const char* text);
};

// Every font created and not released, in creation order (the device restore walks it).
extern std::list<Font*> g_FontList;

// 1 when every font of the table was created. Box and icon indices name entries of
// g_lpSurfaceTable (another index gives none).
int CreateFontTable(Font* fonts, const FONTDATA* entries, int count);
// One digit strip "0123456789" a font: 1, or 0 when a strip's surface cannot be made.
int CreateNumberFonts(DDSURFACEDATA* surfaces, const DDLOADDATA* loads, int count, Font* fonts,
                      const FONTDATA* entries);
void RenderNumberSheet(DDSURFACEDATA* sd, Font* font);
// Bytes before the first "\n" or the end.
int LineLength(const char* text);
