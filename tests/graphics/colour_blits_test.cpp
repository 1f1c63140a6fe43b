// tests/graphics/colour_blits_test.cpp
#include "graphics/colour_blits.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/graphics/drawing_session.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace colour_blits_test {

namespace {

// Which way a blit draws: the quad (video-memory source onto the back buffer), the
// Direct3D pixel loop (system-memory source) or the DirectDraw loop.
struct cColourCase {
    cGraphicsMode mode;
    int nMemoryType;
    int nLevel;
    uint32_t dwExpected;  // 0xRRGGBB read back
    std::string Name() const {
        return std::string(mode.pszName) + " level " + std::to_string(nLevel) +
               (nMemoryType == DTMEMORYTYPE_SYSTEM ? " system" : "");
    }
};

const BYTE* ScreenPalette() {
    return reinterpret_cast<const BYTE*>(g_Palette);
}

// A blend table in which every mix is index (a + b) % 6 of the session's palette.
void WriteTestTable(BYTE* table) {
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) table[a * 256 + b] = static_cast<BYTE>((a + b) % 6);
}

constexpr cGraphicsMode kD3D32{1, 32, 1, "D3D32-window"}, kD3D16Full{1, 16, 0, "D3D16-full"},
    kD3D16Window{1, 16, 1, "D3D16-window"}, kDD32{0, 32, 1, "DD32-window"}, kDD16{0, 16, 0, "DD16-full"},
    kDD8{0, 8, 0, "DD8-full"};
constexpr int kVideo = DTMEMORYTYPE_VIDEO_RT, kSystem = DTMEMORYTYPE_SYSTEM;

TEST(ColourBlits, ColourMixDependsOnTheWayOfDrawing) {
    // White mixed with black. The quad keeps 80/255 at level 2, the Direct3D loop
    // 64/255, DirectDraw 1/4 (two halvings). Full-screen 16 bits: 6-bit green.
    const cColourCase cases[] = {
        {kD3D32, kVideo, 2, 0x505050},
        {kD3D32, kSystem, 2, 0x404040},
        {kDD32, kVideo, 2, 0x3F3F3F},
        {kD3D32, kVideo, 1, 0x808080},
        {kD3D32, kSystem, 1, 0x7F7F7F},
        {kDD32, kVideo, 1, 0x7F7F7F},
        {kD3D32, kVideo, 5, 0x000000},
        {kD3D32, kSystem, 7, 0x000000},
        {kDD32, kVideo, 4, 0x0F0F0F},
        {kD3D16Window, kSystem, 1, 0x7B7B7B},
        {kD3D16Full, kSystem, 1, 0x7B7D7B},
        {kD3D16Full, kSystem, 2, 0x393839},
        {kDD16, kVideo, 2, 0x393C39},
        // Level 0 draws nothing anywhere; a negative level copies in DirectDraw only.
        {kD3D32, kVideo, 0, 0x0000FF},
        {kDD32, kVideo, 0, 0x0000FF},
        {kD3D32, kSystem, -1, 0x0000FF},
        {kDD32, kVideo, -1, 0xFFFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name());
        cDrawingSession session(c.mode);
        cTestSurface sheet;
        ASSERT_TRUE(session.LoadSheet(&sheet, 2, 1, {kWhite, kKey}, TRUE, c.nMemoryType));
        DDFillRect(&BackBuffer, 0, 0, 4, 1, kBlue);
        EXPECT_EQ(DDBltColor(&BackBuffer, 1, 0, 2, 1, &sheet, 0, 0, 1, ScreenPalette(), g_BlendTable, kBlack,
                             c.nLevel),
                  1);
        // The transparent pixel is left out in every way of drawing.
        EXPECT_EQ(session.Row(0, 0, 3),
                  (std::vector<uint32_t>{kColours[kBlue], c.dwExpected, kColours[kBlue]}));
    }
}

