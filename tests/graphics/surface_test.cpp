// tests/graphics/surface_test.cpp
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "graphics/blit.h"
#include "graphics/fill.h"
#include "graphics/surface_lock.h"
#include "graphics/transparent_colour.h"
#include "platform/message_box.h"
#include "shell/report_log.h"
#include "tests/graphics/graphics_session.h"
#include "tests/platform/bmp_fixture.h"
#include "tests/support/temp_dir.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace surface_test {

namespace {

// Runs surfaces through creation, loading from bitmaps, blitting, mirroring, filling and release,
// mostly under both Direct3D and DirectDraw. The usual path is a bitmap written to a TempDir,
// loaded with DDCreateSurfaceFromFile, drawn to BackBuffer with DDBltFast and read back with
// BackBufferPixel. A cGraphicsSession has to be running before a surface is made, and palette or
// transparent colour are set before the surfaces that depend on them. Success codes differ:
// DDCreateSurfaceFromFile returns 0, while DDCreateSurface returns a true value.
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF,
                   kYellow = 0xFFFF00, kCyan = 0x00FFFF, kMagenta = 0xFF00FF;

// The display palette of the 8-bit mode: every picture of these tests draws from it.
const std::vector<uint32_t> kSharedPalette = {0x000000, kRed,   kMagenta, kBlue,
                                              kGreen,   kWhite, kYellow,  kCyan};

// A picture file in the format the mode loads: 8-bit over the shared palette (which
// becomes the display palette) in 8-bit mode, 24-bit otherwise.
std::string WritePicture(const TempDir& dir, const char* name, int w, int h,
                         const std::vector<uint32_t>& colours, const cGraphicsMode& mode) {
    const std::string path = dir.File(name);
    // Outside 8-bit mode the function returns early, so the display palette is left as it was.
    if (mode.nBpp != 8) {
        EXPECT_TRUE(WriteBmp(path, Bmp24(w, h, colours)));
        return path;
    }
    cBmpSpec bmpDesc;
    bmpDesc.nWidth = w;
    bmpDesc.nHeight = h;
    bmpDesc.nBitCount = 8;
    bmpDesc.Palette = kSharedPalette;
    // Each colour is stored as its position in the shared palette, so kBlue becomes 3. A colour
    // that is not in the palette would give 8, one past the last entry, so callers have to keep to
    // the listed colours.
    for (uint32_t c : colours)
        bmpDesc.Pixels.push_back(static_cast<uint32_t>(
            std::find(kSharedPalette.begin(), kSharedPalette.end(), c) - kSharedPalette.begin()));
    EXPECT_TRUE(WriteBmp(path, bmpDesc));
    // The 0xRRGGBB values are split into red, green and blue bytes: kYellow becomes 255, 255, 0.
    std::vector<PALETTEENTRY> entries;
    for (uint32_t c : kSharedPalette)
        entries.push_back(PALETTEENTRY{BYTE(c >> 16), BYTE(c >> 8), BYTE(c), 0});
    // This replaces entries 0 to 7 of the live display palette, so the 8-bit session must already
    // be running when a picture is written.
    g_lpDDPalette->SetEntries(0, 0, static_cast<DWORD>(entries.size()), entries.data());
    return path;
}

// The transparent colour magenta for the mode, set before surfaces are made.
void UseMagentaAsTransparent(const cGraphicsMode& mode) {
    // Each back end keeps its transparent colour in its own place: Direct3D also in lpDTCon,
    // DirectDraw above 8 bits also in lpDDCon, and 8-bit mode as a palette index in g_dwColorKey.
    if (mode.bD3D) {
        DDSetTransmit(255, 0, 255);
        lpDTCon->rgbTransmit_8 = RGBTRIPLE{255, 0, 255};
    } else if (mode.nBpp == 8) {
        // The key is an index and not a colour, so it has to change if the order of kSharedPalette
        // does.
        g_dwColorKey = 2;  // magenta's index in the shared palette
    } else {
        DDSetTransmit(255, 0, 255);
        lpDDCon->byKeyBlue = lpDDCon->byKeyRed = 255;
        lpDDCon->byKeyGreen = 0;
    }
}

TEST(Surfaces, OneToOneCopyIsExactOnEveryMode) {
    TempDir dir;
    const std::vector<uint32_t> colours = {kRed, kGreen, kBlue, kWhite, kYellow, kCyan};
    for (const auto& mode : kAllModes) {
        SCOPED_TRACE(mode.pszName);
        cGraphicsSession session(mode);
        ASSERT_TRUE(session.Started());
        cTestSurface picture;
        // The file is rewritten for each mode, since its bit depth follows the mode.
        const std::string file = WritePicture(dir, "copy.bmp", 3, 2, colours, mode);
        ASSERT_EQ(DDCreateSurfaceFromFile(&picture, file.c_str(), FALSE, g_nBpp, FALSE, DTMEMORYTYPE_VIDEO_RT,
                                          FALSE, nullptr, 0, 0, FALSE),
                  0);
        EXPECT_EQ(picture.sd.nWidth, 3);
        EXPECT_EQ(DDBltFast(&BackBuffer, 5, 4, 3, 2, &picture, 0, 0, 0), 1);
        // Index i runs row by row over the 3 by 2 picture: i = 4 is column 1 of row 1, so it is
        // read at (6, 5) and must be kYellow.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(cGraphicsSession::BackBufferPixel(5 + i % 3, 4 + i / 3), colours[i]) << i;
        // Column 8 is the first one right of the copy. It must still equal the untouched corner,
        // which shows that the blit did not run past its width.
        EXPECT_EQ(cGraphicsSession::BackBufferPixel(8, 4), cGraphicsSession::BackBufferPixel(0, 0));
    }
}

TEST(Surfaces, TransparentColourIsLeftOutAtEveryDepth) {
    TempDir dir;
    for (const auto& mode : kAllModes) {
        SCOPED_TRACE(mode.pszName);
        cGraphicsSession session(mode);
        // The colour has to be in place before the keyed picture is loaded below.
        UseMagentaAsTransparent(mode);
        cTestSurface under, over;
        const std::string blue = WritePicture(dir, "blue.bmp", 2, 1, {kBlue, kBlue}, mode);
        ASSERT_EQ(DDCreateSurfaceFromFile(&under, blue.c_str(), FALSE, g_nBpp, FALSE, 0, FALSE, nullptr, 0, 0,
                                          FALSE),
                  0);
        const std::string keyed = WritePicture(dir, "keyed.bmp", 2, 1, {kRed, kMagenta}, mode);
        ASSERT_EQ(DDCreateSurfaceFromFile(&over, keyed.c_str(), TRUE, g_nBpp, FALSE, 0, FALSE, nullptr, 0, 0,
                                          FALSE),
                  0);
        DDBltFast(&BackBuffer, 0, 0, 2, 1, &under, 0, 0, 0);
        // The last argument is 1 here and 0 for the blue picture: with 1 the magenta pixel is
        // skipped, so blue stays visible at column 1 while red covers column 0.
        DDBltFast(&BackBuffer, 0, 0, 2, 1, &over, 0, 0, 1);
        EXPECT_EQ(cGraphicsSession::BackBufferPixel(0, 0), kRed);
        EXPECT_EQ(cGraphicsSession::BackBufferPixel(1, 0), kBlue);
    }
}

// The expected sizes follow from the caps: with powers of two 300 x 200 grows to 512 x 256, a
// square-only device raises that to 512 x 512, sizes that already fit stay, and 0 becomes 2.
// Without the power-of-two rule nothing changes.
TEST(TextureSize, FollowsTheDeviceRules) {
    struct Case {
        bool pow2, square;
        int w, h, texW, texH;
    };
    const Case cases[] = {
        {true, false, 37, 37, 64, 64},    {true, false, 0, 0, 2, 2},     {true, false, 300, 200, 512, 256},
        {true, true, 300, 200, 512, 512}, {true, false, 64, 32, 64, 32}, {false, false, 300, 200, 300, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " pow2 " << c.pow2 << " square " << c.square);
        cGraphicsSession session({0, 32, 1, "reset"});
        // The display is ended and started again so that the changed caps are in place before
        // DDInit runs.
        DDEnd();
        cQuadDeviceCaps caps;
        caps.bPow2 = c.pow2;
        caps.bSquareOnly = c.square;
        SetQuadDeviceCaps(caps);
        ASSERT_TRUE(DDInit(1, nullptr, 32, 24, 32, 1, 1, 1, 60, 1, nullptr, nullptr, 0, 0));
        int w = c.w, h = c.h;
        // Both arguments are read and overwritten, hence the copies of the case's values.
        DDAdjustTextureSize(&w, &h);
        EXPECT_EQ(w, c.texW);
        EXPECT_EQ(h, c.texH);
        // The 0 x 0 case tests the rounding alone and makes no surface.
        if (c.w > 0) {
            cTestSurface sd;
            ASSERT_TRUE(DDCreateSurface(&sd, c.w, c.h, FALSE));
            // nWidth keeps the size asked for while nTexWidth holds the rounded one: 37 against
            // 64. Code that mixes the two would address the wrong texels.
            EXPECT_EQ(sd.sd.nWidth, c.w);
            EXPECT_EQ(sd.sd.nTexWidth, c.texW);
            EXPECT_EQ(sd.sd.nTexHeight, c.texH);
        }
    }
}

TEST(TextureSize, OverTheMaximumIsReportedAndRefused) {
    cGraphicsSession session({0, 32, 1, "reset"});
    DDEnd();
    cQuadDeviceCaps caps;
    // Each axis is tried alone at 512 against a limit of 256. The last check shows that the limit
    // itself is still allowed.
    caps.nMaxTextureWidth = caps.nMaxTextureHeight = 256;
    SetQuadDeviceCaps(caps);
    ASSERT_TRUE(DDInit(1, nullptr, 32, 24, 32, 1, 1, 1, 60, 1, nullptr, nullptr, 0, 0));
    EXPECT_FALSE(DDCheckTextureSize(512, 256));
    EXPECT_FALSE(DDCheckTextureSize(256, 512));
    EXPECT_TRUE(DDCheckTextureSize(256, 256));
}

TEST(Surfaces, MissingBitmapIsRefusedWithItsCodeAndNeverDrawn) {
    TempDir dir;
    for (const auto& mode : kAllModes) {
        SCOPED_TRACE(mode.pszName);
        cGraphicsSession session(mode);
        cTestSurface missing;
        const std::string file = dir.File("absent.bmp");
        EXPECT_EQ(DDCreateSurfaceFromFile(&missing, file.c_str(), TRUE, g_nBpp, FALSE, 0, FALSE, nullptr, 0,
                                          0, FALSE),
                  LOADIMAGE_ERR);
        EXPECT_FALSE(DDSurfaceUsable(&missing));
        // The failed surface is tried as a source and then as a destination, and both blits must
        // report 0 instead of drawing.
        EXPECT_EQ(DDBltFast(&BackBuffer, 0, 0, 4, 4, &missing, 0, 0, 1), 0);
        EXPECT_EQ(DDBlt(&missing, 0, 0, 4, 4, &BackBuffer, 0, 0, 4, 4, 0), 0);
        // The fill's result is not looked at, so this step just has to return without crashing.
        DDFillRect(&missing, 0, 0, 4, 4, 1);
        int pitch = -1;
        cSurfaceLock lock(&missing, &pitch);
        // A lock on an unusable surface succeeds as an object but holds null pointers, so callers
        // must test m_lpBits before they write.
        EXPECT_EQ(lock.m_lpBits, nullptr);
        EXPECT_EQ(lock.m_lpSD, nullptr);
    }
}

TEST(Surfaces, CheckSurfaceErrorTreatsEveryNonZeroCodeAsAnError) {
    // The result is true for "no error", and only for code 0. Even 1, which other calls return for
    // success, counts as an error here.
    const std::pair<int, bool> cases[] = {
        {0, true},  {CREATESURFACE_ERR, false}, {LOADIMAGE_ERR, false}, {SETCOLORKEY_ERR, false},
        {1, false}, {D3DERR_INVALIDCALL, false}};
    for (auto [code, ok] : cases) EXPECT_EQ(DDCheckSurfaceError(code), ok) << code;
}

// The box sink is a plain function pointer without a context argument, so the text has to be kept
// in a global.
std::string g_BoxText;
void RememberBox(const char* text, const char*) {
    g_BoxText = text;
}

// Loads a table with a present file, an optional missing file and an entry named "E", first under
// Direct3D and then under DirectDraw. The table and loads arrays outlive both sessions, so
// whatever a pass changes in them must be put back for the next one.
TEST(LoadSurface, ReloadsTableEntriesAndStopsOnlyForRequiredFiles) {
    TempDir dir;
    const std::string picture = dir.File("sheet.bmp");
    ASSERT_TRUE(WriteBmp(picture, Bmp24(4, 2, std::vector<uint32_t>(8, kGreen))));
    const std::string absent = dir.File("absent.bmp");
    DDSURFACEDATA table[3] = {};
    DDLOADDATA loads[3] = {};
    std::snprintf(loads[0].szFileName, 260, "%s", picture.c_str());
    std::snprintf(loads[1].szFileName, 260, "%s", absent.c_str());
    loads[1].bOptional = 1;
    // "E" stands in place of a file name: the entry becomes an empty surface of the width and
    // height given in the load record.
    std::snprintf(loads[2].szFileName, 260, "E");
    loads[2].nWidth = 5;
    loads[2].nHeight = 6;
    for (int bD3D : {1, 0}) {
        SCOPED_TRACE(bD3D);
        // The session is given the table, which is why DDEnd can release its surfaces at the end
        // of the pass.
        cGraphicsSession session({bD3D, 32, 1, "table"}, table, loads, 3);
        const int all[] = {0, 1, 2};
        ASSERT_TRUE(DDLoadSurface(table, all, 3));
        EXPECT_TRUE(DDSurfaceUsable(&table[0]));
        EXPECT_EQ(table[0].nWidth, 4);
        EXPECT_FALSE(DDSurfaceUsable(&table[1]));  // optional: missing is not fatal
        EXPECT_EQ(table[2].nWidth, 5);
        // The list length is kept so that the reload can be shown to replace entry 0 and not to
        // list it twice.
        const size_t listed = g_SurfaceList.size();
        ASSERT_TRUE(DDLoadSurface(table, all, 1));  // loading again releases first
        EXPECT_EQ(g_SurfaceList.size(), listed);
        // The same missing file now counts as required, so the load has to fail and show a message
        // box.
        loads[1].bOptional = 0;
        const int second[] = {1};
        // The sink catches the text of the box and is removed straight after the call, so that
        // later boxes do not end up in g_BoxText.
        SetHeadlessBoxSink(RememberBox);
        EXPECT_FALSE(DDLoadSurface(table, second, 1));
        SetHeadlessBoxSink(nullptr);
        EXPECT_EQ(
            g_BoxText,
            absent +
                " \x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94s\x81I");  // の読み込みに失敗！
        // Restores the optional flag, because the DirectDraw pass uses the same load records.
        loads[1].bOptional = 1;
        // Index 3 is one past the last of the three entries and has to be refused.
        const int outside[] = {3};
        EXPECT_FALSE(DDLoadSurface(table, outside, 1));
        DDEnd();  // releases the table
        EXPECT_EQ(table[0].lpDT, nullptr);
        EXPECT_EQ(table[0].lpDDS, nullptr);
    }
}

TEST(Surfaces, BitmapSizeCheckUnderDirectDraw) {
    TempDir dir;
    const std::string file = dir.File("wide.bmp");
    ASSERT_TRUE(WriteBmp(file, Bmp24(8, 2, std::vector<uint32_t>(16, kRed))));
    cGraphicsSession session({0, 32, 1, "DD32-window"});
    // The value -1 is neither TRUE nor FALSE, so the checks below prove that the call wrote its
    // answer.
    BOOL tooBig = -1;
    EXPECT_TRUE(DDCheckBitmapSize(&tooBig, file.c_str(), 8, 2));
    EXPECT_EQ(tooBig, FALSE);
    // The return value tells whether the file could be examined, and tooBig gives the verdict: 8
    // columns against a limit of 7 is a successful call with TRUE.
    EXPECT_TRUE(DDCheckBitmapSize(&tooBig, file.c_str(), 7, 2));
    EXPECT_EQ(tooBig, TRUE);
    // For a missing file the call fails and also sets tooBig from TRUE back to FALSE.
    EXPECT_FALSE(DDCheckBitmapSize(&tooBig, dir.File("absent.bmp").c_str(), 7, 2));
    EXPECT_EQ(tooBig, FALSE);
}

TEST(Mirror, VariantTileDrawsFlippedOnBothBackEnds) {
    TempDir dir;
    // Tiles of 2: A B | C D | E (the last tile is cut short).
    const std::vector<uint32_t> sheet = {kRed, kGreen, kBlue, kWhite, kYellow};
    const std::string file = dir.File("sheet.bmp");
    ASSERT_TRUE(WriteBmp(file, Bmp24(5, 1, sheet)));
    for (int bD3D : {1, 0}) {
        for (int bpp : {16, 32}) {
            SCOPED_TRACE(testing::Message() << "D3D " << bD3D << " bpp " << bpp);
            cGraphicsSession session({bD3D, bpp, 0, "mirror"});
            cTestSurface base, variant;
            ASSERT_EQ(DDCreateSurfaceFromFile(&base, file.c_str(), FALSE, g_nBpp, FALSE, 0, FALSE, nullptr, 0,
                                              0, FALSE),
                      0);
            // Under Direct3D the variant points to its base and is created with the variant flag.
            // Under DirectDraw it gets no base and is loaded from the file by itself, yet both
            // must draw the same picture.
            if (bD3D) variant.sd.lpBaseSD = &base.sd;
            ASSERT_EQ(DDCreateSurfaceFromFile(&variant, file.c_str(), FALSE, g_nBpp, FALSE, 0, bD3D, nullptr,
                                              2, 0, FALSE),
                      0);
            // Columns are swapped inside each tile of 2, so the variant reads B A | D C. Columns 2
            // and 3 therefore give white, then blue.
            DDBltFast(&BackBuffer, 0, 0, 2, 1, &variant, 2, 0, 0);  // tile 1 of the variant
            // A source that starts inside a tile is mirrored as well: column 1 of the variant is
            // column 0 of the sheet, which is red.
            DDBltFast(&BackBuffer, 0, 1, 1, 1, &variant, 1, 0, 0);  // one column inside tile 0
            EXPECT_EQ(cGraphicsSession::BackBufferPixel(0, 0), kWhite);
            EXPECT_EQ(cGraphicsSession::BackBufferPixel(1, 0), kBlue);
            EXPECT_EQ(cGraphicsSession::BackBufferPixel(0, 1), kRed);
        }
    }
}

TEST(Mirror, SheetOfPartialTileStaysInsideItsSurface) {
    TempDir dir;
    const std::string file = dir.File("sheet.bmp");
    ASSERT_TRUE(WriteBmp(file, Bmp24(5, 1, {kRed, kGreen, kBlue, kWhite, kYellow})));
    for (int bD3D : {1, 0}) {
        SCOPED_TRACE(bD3D);
        cGraphicsSession session({bD3D, 32, 0, "mirror"});
        cTestSurface mirrored;
        // No base and no variant flag are given, so on both back ends the surface itself holds the
        // mirrored columns.
        ASSERT_EQ(DDCreateSurfaceFromFile(&mirrored, file.c_str(), FALSE, 32, FALSE, 0, FALSE, nullptr, 2, 0,
                                          FALSE),
                  0);
        EXPECT_EQ(mirrored.sd.nWidth, 5);
        DDBltFast(&BackBuffer, 0, 0, 5, 1, &mirrored, 0, 0, 0);
        // In the cut-off tile, column 4 would mirror to column 5, outside the 5 columns of the
        // surface. The expected picture therefore keeps yellow at column 4.
        const uint32_t expected[5] = {kGreen, kRed, kWhite, kBlue, kYellow};
        for (int x = 0; x < 5; ++x) EXPECT_EQ(cGraphicsSession::BackBufferPixel(x, 0), expected[x]) << x;
    }
}

TEST(Mirror, IndexedSheetOfPartialTileStaysInsideItsSurface) {
    TempDir dir;
    const cGraphicsMode mode{0, 8, 0, "DD8-full"};
    // The session comes before WritePicture, which writes the display palette of the running 8-bit
    // mode.
    cGraphicsSession session(mode);
    const std::string file =
        WritePicture(dir, "sheet.bmp", 5, 1, {kRed, kGreen, kBlue, kWhite, kYellow}, mode);
    cTestSurface mirrored;
    // The same cut-off tile as in the test above, but with one byte per pixel and palette indices
    // in place of colours.
    ASSERT_EQ(
        DDCreateSurfaceFromFile(&mirrored, file.c_str(), FALSE, 8, FALSE, 0, FALSE, nullptr, 2, 0, FALSE), 0);
    DDBltFast(&BackBuffer, 0, 0, 5, 1, &mirrored, 0, 0, 0);
    const uint32_t expected[5] = {kGreen, kRed, kWhite, kBlue, kYellow};
    for (int x = 0; x < 5; ++x) EXPECT_EQ(cGraphicsSession::BackBufferPixel(x, 0), expected[x]) << x;
}

TEST(Fill, PaletteNumberBeyondThePaletteFillsWithColourZero) {
    for (int bD3D : {1, 0}) {
        SCOPED_TRACE(bD3D);
        cGraphicsSession session({bD3D, 32, 1, "fill"});
        // The highest palette number is made white, so a number wrongly limited to 255 would show
        // up as white from PalNumToRGB(300).
        g_Palette[255] = PALETTEENTRY{255, 255, 255, 0};
        // White is laid under both pixels first, so that the second fill has something to replace
        // or to leave alone.
        DDFillRect(&BackBuffer, 0, 0, 2, 1, 255);
        DDFillRect(&BackBuffer, 1, 0, 1, 1, 300);
        EXPECT_EQ(PalNumToRGB(300), 0u);
        EXPECT_EQ(cGraphicsSession::BackBufferPixel(0, 0), kWhite);
        EXPECT_EQ(cGraphicsSession::BackBufferPixel(1, 0),
                  bD3D ? kWhite : 0u);  // Direct3D: colour 0 is transparent
    }
}

TEST(SurfaceList, HoldsTextureOwnersOnly) {
    TempDir dir;
    const std::string file = dir.File("sheet.bmp");
    ASSERT_TRUE(WriteBmp(file, Bmp24(4, 2, std::vector<uint32_t>(8, kCyan))));
    cGraphicsSession session({1, 32, 1, "D3D32-window"});
    // The session has surfaces of its own in the list, so the counts below are taken relative to
    // this start.
    const size_t start = g_SurfaceList.size();
    cTestSurface base, variant, empty;
    ASSERT_EQ(DDCreateSurfaceFromFile(&base, file.c_str(), TRUE, 32, FALSE, 0, FALSE, nullptr, 0, 0, FALSE),
              0);
    variant.sd.lpBaseSD = &base.sd;
    ASSERT_EQ(DDCreateSurfaceFromFile(&variant, file.c_str(), TRUE, 32, FALSE, 0, TRUE, nullptr, 2, 0, FALSE),
              0);
    ASSERT_TRUE(DDCreateSurface(&empty, 8, 8, FALSE));
    // Three surfaces were created but just two were listed: the variant has a texture record, yet
    // its texture and vertex buffer are null because it draws from its base.
    EXPECT_EQ(g_SurfaceList.size(), start + 2);
    EXPECT_EQ(variant.sd.lpDT->lpTexture, nullptr);
    EXPECT_EQ(variant.sd.lpDT->lpVertexBuffer, nullptr);
    // Releasing the variant drops its own record and must leave the base, whose texture it shares,
    // usable.
    DDReleaseSurface(&variant);
    EXPECT_EQ(variant.sd.lpDT, nullptr);
    EXPECT_TRUE(DDSurfaceUsable(&base));
    DDReleaseSurface(&empty);
    EXPECT_EQ(g_SurfaceList.size(), start + 1);
    EXPECT_EQ(g_SurfaceList.back(), &base.sd);
}

TEST(SurfaceList, GrowingSurfaceVectorKeepsTheListPointingAtItsRecords) {
    cGraphicsSession session({1, 16, 1, "D3D16-window"});
    std::vector<DDSURFACEDATA> surfaces;
    std::vector<DDLOADDATA> loads;
    // The list holds raw pointers to the records. Nine additions make the vector reallocate and
    // move them, so the pointers have to be renewed or they would dangle.
    for (int i = 0; i < 9; ++i) ASSERT_TRUE(DDAddSurface(surfaces, loads, 4, 4, FALSE, FALSE, 0, FALSE));
    EXPECT_EQ(loads.size(), 9u);
    int inVector = 0;
    // An entry counts when its address lies inside the vector's present storage, so a pointer left
    // over from before a move would be missing from the nine.
    for (DDSURFACEDATA* sd : g_SurfaceList)
        inVector += sd >= surfaces.data() && sd < surfaces.data() + surfaces.size();
    EXPECT_EQ(inVector, 9);
    DDReleaseSurfaceVector(surfaces);
    // With the vector released, the two entries that remain do not belong to it.
    EXPECT_EQ(g_SurfaceList.size(), 2u);
}

TEST(SurfaceList, RemoveSurfaceFindsItsRecordOrChangesNothing) {
    cGraphicsSession session({0, 32, 1, "DD32-window"});
    std::list<DDSURFACEDATA> surfaces;
    std::list<DDLOADDATA> loads;
    ASSERT_TRUE(DDAddSurfaceToList(surfaces, loads, 4, 4, FALSE, FALSE, 0, FALSE));
    ASSERT_TRUE(DDAddSurfaceToList(surfaces, loads, 6, 6, FALSE, FALSE, 0, FALSE));
    // This record is in neither list, so the removal must return 0 and leave both lists at their
    // length.
    DDSURFACEDATA stranger{};
    EXPECT_EQ(DDRemoveSurface(surfaces, loads, &stranger), 0);
    EXPECT_EQ(surfaces.size(), 2u);
    // The surface and its load record go together, which keeps the two lists in step. The
    // remaining surface is the one 6 wide, so the right one was removed.
    EXPECT_EQ(DDRemoveSurface(surfaces, loads, &surfaces.front()), 1);
    ASSERT_EQ(surfaces.size(), 1u);
    EXPECT_EQ(loads.size(), 1u);
    EXPECT_EQ(surfaces.front().nWidth, 6);
    DDReleaseSurfaceList(surfaces);
}

TEST(MemoryFallBack, ShortVideoMemoryMakesSystemMemorySurfaces) {
    TempDir dir;
    const std::string file = dir.File("sheet.bmp");
    ASSERT_TRUE(WriteBmp(file, Bmp24(4, 2, std::vector<uint32_t>(8, kRed))));
    for (int bD3D : {1, 0}) {
        SCOPED_TRACE(bD3D);
        cGraphicsSession session({bD3D, 32, 1, "fallback"});
        // The limit is set after the session has started, so it affects just the surfaces made
        // below.
        SetVideoMemoryLimit(0);
        cTestSurface empty, loaded;
        // Video memory is asked for outright, yet with none free the call must still succeed with
        // a system-memory surface.
        ASSERT_TRUE(DDCreateSurface(&empty, 8, 8, FALSE, FALSE, DTMEMORYTYPE_VIDEO_RT));
        ASSERT_EQ(
            DDCreateSurfaceFromFile(&loaded, file.c_str(), FALSE, 32, FALSE, 0, FALSE, nullptr, 0, 0, FALSE),
            0);
        // The two back ends record the fallback in different fields: the texture record under
        // Direct3D, bSystemMemory in the surface itself under DirectDraw.
        if (bD3D) {
            EXPECT_EQ(empty.sd.lpDT->nMemoryType, DTMEMORYTYPE_SYSTEM);
            EXPECT_EQ(empty.sd.lpDT->bRenderTarget, 0);
            EXPECT_EQ(loaded.sd.lpDT->nMemoryType, DTMEMORYTYPE_SYSTEM);
        } else {
            EXPECT_EQ(empty.sd.bSystemMemory, 1);
            EXPECT_EQ(loaded.sd.bSystemMemory, 1);
        }
        // Still drawn, through the software path.
        DDBltFast(&BackBuffer, 0, 0, 4, 2, &loaded, 0, 0, 0);
        EXPECT_EQ(cGraphicsSession::BackBufferPixel(3, 1), kRed);
    }
}

TEST(Surfaces, MemoryType2FromAFileMakesAManagedTexture) {
    TempDir dir;
    const std::string file = dir.File("sheet.bmp");
    ASSERT_TRUE(WriteBmp(file, Bmp24(2, 2, std::vector<uint32_t>(4, kRed))));
    cGraphicsSession session({1, 32, 1, "D3D32-window"});
    cTestSurface sd;
    ASSERT_EQ(DDCreateSurfaceFromFile(&sd, file.c_str(), FALSE, 32, FALSE, DTMEMORYTYPE_VIDEO_NORT, FALSE,
                                      nullptr, 0, 0, FALSE),
              0);
    // The recorded type differs from the one asked for, and the texture is no render target in
    // spite of that type's name. Code that needs to know has to look at bRenderTarget and the
    // pool.
    EXPECT_EQ(sd.sd.lpDT->nMemoryType, DTMEMORYTYPE_VIDEO_RT);
    EXPECT_EQ(sd.sd.lpDT->desc.Pool, D3DPOOL_MANAGED);
    EXPECT_EQ(sd.sd.lpDT->bRenderTarget, 0);
}

TEST(Surfaces, EmptyDirectDrawSurfaceStartsAsPaletteColourZero) {
    struct Case {
        int bpp;
        PALETTEENTRY colour;  // channel values of the surface format at 16 bits
        uint32_t pixel;
    };
    // At 16 bits the palette channels go into the pixel unscaled: 1, 2, 3 gives 2048 + 64 + 3 =
    // 0x0843. At 32 bits 10, 20, 30 gives 0x0A141E.
    const Case cases[] = {{16, {1, 2, 3, 0}, 1u << 11 | 2u << 5 | 3u}, {32, {10, 20, 30, 0}, 0x0A141Eu}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bpp);
        cGraphicsSession session({0, c.bpp, 0, "DD-full"});
        // Entry 0 has to be set before the surface is created, because its first contents are
        // taken from it then.
        g_Palette[0] = c.colour;
        cTestSurface sd;
        ASSERT_TRUE(DDCreateSurface(&sd, 3, 2, TRUE));
        int pitch = 0;
        cSurfaceLock lock(&sd, &pitch);
        ASSERT_NE(lock.m_lpBits, nullptr);
        // One pitch plus two pixels leads to (2, 1), the last pixel of the 3 by 2 surface, so a
        // fill that covered just the first row would be noticed.
        const BYTE* last = lock.m_lpBits + pitch + 2 * lock.m_nBytePerPixel;
        EXPECT_EQ(ReadPixelBytes(last, lock.m_nBytePerPixel), c.pixel);
    }
}

