// tests/graphics/font_test.cpp
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "graphics/fill.h"
#include "graphics/font.h"
#include "graphics/surface_lock.h"
#include "graphics/transparent_colour.h"
#include "tests/graphics/graphics_session.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace font_test {

namespace {

// Colours as 0xRRGGBB, with their palette numbers. Each survives 5- and 6-bit channels.
constexpr uint32_t kKey = 0xFF00FF, kBlack = 0x000000, kText = 0xFFFFFF, kFrame = 0xFFFF00,
                   kPoison = 0x00FF00, kRed = 0xFF0000, kBlue = 0x0000FF;
// The transparent colour holds entry 0, so black needs an entry of its own: at 8 bits a pixel of 0
// is the key.
enum {
    kKeyIndex = 0,
    kBlackIndex = 16,
    kPoisonIndex = 17,
    kRedIndex = 18,
    kBlueIndex = 19,
    kFrameIndex = 240,
    kTextIndex = 241
};

const char* const kGothic = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";  // ＭＳ ゴシック

// A 640 x 480 session whose palette holds the colours above (in the units of the mode)
// with magenta as the transparent colour, and the back buffer filled black.
class cFontSession : public cGraphicsSession {
public:
    // Returns early when the back end did not start, leaving palette and back buffer unset, so a
    // test must check Started() before it draws.
    explicit cFontSession(const cGraphicsMode& mode, DDSURFACEDATA* table = nullptr,
                          DDLOADDATA* loads = nullptr, int count = 0)
        : cGraphicsSession(mode, table, loads, count, 640, 480) {
        if (!Started()) return;
        const std::pair<int, uint32_t> colours[] = {
            {kKeyIndex, kKey},   {kBlackIndex, kBlack}, {kPoisonIndex, kPoison}, {kRedIndex, kRed},
            {kBlueIndex, kBlue}, {kFrameIndex, kFrame}, {kTextIndex, kText}};
        // In 16-bit DirectDraw the palette holds the surface format's channel values.
        const bool raw = !mode.bD3D && mode.nBpp == 16;
        // Takes one 8-bit channel out of a colour. In raw form it is scaled to the channel's
        // maximum, found at maxIndex: 255 * 31 / 255 = 31 for a 5-bit channel and 63 for a 6-bit
        // one.
        auto channel = [&](uint32_t c, int shift, int maxIndex) {
            const uint32_t v = (c >> shift) & 0xFF;
            return static_cast<BYTE>(raw ? v * g_PixelFormat[1][maxIndex] / 255 : v);
        };
        for (auto [index, c] : colours)
            g_Palette[index] = PALETTEENTRY{channel(c, 16, 4), channel(c, 8, 5), channel(c, 0, 6), 0};
        // The screen palette starts equal to the project's, as when no fade is running.
        std::copy(std::begin(g_Palette), std::end(g_Palette), std::begin(g_ScreenPalette));
        // At 8 bits the key is the palette number itself; in the other modes it is set from the
        // colour's channels.
        if (mode.nBpp == 8) {
            g_lpDDPalette->SetEntries(0, 0, 256, g_Palette);
            g_dwColorKey = kKeyIndex;
        } else {
            DDSetTransmit(255, 0, 255);
        }
        DDFillRect(&BackBuffer, 0, 0, 640, 480, kBlackIndex);
    }
};

struct cPicture {
    std::vector<uint32_t> Pixels;
    int nWidth = 0, nHeight = 0;
    // Drops the top byte, so pixels compare directly with the 0xRRGGBB constants. Coordinates are
    // not checked and must lie inside the picture.
    uint32_t At(int x, int y) const { return Pixels[static_cast<size_t>(y) * nWidth + x] & 0xFFFFFF; }
    // The rectangle's pixels, row by row.
    std::vector<uint32_t> Region(int x, int y, int w, int h) const {
        std::vector<uint32_t> out;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) out.push_back(At(i, j));
        return out;
    }
    // Counts exact matches only. A count equal to w * h therefore proves that the rectangle holds
    // that one colour and nothing else.
    int Count(int x, int y, int w, int h, uint32_t colour) const {
        const auto r = Region(x, y, w, h);
        return static_cast<int>(std::count(r.begin(), r.end(), colour));
    }
};

// Uses EXPECT because a fatal assertion cannot stand in a function that returns a value; after a
// failed read the test goes on with whatever the picture holds.
cPicture Grab() {
    cPicture p;
    EXPECT_TRUE(DDReadBackBufferPicture(p.Pixels, p.nWidth, p.nHeight));
    return p;
}

// The back buffer after drawing the text at (x, y) onto black.
cPicture Drawn(Font& font, const char* text, int x = 8, int y = 8, BOOL bNoIcon = FALSE) {
    // Clearing first keeps the ink of an earlier draw out of the counts and comparisons.
    DDFillRect(&BackBuffer, 0, 0, 640, 480, kBlackIndex);
    font.DrawText(&BackBuffer, x, y, text, bNoIcon);
    return Grab();
}