TEST(ColourBlits, EightBitColourAndAlphaComeFromTheBlendTable) {
    cDrawingSession session(kDD8);
    WriteTestTable(g_BlendTable);
    std::vector<BYTE> table(65536);
    WriteTestTable(table.data());
    cTestSurface sheet;
    ASSERT_TRUE(session.LoadSheet(&sheet, 2, 1, {kWhite, kKey}));
    // White (5) with black (4): (5 + 4) % 6 = 3 blue; twice: (3 + 4) % 6 = 1 red.
    DDBltColor(&BackBuffer, 0, 0, 2, 1, &sheet, 0, 0, 1, nullptr, nullptr, kBlack, 1);
    DDBltColor(&BackBuffer, 0, 1, 2, 1, &sheet, 0, 0, 1, nullptr, nullptr, kBlack, 2);
    EXPECT_EQ(session.Row(0, 0, 2), session.Colours({kBlue, kWhite}));
    EXPECT_EQ(session.Row(0, 1, 2), session.Colours({kRed, kWhite}));
    // Alpha: the table at (destination, source); over index 0 the source unmixed.
    DDFillRect(&BackBuffer, 0, 2, 1, 1, kRed);
    DDFillRect(&BackBuffer, 1, 2, 1, 1, kKey);
    cTestSurface pair;
    ASSERT_TRUE(session.LoadSheet(&pair, 2, 1, {kWhite, kWhite}));
    DDBltHalf(&BackBuffer, 0, 2, 2, 1, &pair, 0, 0, 1, table.data());
    EXPECT_EQ(session.Row(0, 2, 2), session.Colours({kKey, kWhite}));  // (1 + 5) % 6 = 0
}

TEST(ColourBlits, AlphaIsALevelInTheQuadAndTheEqualMixInTheLoops) {
    const cColourCase cases[] = {
        {kD3D32, kVideo, 128, 0x7F7F7F},    {kD3D32, kVideo, 0, 0xFFFFFF},
        {kD3D32, kVideo, 255, 0x000000},    {kD3D32, kVideo, 256, 0xFFFFFF},
        {kD3D32, kSystem, 0, 0x7F7F7F},     {kD3D32, kSystem, 255, 0x7F7F7F},
        {kDD32, kVideo, 10, 0x7F7F7F},      {kD3D16Window, kSystem, 9, 0x7B7B7B},
        {kD3D16Full, kSystem, 9, 0x7B7D7B}, {kDD16, kVideo, 9, 0x7B7D7B},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name());
        cDrawingSession session(c.mode);
        cTestSurface sheet;
        ASSERT_TRUE(session.LoadSheet(&sheet, 2, 1, {kWhite, kKey}, TRUE, c.nMemoryType));
        DDFillRect(&BackBuffer, 0, 0, 4, 1, kBlack);
        EXPECT_EQ(DDBltAlpha(&BackBuffer, 1, 0, 2, 1, &sheet, 0, 0, 1, g_BlendTable, c.nLevel), 1);
        EXPECT_EQ(session.Row(0, 0, 3), (std::vector<uint32_t>{0, c.dwExpected, 0}));
    }
}

TEST(ColourBlits, DirectDrawAlphaOverTheTransparentColourTakesTheSource) {
    for (const auto& mode : {kDD32, kDD16}) {
        SCOPED_TRACE(mode.pszName);
        cDrawingSession session(mode);
        cTestSurface sheet;
        ASSERT_TRUE(session.LoadSheet(&sheet, 2, 1, {kWhite, kKey}));
        DDFillRect(&BackBuffer, 0, 0, 2, 1, kKey);
        // Key mode 0: the transparent source pixel is mixed in like any other.
        DDBltAlpha(&BackBuffer, 0, 0, 2, 1, &sheet, 0, 0, 0, g_BlendTable, 128);
        EXPECT_EQ(session.Row(0, 0, 2), session.Colours({kWhite, kKey}));
    }
}

