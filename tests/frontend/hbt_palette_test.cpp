// tests/frontend/hbt_palette_test.cpp
#include "frontend/hbt_palette.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/colour_blits.h"
#include "platform/message_box.h"
#include "play/surface_table.h"
#include "tests/graphics/graphics_session.h"
#include "tests/platform/bmp_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// Builds a small asset folder, an 8-bit palette bitmap plus two 65536-byte tables, and checks what
// loading an hbt palette by index does with it. SetUp writes the files and catches message boxes
// in a shared string; each test then opens a graphics session before it loads, because the outcome
// depends on the screen mode. Results are read from globals: the blend table, the working palette,
// the screen palette and the DirectDraw palette. The expected palette is the same bitmap loaded
// without any turning.
void WriteFile(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string g_Box;

bool SameEntry(const PALETTEENTRY& a, const PALETTEENTRY& b) {
    return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue && a.peFlags == b.peFlags;
}

class HbtPaletteTest : public ::testing::Test {
protected:
    TempDir m_Dir{true};
    void SetUp() override {
        // The system palette: entry i is (i, 255 - i, i / 2).
        cBmpSpec desc;
        desc.nBitCount = 8;
        // Red alone makes every entry unique, so a misplaced entry can't pass for another: entry
        // 20 is packed as 0x14EB0A, that is 20, 235, 10.
        for (uint32_t i = 0; i < 256; ++i) desc.Palette.push_back(i << 16 | (255 - i) << 8 | i / 2);
        desc.Pixels = {0};
        WriteFile(m_Dir.Path() / "bmp" / "plt" / "Palette.bmp", BuildBmp(desc).Data());
        m_Table.resize(65536);
        // The cast keeps the low byte, so the values wrap: i = 37 gives 262, stored as 6.
        for (size_t i = 0; i < m_Table.size(); ++i) m_Table[i] = static_cast<uint8_t>(i * 7 + 3);
        WriteFile(m_Dir.Path() / "bmp" / "hbt" / "hbt05.dat", m_Table);
        WriteFile(m_Dir.Path() / "bmp" / "hbt" / "hbt14.dat", m_Table);
        SetHeadlessBoxSink([](const char* text, const char*) { g_Box = text; });
        g_Box.clear();
    }
    void TearDown() override { SetHeadlessBoxSink(nullptr); }
    // The palette as the file gives it on this screen.
    void LoadOriginal() { ASSERT_TRUE(DDLoadPaletteFromFile(m_Original, g_BitmapLoad[0].szFileName, 0)); }
    std::vector<uint8_t> m_Table;
    PALETTEENTRY m_Original[256];
};

}  // namespace

TEST_F(HbtPaletteTest, FirstTwelveTurnTheColourGroupsAndTheRestRepeatOne) {
    cGraphicsSession session({0, 8, 0, "DD8-full"});
    ASSERT_TRUE(session.Started());
    LoadOriginal();
    ASSERT_EQ(LoadHbtPalette(5), 1);
    EXPECT_EQ(std::memcmp(g_BlendTable, m_Table.data(), m_Table.size()), 0);
    // Index 5: entries 16..207 turned by 80 places toward the higher entries.
    for (int j = 0; j < 192; ++j)
        EXPECT_TRUE(SameEntry(g_Palette[16 + (j + 80) % 192], m_Original[16 + j])) << j;
    // The entries on both borders of the turned range and at both ends of the palette must stay
    // put. Inside the range the turn wraps: original entry 128 (j = 112) lands on 16.
    for (int i : {0, 15, 208, 255}) EXPECT_TRUE(SameEntry(g_Palette[i], m_Original[i])) << i;
    EXPECT_EQ(std::memcmp(g_ScreenPalette, g_Palette, sizeof g_Palette), 0);
    for (int i = 0; i < 255; ++i) EXPECT_TRUE(SameEntry(g_lpDDPalette->Entries()[i], g_Palette[i])) << i;

    // Index 14: the third group (entries 48..63) over all twelve groups.
    ASSERT_EQ(LoadHbtPalette(14), 1);
    // Every group repeats the same sixteen colours: k = 20 means entry 36 must equal original
    // entry 52.
    for (int k = 0; k < 192; ++k) EXPECT_TRUE(SameEntry(g_Palette[16 + k], m_Original[48 + k % 16])) << k;
    EXPECT_TRUE(SameEntry(g_Palette[208], m_Original[208]));
}

TEST_F(HbtPaletteTest, AMissingTableShowsItsPathAndFails) {
    cGraphicsSession session({0, 8, 0, "DD8-full"});
    // SetUp writes tables only for 5 and 14, so index 7 has no file to open.
    EXPECT_EQ(LoadHbtPalette(7), 0);
    // "bmp\hbt\hbt07.dat の読み込みに失敗！"
    EXPECT_EQ(g_Box,
              "bmp\\hbt\\hbt07.dat \x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94\x73\x81\x49");
}

TEST_F(HbtPaletteTest, OtherModesReadNothing) {
    // With the whole folder gone, an attempt to read would fail; success and an empty box text
    // show that none was made.
    std::filesystem::remove_all(m_Dir.Path() / "bmp");
    for (const cGraphicsMode& mode :
         {cGraphicsMode{0, 16, 0, "DD16-full"}, cGraphicsMode{1, 32, 1, "D3D32"}}) {
        cGraphicsSession session(mode);
        EXPECT_EQ(LoadHbtPalette(5), 1) << mode.pszName;
    }
    EXPECT_TRUE(g_Box.empty());
}