// One number serves as character height, pitch and line height, so cells are square and character
// n of line r starts at (x + n * pitch, y + r * pitch). The frame is 2 dots thick.
int CreateGothic(Font& font, int pitch, int fontCache, DDSURFACEDATA* box = nullptr,
                 DDSURFACEDATA* icons = nullptr) {
    return font.Create(kGothic, 0, pitch, pitch, pitch, kTextIndex, box, 2, kFrameIndex, icons, fontCache);
}

// Picked by position, as are modes 4 and 5 further down: a change in the order of kAllModes
// changes what these tests run on.
const cGraphicsMode kD3D32 = kAllModes[2], kDD32 = kAllModes[7];
const cGraphicsMode kTwoBackEnds[] = {kD3D32, kDD32};

// Runs body(mode) in a started session of each back end at 32 bits.
template <class Fn>
void OnBothBackEnds(Fn body) {
    for (const cGraphicsMode& mode : kTwoBackEnds) {
        SCOPED_TRACE(mode.pszName);
        // Each mode gets a new session that outlives everything body creates, so fonts and
        // surfaces are released while their back end is still running.
        cFontSession session(mode);
        ASSERT_TRUE(session.Started());
        // A fatal assertion inside body leaves only body, so the other back end is still tested; a
        // session that does not start ends the loop.
        body(mode);
    }
}

TEST(FontMeasure, ByCharacterCountPerLine) {
    struct Case {
        const char* text;
        int width, height;
    };
    // The width is the longest line's character count times the pitch of 10, and the height is the
    // number of lines times 12: "abc\nabcde" gives 5 * 10 = 50 by 2 * 12 = 24.
    const Case cases[] = {
        {"abc\nabcde", 50, 24},                    // the two lines of 3 and 5 characters
        {"\x82\xA0\x82\xA2\x82\xA4\nab", 30, 24},  // あいう: a double-byte character counts 1
        {"abc\n", 30, 12},                         // a last line break starts no line
        {"a\n\nab", 20, 36},                       // an empty line counts
        {"", 0, 0},                                //
        {"A\x82", 20, 12},                         // a lone lead byte at the end is one character
    };
    Font font;
    // Measuring by count needs just these two fields, so no session is started and no font
    // created.
    font.m_nPitch = 10;
    font.m_nLineHeight = 12;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting from -1 shows that the empty text really writes its zeros.
        int out[2] = {-1, -1};
        font.MeasureTextByCount(out, c.text);
        EXPECT_EQ(out[0], c.width);
        EXPECT_EQ(out[1], c.height);
    }
    // A line longer than any line buffer is counted whole.
    int out[2];
    font.MeasureTextByCount(out, std::string(700, 'x').c_str());
    EXPECT_EQ(out[0], 7000);
}

TEST(FontSheets, SizesFollowTheBackEnd) {
    struct Case {
        cGraphicsMode mode;
        int pitch;
        int columns, rows;
    };
    // At pitch 48 the DirectDraw sheet of 13 x 10 cells measures 624 x 480, within the session's
    // 640 x 480, while the Direct3D one measures 1008 x 1008. At the two smaller pitches the
    // numbers of cells do not change with the pitch.
    const Case cases[] = {{kD3D32, 16, 32, 32}, {kDD32, 16, 32, 30},  {kD3D32, 10, 32, 32},
                          {kDD32, 10, 32, 30},  {kD3D32, 48, 21, 21}, {kDD32, 48, 13, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode.pszName << " pitch " << c.pitch);
        cFontSession session(c.mode);
        ASSERT_TRUE(session.Started());
        Font font;
        ASSERT_TRUE(CreateGothic(font, c.pitch, 1));
        const cFastFont& full = *font.m_lpFastFont_FullAdd;
        EXPECT_EQ(full.m_nColumns, c.columns);
        EXPECT_EQ(full.m_nRows, c.rows);
        EXPECT_EQ(full.m_SheetSD.nWidth, c.columns * c.pitch);
        EXPECT_EQ(full.m_SheetSD.nHeight, c.rows * c.pitch);
        // With 13 x 10 = 130 cells the sheet is full before all 256 preset characters are in; with
        // 21 x 21 = 441 all of them fit.
        EXPECT_EQ(full.m_nCount, std::min(256, c.columns * c.rows));  // the preset characters
        const cFastFont& half = *font.m_lpFastFont_Half;
        // The half-width sheet has one cell for each of the 256 byte values, so its 16 x 16 grid
        // is the same on both back ends.
        EXPECT_EQ(half.m_SheetSD.nWidth, 16 * c.pitch);
        EXPECT_EQ(half.m_SheetSD.nHeight, 16 * c.pitch);
    }
}