TEST(ColourBlits, LoopsDrawOnlyThePixelsInsideBothSurfaces) {
    for (const auto& c : {cColourCase{kD3D32, kSystem, 0, 0}, cColourCase{kDD32, kVideo, 0, 0},
                          cColourCase{kD3D16Full, kSystem, 0, 0}}) {
        SCOPED_TRACE(c.mode.pszName);
        cDrawingSession session(c.mode);
        cTestSurface sheet;
        ASSERT_TRUE(session.LoadSheet(&sheet, 2, 2, {kWhite, kWhite, kWhite, kWhite}, TRUE, c.nMemoryType));
        DDFillRect(&BackBuffer, 0, 0, 32, 24, kBlack);
        // Off the left edge of the screen and off the top of the sheet at once.
        DDBltAlpha(&BackBuffer, -1, 0, 3, 3, &sheet, 0, -1, 1, g_BlendTable, 0);
        DDBltAlpha(&BackBuffer, 31, 23, 4, 4, &sheet, 0, 0, 1, g_BlendTable, 0);
        const uint32_t mixed = session.Row(0, 1, 1)[0];
        EXPECT_NE(mixed, 0u);
        EXPECT_EQ(session.Row(0, 0, 3), (std::vector<uint32_t>{0, 0, 0}));
        EXPECT_EQ(session.Row(0, 1, 3), (std::vector<uint32_t>{mixed, 0, 0}));
        EXPECT_EQ(session.Row(0, 2, 3), (std::vector<uint32_t>{mixed, 0, 0}));
        EXPECT_EQ(session.Row(30, 23, 2), (std::vector<uint32_t>{0, mixed}));
    }
}

TEST(ColourBlits, ChangeColourTintsTheWholeSurfaceInDirect3DOnly) {
    for (const auto& mode : kAllModes) {
        SCOPED_TRACE(mode.pszName);
        cDrawingSession session(mode);
        cTestSurface target;
        ASSERT_TRUE(DDCreateSurface(&target, 4, 2, FALSE));
        DDFillRect(&target, 0, 0, 4, 2, kWhite);
        const uint32_t white = RawPixel(&target, 3, 1);
        EXPECT_EQ(DDChangeColor(&target, 0, 0, 1, 1, 0, 255, 0, 0), 1);
        // The rectangle named is not read: the far corner is tinted too.
        const uint32_t red = mode.nBpp == 32 ? 0xFFFF0000u : 0xFC00u;
        EXPECT_EQ(RawPixel(&target, 3, 1), mode.bD3D ? red : white);
        EXPECT_EQ(DDChangeColor(&target, 0, 0, 4, 2, &target, 255, 0, 0, 255), 1);
        EXPECT_EQ(RawPixel(&target, 0, 0), mode.bD3D ? red : white);
    }
}

TEST(ColourBlits, BlendTableFilesAreTakenWholeOrNotAtAll) {
    cDrawingSession session(kDD8);
    std::vector<BYTE> table(65536, 7);
    const std::string whole = session.File("hbt01.dat"), shortFile = session.File("hbt02.dat");
    {
        std::ofstream out(whole, std::ios::binary);
        for (int i = 0; i < 65536; ++i) out.put(static_cast<char>(i % 251));
        std::ofstream cut(shortFile, std::ios::binary);
        for (int i = 0; i < 65535; ++i) cut.put(1);
    }
    EXPECT_EQ(DDLoadBlendTable(table.data(), shortFile.c_str()), 0);
    EXPECT_EQ(table[0], 7);
    EXPECT_EQ(DDLoadBlendTable(table.data(), session.File("missing.dat").c_str()), 0);
    EXPECT_EQ(DDLoadBlendTable(table.data(), whole.c_str()), 1);
    EXPECT_EQ(table[65535], 65535 % 251);
    EXPECT_EQ(table[300], 300 % 251);
    cDrawingSession d3d(kD3D32);
    std::vector<BYTE> untouched(65536, 9);
    EXPECT_EQ(DDLoadBlendTable(untouched.data(), "no such file"), 1);
    EXPECT_EQ(untouched[0], 9);
}

}  // namespace

}  // namespace colour_blits_test
