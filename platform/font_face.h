// platform/font_face.h
// The glyph source behind the GDI and D3DX text calls: a face name (Shift-JIS, as the
// project gives it) found through fontconfig, or the installed Japanese Gothic font (else
// a font with the Japanese characters) when no installed font has that name, opened
// with FreeType so that its cell (ascent + descent) is the height asked for. Glyphs are
// monochrome: text drawn over a colour key must leave only key and text pixels, and
// measuring adds up the same advances that drawing uses.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// One Shift-JIS character of a text: a lead byte with its trail byte, or one byte (a
// lone lead byte, even at the very end of a text, is one byte of its own).
struct cSjisChar {
    uint32_t nCodePoint;  // 0: nothing drawn and no advance (a control byte)
    int nBytes;           // 1 or 2
    bool bMissing;        // no Unicode character: the face's missing-glyph box is drawn
};
// Splits count bytes of text (a NUL ends it early) into characters.
std::vector<cSjisChar> SplitSjisText(const char* text, int count);

class cFontFace {
public:
    // nCellHeight > 0: ascent + descent; < 0: the em height; 0: a 16-dot cell.
    // nCharWidth > 0 narrows or widens the glyphs to that average width. For characters
    // the face lacks (and in its place when it is missing) the first fallback font that
    // opens: the Japanese Gothic font, any font with the Japanese characters of
    // HasJapanese, any font. nullptr when no font opens at all.
    static std::shared_ptr<cFontFace> Open(const char* sjisFace, int nCellHeight, int nCharWidth);
    // What Open looks for, in words (UTF-8), for a message when nothing opens.
    static std::string LookedFor(const char* sjisFace);
    // The files of the configuration's font folders that have a font file's name but do
    // not open as fonts (fontconfig leaves such files out without a word), sorted.
    static std::vector<std::string> UnopenedFontFiles();
    ~cFontFace();
    cFontFace(const cFontFace&) = delete;
    cFontFace& operator=(const cFontFace&) = delete;

    int CellHeight() const { return m_nCellHeight; }
    // Whether the face, or the font for the characters it lacks, has every Japanese
    // character the game's own texts use; without them they are drawn as empty boxes.
    bool HasJapanese();
    // The font that draws the text, in words (UTF-8): its family and file.
    std::string Taken() const;
    int Ascent() const { return m_nAscent; }
    // The width of the text as drawn: the sum of its characters' advances.
    int MeasureText(const char* text, int count);
    // Draws the text with the top-left of its cell at (x, y): plot(px, py) for every
    // pixel a glyph covers (outside any picture too; the caller clips).
    void DrawText(const char* text, int count, int x, int y, const std::function<void(int, int)>& plot);

    struct cFace;  // a FreeType face at this size

private:
    struct cGlyph {
        int nLeft = 0, nTop = 0;  // of the bitmap, from the pen on the baseline (up is positive)
        int nWidth = 0, nRows = 0;
        int nAdvance = 0;
        std::vector<uint8_t> Bits;  // one byte a pixel, 1 where covered
    };
    cFontFace() = default;
    const cGlyph& GlyphOf(const cSjisChar& c);  // with the FreeType lock held

    std::unique_ptr<cFace> m_pPrimary;
    std::unique_ptr<cFace> m_pFallback;  // the Japanese font, for characters the primary lacks
    int m_nCellHeight = 0;
    int m_nAscent = 0;
    std::unordered_map<uint64_t, cGlyph> m_Glyphs;  // by face and glyph index
};

// Tests: fontconfig's configuration loaded again from the file (null: the usual one,
// which FONTCONFIG_FILE may name), for the fonts opened from then on.
void ReloadFontConfigForTests(const char* path);