// With the cache on a single byte is the blit of its half-width cell (c mod 16, c / 16):
// a cell painted over shows exactly where the byte is drawn.
TEST(FontSheets, SingleBytesComeFromTheirCell) {
    struct Case {
        const char* text;
        int code;
        int position;  // in pitches
    };
    // Code 0xB1 is 177, column 1 of row 11, so its cell starts at (16, 176). 'Z' is 90, column 10
    // of row 5. The lone lead byte 0x82 has no second byte and is drawn from its own cell too.
    const Case cases[] = {{"\xB1", 0xB1, 0}, {"A\x82", 0x82, 1}, {"12Z", 'Z', 2}};
    for (const cGraphicsMode& mode : kAllModes) {
        cFontSession session(mode);
        ASSERT_TRUE(session.Started());
        Font font;
        ASSERT_TRUE(CreateGothic(font, 16, 1));
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << mode.pszName << " code " << c.code);
            // Painted cells stay painted for the later cases, so a case's text must not use a code
            // painted before it, or the count over the whole picture would exceed 256.
            DDFillRect(&font.m_lpFastFont_Half->m_SheetSD, 16 * (c.code % 16), 16 * (c.code / 16), 16, 16,
                       kPoisonIndex);
            const cPicture p = Drawn(font, c.text, 100, 100);
            EXPECT_EQ(p.Count(100 + 16 * c.position, 100, 16, 16, kPoison), 256);
            EXPECT_EQ(p.Count(0, 0, 640, 480, kPoison), 256);
        }
    }
}

TEST(FontSheets, NewFullWidthCharacterIsAddedOnceThenBlitted) {
    const char* kanji = "\x8A\xBF";  // 漢
    for (const cGraphicsMode& mode : kAllModes) {
        SCOPED_TRACE(mode.pszName);
        cFontSession session(mode);
        ASSERT_TRUE(session.Started());
        Font font;
        ASSERT_TRUE(CreateGothic(font, 16, 1));
        cFastFont& full = *font.m_lpFastFont_FullAdd;
        const cPicture first = Drawn(font, kanji);
        EXPECT_GT(first.Count(8, 8, 16, 16, kText), 10);
        // The 256 preset characters plus the one just drawn.
        ASSERT_EQ(full.m_nCount, 257);
        const FASTFONTGLYPH* glyph = full.Find(kanji);
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(glyph->nIndex, 256);
        EXPECT_EQ(glyph->nX, 0);
        // At pitch 16 both back ends have 32 columns, so slot 256 is the first cell of row 8, at y
        // = 128.
        EXPECT_EQ(glyph->nY, 16 * (256 / full.m_nColumns));
        // The second draw renders nothing: it shows whatever its cell holds.
        DDFillRect(&full.m_SheetSD, glyph->nX, glyph->nY, 16, 16, kPoisonIndex);
        const cPicture second = Drawn(font, kanji);
        EXPECT_EQ(full.m_nCount, 257);
        EXPECT_EQ(second.Count(8, 8, 16, 16, kPoison), 256);
    }
}

// At 8 bits the glyph added to the sheet takes the text colour's own entry even while a
// fade has darkened that entry on screen, and the screen keeps its faded entry.
TEST(FontSheets, AddedGlyphKeepsTheTextEntryDuringAFade) {
    cFontSession session(kAllModes[4]);  // DirectDraw, 8 bits
    ASSERT_TRUE(session.Started());
    Font font;
    ASSERT_TRUE(CreateGothic(font, 16, 1));
    // Only the screen palette is darkened; g_Palette keeps the full text colour. From here the two
    // differ, as they do in the middle of a fade.
    g_ScreenPalette[kTextIndex] = PALETTEENTRY{64, 64, 64, 0};
    g_lpDDPalette->SetEntries(0, 0, 256, g_ScreenPalette);
    font.DrawText(&BackBuffer, 8, 8, "\x8A\xBF");  // 漢, new to the sheet
    const FASTFONTGLYPH* glyph = font.m_lpFastFont_FullAdd->Find("\x8A\xBF");
    ASSERT_NE(glyph, nullptr);
    int pitch = 0;
    cSurfaceLock lock(&font.m_lpFastFont_FullAdd->m_SheetSD, &pitch);
    ASSERT_NE(lock.m_lpBits, nullptr);
    int text = 0;
    for (int y = glyph->nY; y < glyph->nY + 16; ++y)
        for (int x = glyph->nX; x < glyph->nX + 16; ++x) {
            // One byte is one pixel here, so the sheet is read as palette numbers and not as
            // colours.
            const BYTE v = lock.m_lpBits[y * pitch + x];
            EXPECT_TRUE(v == kKeyIndex || v == kTextIndex) << int(v);
            text += v == kTextIndex;
        }
    // A blank cell would pass the check on each pixel, so some ink is required as well.
    EXPECT_GT(text, 10);
    // Adding the glyph must leave the device palette as the fade set it, or the screen would flash
    // back to the full text colour.
    PALETTEENTRY shown;
    g_lpDDPalette->GetEntries(0, kTextIndex, 1, &shown);
    EXPECT_EQ(shown.peRed, 64);
}

