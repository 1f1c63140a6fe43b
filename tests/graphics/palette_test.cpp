// tests/graphics/palette_test.cpp
#include <gtest/gtest.h>

#include "graphics/palette.h"
#include "tests/graphics/drawing_session.h"

namespace {

// An 8-bit 16 x 24 bitmap: colour table entry k = (k, 255 - k, 7); rows 8 to 23 show
// entry k at column k mod 16.
std::string WritePaletteBitmap(const TempDir& dir) {
    cBmpSpec bmpDesc;
    bmpDesc.nWidth = 16;
    bmpDesc.nHeight = 24;
    bmpDesc.nBitCount = 8;
    // Packed as 0xRRGGBB, so entry 40 is 0x28D707: red 40, green 215, blue 7.
    for (uint32_t k = 0; k < 256; ++k) bmpDesc.Palette.push_back(k << 16 | (255 - k) << 8 | 7);
    bmpDesc.Pixels.assign(16 * 24, 0);
    // Entry 40 lands in row 10, column 8, which is pixel 168.
    for (int k = 0; k < 256; ++k) bmpDesc.Pixels[(8 + k / 16) * 16 + k % 16] = k;
    const std::string file = dir.File("palette.bmp");
    // A failed write comes back as an empty name, so the caller has to check for that before
    // loading.
    return WriteBmp(file, bmpDesc) ? file : "";
}

TEST(Palette, LoadedFromABitmapInTheUnitsOfEachMode) {
    TempDir dir;
    const std::string file = WritePaletteBitmap(dir);
    ASSERT_FALSE(file.empty());
    struct Case {
        cGraphicsMode mode;
        PALETTEENTRY entry40, entry3;
    };
    // In 16-bit DirectDraw entry 40 is held as (5, 53, 0) and entry 3 as (0, 63, 0). In 8-bit mode
    // the two entries differ in their flags, which is why both are sampled.
    const Case cases[] = {
        {{1, 32, 1, "D3D32"}, {40, 215, 7, 255}, {3, 252, 7, 255}},
        {{0, 8, 0, "DD8"}, {40, 215, 7, PC_RESERVED}, {3, 252, 7, PC_EXPLICIT}},
        // 16-bit DirectDraw holds the surface format's channel values (R5G6B5).
        {{0, 16, 0, "DD16"}, {40 >> 3, 215 >> 2, 7 >> 3, 0}, {3 >> 3, 252 >> 2, 7 >> 3, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode.pszName);
        cDrawingSession session(c.mode);
        PALETTEENTRY palette[256] = {};
        ASSERT_TRUE(DDLoadPaletteFromFile(palette, file.c_str(), 0));
        for (auto [k, want] : {std::pair{40, c.entry40}, std::pair{3, c.entry3}}) {
            SCOPED_TRACE(k);
            EXPECT_EQ(palette[k].peRed, want.peRed);
            EXPECT_EQ(palette[k].peGreen, want.peGreen);
            EXPECT_EQ(palette[k].peBlue, want.peBlue);
            EXPECT_EQ(palette[k].peFlags, want.peFlags);
        }
        // In 8-bit mode the load must also reach the palette object, not just the caller's array.
        if (c.mode.nBpp == 8) {
            EXPECT_EQ(g_lpDDPalette->Entries()[40].peGreen, 215);
        }
        // A missing file has to be reported as a failure in each mode, with the session still
        // running.
        EXPECT_FALSE(DDLoadPaletteFromFile(palette, dir.File("absent.bmp").c_str(), 0));
    }
}

TEST(Palette, NumbersBecomeDeviceColoursAndNumbersPastThePaletteColourZero) {
    struct Case {
        cGraphicsMode mode;
        DWORD n;
        DWORD colour;
    };
    // Direct3D adds full alpha (0xFF) above the colour; the 16-bit case packs to 0x840F.
    const Case cases[] = {
        {{1, 32, 1, "D3D32"}, 0, 0},  // transparent, whatever entry 0 holds
        {{1, 32, 1, "D3D32"}, 255, 0xFF10200Fu},
        {{1, 16, 1, "D3D16"}, 256, 0},
        {{0, 32, 1, "DD32"}, 255, 0x10200Fu},
        {{0, 32, 1, "DD32"}, 256, 0},
        {{0, 16, 0, "DD16"}, 255, 0x10u << 11 | 0x20u << 5 | 0x0Fu},  // channel values as held
        {{0, 16, 0, "DD16"}, 4096, 0},
        {{0, 8, 0, "DD8"}, 255, 255},
        {{0, 8, 0, "DD8"}, 300, 300},  // the number itself: no entry is read
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode.pszName << " " << c.n);
        cDrawingSession session(c.mode);
        // Red 16 and blue 15 fit in 5 bits and green 32 in 6, so the same entry is also valid as
        // R5G6B5 channel values.
        g_Palette[255] = PALETTEENTRY{0x10, 0x20, 0x0F, 0};
        EXPECT_EQ(PalNumToRGB(c.n), c.colour);
        // Both conversions must agree on the entry set above; 4096 is left out because it indexes
        // past the palette.
        if (!c.mode.bD3D && c.mode.nBpp == 16 && c.n == 255) {
            EXPECT_EQ(DDPalToRGB16(&g_Palette[255]), c.colour);
        }
    }
}

}  // namespace