// The device refuses a surface without pixels: the request fails as any refused one
// does, with its line in the report log.
TEST(Surfaces, DirectDrawSurfaceWithoutPixelsIsRefusedWithItsMessage) {
    TempDir dir(true);  // the game folder, where the report log lies
    const std::string log = dir.File("Report_Game.txt");
    ASSERT_EQ(ReportLogInit(log.c_str()), 1);
    cGraphicsSession session({0, 32, 1, "DD32-window"});
    cTestSurface video, system;
    // A zero width and a negative height are both refused. The first request asks for video memory
    // and the second for system memory, so each leaves a different line in the log.
    EXPECT_FALSE(DDCreateSurface(&video, 0, 4, FALSE));
    EXPECT_FALSE(DDCreateSurface(&system, 4, -2, FALSE, TRUE));
    std::ifstream in(log, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("CreateSurface Video -> System Err"), std::string::npos);
    EXPECT_NE(text.find("CreateSurface System Err"), std::string::npos);
}

TEST(Surfaces, EmptyRenderTargetStartsAsTheOpaqueTransparentColour) {
    cGraphicsSession session({1, 32, 1, "D3D32-window"});
    // Set before the creation, since the new render target is filled with this colour.
    DDSetTransmit(10, 20, 30);
    cTestSurface sd;
    ASSERT_TRUE(DDCreateSurface(&sd, 4, 4, TRUE));
    // A surface made without a file carries "E" as its file name, the same mark that the load
    // tables use for an empty surface.
    EXPECT_STREQ(sd.sd.szFileName, "E");
    EXPECT_STREQ(sd.sd.szName, "OffScreen");
    int pitch = 0;
    cSurfaceLock lock(&sd, &pitch);
    ASSERT_NE(lock.m_lpBits, nullptr);
    // The transparent colour 10, 20, 30 is 0A141E, with alpha FF above it: the texels start
    // opaque.
    EXPECT_EQ(*reinterpret_cast<const uint32_t*>(lock.m_lpBits), 0xFF0A141Eu);
}

}  // namespace

}  // namespace surface_test