TEST(FontSheets, FullSheetRendersNewCharactersDirectly) {
    OnBothBackEnds([&](const cGraphicsMode& mode) {
        Font cached, plain;
        ASSERT_TRUE(CreateGothic(cached, 16, 1));
        ASSERT_TRUE(CreateGothic(plain, 16, 0));
        cFastFont& full = *cached.m_lpFastFont_FullAdd;
        // Adds made-up double-byte codes until the sheet refuses one. Lead bytes start at 0x99 and
        // rise every 150 codes: a sheet of 32 x 32 cells has 1024 - 256 = 768 left, which reach
        // lead byte 0x9E. The text below has lead bytes 0x8E and 0x8A, so its characters are never
        // among the fillers.
        for (int i = 0;; ++i) {
            const char filler[2] = {static_cast<char>(0x99 + i / 150), static_cast<char>(0x40 + i % 150)};
            if (!full.Add(filler)) break;
        }
        // Shows that the loop ended because the sheet was full and not because an earlier Add
        // failed.
        ASSERT_EQ(full.m_nCount, full.m_nCapacity);  // filled with characters from rows 0x99 on
        const char* text = "\x8E\x9A\x8A\xBF";       // 字漢
        const cPicture direct = Drawn(cached, text);
        EXPECT_EQ(full.m_nCount, full.m_nCapacity);
        EXPECT_EQ(full.Find(text), nullptr);
        EXPECT_GT(direct.Count(8, 8, 32, 16, kText), 20);
        // Once the sheet has no room, the cached font must give the same pixels as one without
        // sheets.
        EXPECT_EQ(direct.Pixels, Drawn(plain, text).Pixels);
    });
}

// The sheets are a cache: text looks the same with and without them.
TEST(FontDraw, CachedAndUncachedTextLookAlike) {
    // エラー AB ｱ, then 漢字 0123 ０ on the next line
    const char* text = "\x83\x47\x83\x89\x81\x5B AB\xB1\n\x8A\xBF\x8E\x9A 0123\x82\x4F";
    for (const cGraphicsMode& mode : kAllModes) {
        SCOPED_TRACE(mode.pszName);
        cFontSession session(mode);
        ASSERT_TRUE(session.Started());
        Font cached, plain;
        ASSERT_TRUE(CreateGothic(cached, 16, 1));
        ASSERT_TRUE(CreateGothic(plain, 16, 0));
        const cPicture a = Drawn(cached, text);
        // Black and text colour together make up the whole screen, so there are no smoothed edges
        // and no pixel of the transparent colour has been copied along.
        EXPECT_EQ(a.Count(0, 0, 640, 480, kBlack) + a.Count(0, 0, 640, 480, kText), 640 * 480);
        // The longer second line has 8 characters, so 9 pitches by 2 lines hold all of the text.
        EXPECT_GT(a.Count(8, 8, 16 * 9, 32, kText), 200);
        EXPECT_EQ(a.Pixels, Drawn(plain, text).Pixels);
    }
}

// A strip drawn over the transparent colour holds the key and the text colour and
// nothing else, in every mode and memory.
TEST(FontDraw, OverTheKeyOnlyKeyAndTextRemain) {
    for (const cGraphicsMode& mode : kAllModes) {
        for (int cache = 0; cache < 2; ++cache) {
            for (int system = 0; system < 2; ++system) {
                SCOPED_TRACE(testing::Message()
                             << mode.pszName << " cache " << cache << " system " << system);
                cFontSession session(mode);
                ASSERT_TRUE(session.Started());
                Font font;
                ASSERT_TRUE(font.Create(kGothic, 0, 9, 10, 10, kTextIndex, nullptr, 1, 0, nullptr, cache));
                // Repeats the numbers the font was created with, since CreateNumberFonts takes
                // both the font and its table entry.
                const FONTDATA entry{"", 0, 9, 10, 10, kTextIndex, 0, 0, 0, 0, cache};
                DDLOADDATA load{};
                load.bColorKey = 1;
                load.bSystemMemory = system;
                load.nMemoryType = system ? DTMEMORYTYPE_SYSTEM : DTMEMORYTYPE_VIDEO_RT;
                cTestSurface strip;
                ASSERT_EQ(CreateNumberFonts(&strip, &load, 1, &font, &entry), 1);
                // Ten digits at a pitch of 10, one line of 10 dots high.
                ASSERT_EQ(strip.sd.nWidth, 100);
                ASSERT_EQ(strip.sd.nHeight, 10);
                int pitch = 0;
                cSurfaceLock lock(&strip, &pitch);
                ASSERT_NE(lock.m_lpBits, nullptr);
                std::set<uint32_t> values;
                int ink = 0;
                // The top left pixel serves as the background value, which requires that the first
                // digit leaves the corner of its cell empty.
                const uint32_t key = ReadPixelBytes(lock.m_lpBits, lock.m_nBytePerPixel);
                for (int y = 0; y < 10; ++y)
                    for (int x = 0; x < 100; ++x) {
                        const uint32_t v = ReadPixelBytes(
                            lock.m_lpBits + y * pitch + x * lock.m_nBytePerPixel, lock.m_nBytePerPixel);
                        values.insert(v);
                        ink += v != key;
                    }
                // A smoothed edge, or a key that differs between background and glyph cells, would
                // add a third value.
                EXPECT_EQ(values.size(), 2u);
                EXPECT_GT(ink, 60);  // ten digits
                if (mode.bD3D) {
                    EXPECT_EQ(key, 0u);  // transparent texels
                }
            }
        }
    }
}

TEST(FontDraw, IconLettersDrawTheirCells) {
    OnBothBackEnds([&](const cGraphicsMode& mode) {
        cTestSurface icons;
        // One cell of 16 dots for each letter from a to z. Only the first three are painted, as
        // the text uses no others.
        ASSERT_TRUE(DDCreateSurface(&icons, 26 * 16, 16, TRUE));
        const int cellColours[] = {kRedIndex, kPoisonIndex, kBlueIndex};
        for (int k = 0; k < 3; ++k) DDFillRect(&icons, 16 * k, 0, 16, 16, cellColours[k]);
        for (int cache = 0; cache < 2; ++cache) {
            Font font;
            ASSERT_TRUE(CreateGothic(font, 16, cache, nullptr, &icons));
            // Create switches icons on by itself when it is given a strip with a picture.
            EXPECT_EQ(font.m_bIcon, 1);
            const cPicture p = Drawn(font, "abc");
            EXPECT_EQ(p.Count(8, 8, 16, 16, kRed), 256);
            EXPECT_EQ(p.Count(24, 8, 16, 16, kPoison), 256);
            EXPECT_EQ(p.Count(40, 8, 16, 16, kBlue), 256);
            // An icon replaces its letter completely; no text pixel may remain beside or over it.
            EXPECT_EQ(p.Count(0, 0, 640, 480, kText), 0);  // no letters
            // bNoIcon, or icons switched off: the letters themselves.
            const cPicture letters = Drawn(font, "abc", 8, 8, TRUE);
            EXPECT_EQ(letters.Count(8, 8, 48, 16, kRed), 0);
            EXPECT_GT(letters.Count(8, 8, 48, 16, kText), 20);
            // The flag is read at drawing time, so it can be changed without creating the font
            // again, and it gives the same pixels as bNoIcon.
            font.m_bIcon = 0;
            EXPECT_EQ(Drawn(font, "abc").Pixels, letters.Pixels);
        }
    });
}

TEST(FontDraw, IconStripWithoutPictureDrawsLetters) {
    cFontSession session(kDD32);
    ASSERT_TRUE(session.Started());
    DDSURFACEDATA notLoaded{};  // a table entry no scene has loaded yet
    Font withStrip, without;
    ASSERT_TRUE(CreateGothic(withStrip, 16, 1, nullptr, &notLoaded));
    ASSERT_TRUE(CreateGothic(without, 16, 1));
    // An unloaded strip must not leave gaps where the icons would go: the letters come out as they
    // do for a font with no strip at all.
    EXPECT_EQ(Drawn(withStrip, "abc").Pixels, Drawn(without, "abc").Pixels);
}

TEST(FontDraw, FullWidthSpaceOnlyAdvances) {
    for (const cGraphicsMode& mode : kTwoBackEnds) {
        for (int cache = 0; cache < 2; ++cache) {
            SCOPED_TRACE(testing::Message() << mode.pszName << " cache " << cache);
            cFontSession session(mode);
            ASSERT_TRUE(session.Started());
            Font font;
            ASSERT_TRUE(CreateGothic(font, 16, cache));
            EXPECT_EQ(Drawn(font, "\x81\x40").Count(0, 0, 640, 480, kBlack), 640 * 480);
            // The literal is split because a hex escape takes every hex digit that follows:
            // written in one piece, \x40A would be read as a single number. The full-width space
            // must move on by one pitch, just as the single-byte space does.
            EXPECT_EQ(Drawn(font,
                            "\x81\x40"
                            "A")
                          .Pixels,
                      Drawn(font, " A").Pixels);
        }
    }
}

// A picture of one colour without a key, for the box behind framed text.
bool FilledPicture(DDSURFACEDATA* sd, int w, int h, int colourIndex) {
    if (!DDCreateSurface(sd, w, h, FALSE)) return false;
    DDFillRect(sd, 0, 0, w, h, colourIndex);
    return true;
}

TEST(FontBox, CentredOnTheBoxPictureAndFramed) {
    OnBothBackEnds([&](const cGraphicsMode& mode) {
        cTestSurface box;
        ASSERT_TRUE(FilledPicture(&box, 200, 40, kPoisonIndex));
        Font font;
        ASSERT_TRUE(CreateGothic(font, 16, 0, &box));
        // 10000 is not a position: as x and y it asks for centring on the box picture, here 200 x
        // 40, and not on the 640 x 480 back buffer. The result is x = (200 - 50) / 2 = 75 and y =
        // (40 - 20) / 2 = 10.
        font.DrawBox(&BackBuffer, 10000, 10000, 50, 20);  // at (100 - 25, 20 - 10)
        const cPicture p = Grab();
        EXPECT_EQ(p.Count(75, 10, 50, 20, kPoison), 50 * 20);
        // The frame lies outside the rectangle: 2 dots on each side move its corner to (73, 8) and
        // make it 54 x 24.
        EXPECT_EQ(p.Count(73, 8, 54, 2, kFrame), 54 * 2);    // top, 2 thick
        EXPECT_EQ(p.Count(73, 30, 54, 2, kFrame), 54 * 2);   // bottom
        EXPECT_EQ(p.Count(73, 10, 2, 20, kFrame), 2 * 20);   // left
        EXPECT_EQ(p.Count(125, 10, 2, 20, kFrame), 2 * 20);  // right
        EXPECT_EQ(p.Count(0, 0, 640, 480, kBlack), 640 * 480 - 54 * 24);
    });
}

TEST(FontBox, TextRectTakesTheTextSizeWhenNoneIsGiven) {
    OnBothBackEnds([&](const cGraphicsMode& mode) {
        cTestSurface box;
        ASSERT_TRUE(FilledPicture(&box, 640, 480, kBlueIndex));
        Font font;
        ASSERT_TRUE(CreateGothic(font, 16, 1, &box));
        font.DrawTextRect(&BackBuffer, 20, 20, 0, 0, "AB\nCDE", 16);  // 16 + 3 x 16 by 2 x 16
        cPicture p = Grab();
        // Inside the rectangle there is only the box picture and the text, so the frame does not
        // eat into it.
        EXPECT_EQ(p.Count(20, 20, 64, 32, kBlue) + p.Count(20, 20, 64, 32, kText), 64 * 32);
        EXPECT_EQ(p.Count(20, 20, 16, 32, kBlue), 16 * 32);  // the indent
        EXPECT_GT(p.Count(36, 20, 48, 32, kText), 20);
        // The right side of the frame begins just past the measured width, at 20 + 64 = 84.
        EXPECT_EQ(p.Count(84, 20, 2, 32, kFrame), 2 * 32);
        // A formatted text longer than its 512-byte buffer is cut before a character
        // that does not fit whole: 255 of the 300 あ remain.
        DDFillRect(&BackBuffer, 0, 0, 640, 480, kBlackIndex);
        Font narrow;
        // A pitch of 2 keeps the long line on the screen, so its measured width shows how many
        // characters were kept.
        ASSERT_TRUE(narrow.Create(kGothic, 0, 16, 2, 16, kTextIndex, &box, 1, kFrameIndex, nullptr, 0));
        std::string a;
        for (int i = 0; i < 300; ++i) a += "\x82\xA0";
        narrow.DrawTextRectF(&BackBuffer, 10, 100, 0, 0, "%s", a.c_str());
        p = Grab();
        // The 255 characters measure 510 dots from x = 10. With 1 dot of frame at each end the
        // bottom line runs from x = 9 to 520, at y = 100 + 16. One more character, even half of
        // one, would make it 2 dots longer and colour x = 521.
        EXPECT_EQ(p.Count(9, 116, 512, 1, kFrame), 512);  // the bottom frame under 510 dots
        EXPECT_EQ(p.At(521, 116), kBlack);
    });
}

TEST(FontDraw, ProportionalTextStaysInsideItsMeasure) {
    OnBothBackEnds([&](const cGraphicsMode& mode) {
        Font font;
        ASSERT_TRUE(font.Create(kGothic, 0, 16, 0, 18, kTextIndex, nullptr, 1, kFrameIndex, nullptr, 1));
        // Pitch 0 means that characters take their own widths, which the fixed cells of a sheet
        // cannot hold, so the cache flag has no effect.
        EXPECT_EQ(font.m_lpFastFont_Half, nullptr);  // no sheets without a pitch
        const char* text = "Width\n\x8A\xBF\x8E\x9A wide";
        // Measuring needs a device context. The one from the D3DX font belongs to that font and
        // must not be deleted here; the one made for DirectDraw is this test's own and is deleted
        // after use.
        HDC hdc = mode.bD3D ? font.m_lpD3DXFont->GetDC() : CreateCompatibleDC(nullptr);
        int size[2];
        font.MeasureText(size, hdc, text);
        if (!mode.bD3D) DeleteDC(hdc);
        EXPECT_EQ(size[1], 36);
        EXPECT_GT(size[0], 40);
        const cPicture p = Drawn(font, text, 30, 40);
        const int ink = p.Count(0, 0, 640, 480, kText);
        EXPECT_GT(ink, 50);
        // The measured rectangle holds as much ink as the whole screen, so no glyph reaches
        // outside its measure.
        EXPECT_EQ(p.Count(30, 40, size[0], size[1], kText), ink);
    });
}

// Both back ends render the same glyphs at the same places.
TEST(FontDraw, BothBackEndsDrawTheSamePixels) {
    struct Case {
        int pitch;
        int cache;
    };
    // The three ways to draw: from the sheets, directly at a fixed pitch, and directly with
    // proportional widths.
    const Case cases[] = {{16, 1}, {16, 0}, {0, 0}};
    const char* text = "Ag\xB1\x83\x47\x83\x89\x81\x5B\n\x8A\xBF\x8E\x9A 09";  // Agｱエラー / 漢字 09
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " cache " << c.cache);
        std::vector<cPicture> pictures;
        for (const cGraphicsMode& mode : kTwoBackEnds) {
            cFontSession session(mode);
            ASSERT_TRUE(session.Started());
            Font font;
            ASSERT_TRUE(
                font.Create(kGothic, 0, 16, c.pitch, 16, kTextIndex, nullptr, 1, 0, nullptr, c.cache));
            // The picture is a copy in memory and outlives the session, so the two back ends can
            // run one after the other and be compared at the end.
            pictures.push_back(Drawn(font, text));
        }
        // Two blank pictures would also be equal, so enough ink is required first.
        EXPECT_GT(pictures[0].Count(0, 0, 640, 480, kText), 150);
        EXPECT_EQ(pictures[0].Pixels, pictures[1].Pixels);
    }
}

TEST(FontDraw, CentredCharactersSitInTheMiddleOfTheirCell) {
    OnBothBackEnds([&](const cGraphicsMode& mode) {
        Font font;
        ASSERT_TRUE(font.Create(kGothic, 0, 12, 32, 32, kTextIndex, nullptr, 1, kFrameIndex, nullptr, 0));
        font.m_bCenter = 1;
        const cPicture p = Drawn(font, "\x81\xA1", 0, 0);  // ■ fills its 12-dot cell
        // The limits start the wrong way round, so the first text pixel sets all four. If nothing
        // was drawn, left stays 640 and right 0, and the assertion after the loop fails.
        int left = 640, right = 0, top = 480, bottom = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (p.At(x, y) == kText)
                    left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
                    bottom = std::max(bottom, y);
        ASSERT_LE(left, right);
        // The middle of dots 0 to 31 is 15.5. A 12-dot glyph centred in the cell covers about 10
        // to 21, while one left at the corner would have its middle near 5.5.
        EXPECT_NEAR((left + right) / 2.0, 15.5, 2.0);
        EXPECT_NEAR((top + bottom) / 2.0, 15.5, 2.0);
    });
}

TEST(FontCreate, TextColourIsThePaletteEntryInTheRenderersForm) {
    struct Case {
        cGraphicsMode mode;
        PALETTEENTRY entry;
        DWORD colour;
    };
    // Direct3D takes alpha, red, green, blue from the top byte down, and GDI takes blue, green,
    // red, so 10, 20, 30 becomes 0xFF0A141E or 0x001E140A. In the 16-bit case 15 of 31 widens to
    // 123 (0x7B) and 31 of 63 to 125 (0x7D).
    const Case cases[] = {{kD3D32, {10, 20, 30, 0}, 0xFF0A141E},
                          {kDD32, {10, 20, 30, 0}, 0x001E140A},
                          {kAllModes[5], {15, 31, 15, 0}, 0x007B7D7B}};  // DD16: 5-6-5 values widened
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode.pszName);
        cFontSession session(c.mode);
        ASSERT_TRUE(session.Started());
        // Set before Create, which turns the palette entry into the font's own colour value.
        g_Palette[100] = c.entry;
        Font font;
        ASSERT_TRUE(font.Create(kGothic, 0, 16, 16, 16, 100, nullptr, 1, 0, nullptr, 0));
        EXPECT_EQ(font.m_dwColor, c.colour);
    }
}

TEST(FontCreate, FontWhoseSheetsCannotBeMadeFailsAndDrawsNothing) {
    OnBothBackEnds([&](const cGraphicsMode& mode) {
        Font font;
        // At a pitch of 2000 the half-width sheet would have to be 16 * 2000 = 32000 dots wide,
        // which neither back end can make.
        EXPECT_EQ(font.Create(kGothic, 0, 16, 2000, 16, kTextIndex, nullptr, 1, 0, nullptr, 1), 0);
        EXPECT_EQ(font.m_lpFastFont_Half, nullptr);
        // A font that failed must not stay in the list, where it would be found among the usable
        // ones.
        EXPECT_TRUE(std::find(g_FontList.begin(), g_FontList.end(), &font) == g_FontList.end());
        EXPECT_EQ(Drawn(font, "ABC").Count(0, 0, 640, 480, kBlack), 640 * 480);
    });
    // The sessions above have ended, so no back end is running at this point and Create has to
    // fail without one.
    Font noBackEnd;
    EXPECT_EQ(noBackEnd.Create(kGothic, 0, 16, 16, 16, kTextIndex, nullptr, 1, 0, nullptr, 1), 0);
}

TEST(FontCreate, TableResolvesSurfacesAndReportsFailure) {
    for (const cGraphicsMode& mode : kTwoBackEnds) {
        SCOPED_TRACE(mode.pszName);
        // Declared before the session that is given them, so they are still there when it closes.
        DDSURFACEDATA table[71] = {};
        DDLOADDATA loads[71] = {};
        cFontSession session(mode, table, loads, 71);
        ASSERT_TRUE(session.Started());
        // With 71 surfaces the last valid index is 70: the first entry names 45 and 50, the second
        // names 71, just past the end, and -1.
        FONTDATA entries[2] = {{"", 0, 9, 10, 10, kTextIndex, 45, 1, 240, 50, 1},
                               {"", 0, 16, 16, 16, kTextIndex, 71, 1, 240, -1, 0}};
        std::strcpy(entries[0].szFace, kGothic);
        std::strcpy(entries[1].szFace, kGothic);
        Font fonts[2];
        EXPECT_EQ(CreateFontTable(fonts, entries, 2), 1);
        EXPECT_EQ(fonts[0].m_lpBoxSD, &table[45]);
        EXPECT_EQ(fonts[0].m_lpIconSD, &table[50]);
        EXPECT_EQ(fonts[0].m_bIcon, 1);
        EXPECT_EQ(fonts[1].m_lpBoxSD, nullptr);  // indices outside the table name nothing
        EXPECT_EQ(fonts[1].m_bIcon, 0);
        // Numbers are handed out in the order of creation, so the fonts of one table have
        // consecutive ones.
        EXPECT_EQ(fonts[1].m_nID, fonts[0].m_nID + 1);
        entries[1].nPitch = 2000;
        // The cache has to be on for this failure: the huge pitch matters when sheets are made,
        // and the entry was created without them before.
        entries[1].nFontCache = 1;
        EXPECT_EQ(CreateFontTable(fonts, entries, 2), 0);
    }
}

TEST(FontList, HoldsCreatedFontsUntilReleased) {
    cFontSession session(kDD32);
    ASSERT_TRUE(session.Started());
    // Held by pointer so that it can be destroyed while b is still alive.
    auto a = std::make_unique<Font>();
    Font b;
    ASSERT_TRUE(CreateGothic(*a, 16, 0));
    ASSERT_TRUE(CreateGothic(b, 16, 0));
    EXPECT_EQ(g_FontList, (std::list<Font*>{a.get(), &b}));
    a.reset();  // a destroyed font leaves the list too
    EXPECT_EQ(g_FontList, std::list<Font*>{&b});
    b.Release();
    b.Release();  // releasing twice is harmless
    EXPECT_TRUE(g_FontList.empty());
    EXPECT_EQ(b.m_WorkSD.lpDDS, nullptr);
}

TEST(FontRestore, LostSheetsAreRenderedAgain) {
    OnBothBackEnds([&](const cGraphicsMode& mode) {
        Font font;
        ASSERT_TRUE(CreateGothic(font, 16, 1));
        const char* text = "\x82\x4FZ\x8A\xBF";  // ０ (preset), Z (half-width), 漢 (added)
        // This draw also puts the third character into the sheet, so the restore has an added
        // glyph to bring back besides the presets.
        const cPicture before = Drawn(font, text);
        for (cFastFont* sheet : {font.m_lpFastFont_Half.get(), font.m_lpFastFont_FullAdd.get()}) {
            // Painting the sheet over stands in for the lost contents, and the flag tells Restore
            // which sheets to render. Any cell it missed would show in the poison colour.
            DDFillSurface(&sheet->m_SheetSD, kPoisonIndex);
            sheet->m_SheetSD.bLost = 1;
        }
        font.Restore();
        EXPECT_EQ(font.m_lpFastFont_Half->m_SheetSD.bLost, 0);
        EXPECT_EQ(font.m_lpFastFont_FullAdd->m_SheetSD.bLost, 0);
        // The added character keeps its place in the sheet, 256 + 1, instead of being dropped and
        // added again at the next draw.
        EXPECT_EQ(font.m_lpFastFont_FullAdd->m_nCount, 257);
        EXPECT_EQ(Drawn(font, text).Pixels, before.Pixels);
    });
}

TEST(FontFormat, DrawTextFKeepsWholeCharacters) {
    cFontSession session(kDD32);
    ASSERT_TRUE(session.Started());
    Font font;
    // At a pitch of 2 all 130 characters would need only 260 dots, so the buffer and not the edge
    // of the screen decides where the text ends.
    ASSERT_TRUE(font.Create(kGothic, 0, 16, 2, 16, kTextIndex, nullptr, 1, 0, nullptr, 0));
    // 130 あ make 260 bytes: the 256-byte buffer keeps 127 of them, not half of the 128th.
    std::string a;
    for (int i = 0; i < 130; ++i) a += "\x82\xA0";
    DDFillRect(&BackBuffer, 0, 0, 640, 480, kBlackIndex);
    font.DrawTextF(&BackBuffer, 0, 0, "%s", a.c_str());
    const cPicture cut = Grab();
    // 127 whole characters are 254 bytes. Drawing just those must match exactly, which also rules
    // out a stray lead byte drawn at the end.
    EXPECT_EQ(cut.Pixels, Drawn(font, a.substr(0, 254).c_str(), 0, 0).Pixels);
}

}  // namespace

}  // namespace font_test
