// tests/graphics/palette_effects_test.cpp
#include <gtest/gtest.h>

#include <array>

#include "graphics/palette_effects.h"
#include "tests/graphics/drawing_session.h"

namespace {

using cPalette = std::array<PALETTEENTRY, 256>;

cPalette Numbered() {
    cPalette p;
    for (int i = 0; i < 256; ++i) p[i] = PALETTEENTRY{BYTE(i), BYTE(255 - i), BYTE(i / 2), 0};
    return p;
}

BYTE* Bytes(cPalette& p) {
    return reinterpret_cast<BYTE*>(p.data());
}

TEST(PaletteEffects, BlendMixesTheRangeTowardTheColour) {
    cPalette src = Numbered(), dst{};
    DDBlendPalette(Bytes(dst), 10, 12, 128, 0, 0, 0, Bytes(src));
    for (int k = 10; k <= 12; ++k) {
        EXPECT_EQ(dst[k].peRed, (k * 128) >> 8);
        EXPECT_EQ(dst[k].peGreen, ((255 - k) * 128) >> 8);
        EXPECT_EQ(dst[k].peFlags, 1);
    }
    EXPECT_EQ(dst[9].peGreen, 0);  // outside the range: untouched
    DDBlendPalette(Bytes(dst), 0, 0, 0, 7, 8, 9, Bytes(src));
    EXPECT_EQ(dst[0].peRed, 7);
    EXPECT_EQ(dst[0].peBlue, 9);
    DDBlendPalette(Bytes(dst), 255, 255, 256, 7, 8, 9, Bytes(src));
    EXPECT_EQ(dst[255].peRed, 255);
    // A range past the palette is cut to it.
    DDBlendPalette(Bytes(dst), 250, 400, 256, 0, 0, 0, Bytes(src));
    EXPECT_EQ(dst[250].peRed, 250);
}

TEST(PaletteEffects, RotationMovesTheRangeAndWrapsRound) {
    cDrawingSession session({0, 32, 1, "DD32-window"});
    struct Case {
        int first, last, n, direction;
        std::array<int, 4> reds;  // entries 208..211 afterwards
    };
    const Case cases[] = {
        {208, 211, 1, 1, {209, 210, 211, 208}},  // toward lower indices
        {208, 211, 1, 0, {211, 208, 209, 210}},  // toward higher indices
        {208, 211, 4, 0, {208, 209, 210, 211}},  // a whole turn
        {208, 211, 5, 0, {208, 209, 210, 211}},  // past the range: only the copy
        {208, 300, 1, 0, {208, 209, 210, 211}},  // past the palette: only the copy
        {208, 211, 1, 2, {208, 209, 210, 211}},  // unknown direction: only the copy
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " " << c.direction << " " << c.last);
        cPalette p = Numbered();
        DDRotatePalette(Bytes(p), c.first, c.last, c.n, c.direction, Bytes(p));
        for (int i = 0; i < 4; ++i) EXPECT_EQ(p[208 + i].peRed, c.reds[i]);
        EXPECT_EQ(p[207].peRed, 207);
        EXPECT_EQ(p[212].peRed, 212);
    }
    cPalette src = Numbered(), dst{};
    DDRotatePalette(Bytes(dst), 0, 255, 1, 0, Bytes(src));
    EXPECT_EQ(dst[0].peRed, 255);
    EXPECT_EQ(dst[1].peGreen, 255);
}

// A picture whose rows 8 to 23 hold entry k at column k mod 16; entry 0 transparent.
std::vector<uint32_t> PalettePicture() {
    std::vector<uint32_t> pixels(16 * 24, 0x000000);
    for (int k = 0; k < 256; ++k)
        pixels[(8 + k / 16) * 16 + k % 16] = k == 0 ? 0xFF00FF : 0x080000u * (k % 32) + k;
    return pixels;
}

TEST(PaletteEffects, PaletteIsReadBackFromThePicture) {
    struct Case {
        cGraphicsMode mode;
        int red, blue;  // of entry 33 (red byte 8, blue byte 33)
        bool zeroKept;  // Direct3D leaves transparent entries as they were
    };
    const Case cases[] = {
        {{1, 32, 1, "D3D32"}, 8, 33, true},
        {{1, 16, 1, "D3D16"}, (8 >> 3) * 255 / 31, (33 >> 3) * 255 / 31, true},  // texels keep 5 bits
        {{0, 32, 1, "DD32"}, 8, 33, false},
        {{0, 16, 1, "DD16"}, 8 * 31 / 255, 33 * 31 / 255, false},
    };
    TempDir dir;
    const std::string file = dir.File("palette.bmp");
    ASSERT_TRUE(WriteBmp(file, Bmp24(16, 24, PalettePicture())));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode.pszName);
        cDrawingSession session(c.mode);
        if (c.mode.bD3D) lpDTCon->rgbTransmit_8 = RGBTRIPLE{255, 0, 255};
        cTestSurface picture;
        ASSERT_EQ(DDCreateSurfaceFromFile(&picture, file.c_str(), TRUE, g_nBpp, TRUE, DTMEMORYTYPE_SYSTEM,
                                          FALSE, nullptr, 0, 0, FALSE),
                  0);
        cPalette p;
        p.fill(PALETTEENTRY{1, 2, 3, 4});
        EXPECT_EQ(DDSetPalette_UnPal(Bytes(p), &picture), 1);
        EXPECT_EQ(p[33].peRed, c.red);
        EXPECT_EQ(p[33].peBlue, c.blue);
        EXPECT_EQ(p[0].peRed == 1, c.zeroKept);
    }
    // A picture too small for the block leaves the missing entries alone.
    cDrawingSession session({0, 32, 1, "DD32-window"});
    cTestSurface small;
    ASSERT_TRUE(DDCreateSurface(&small, 4, 10, FALSE, TRUE));
    cPalette p;
    p.fill(PALETTEENTRY{1, 2, 3, 4});
    EXPECT_EQ(DDSetPalette_UnPal(Bytes(p), &small), 1);
    EXPECT_EQ(p[4].peRed, 1);    // column 4: outside
    EXPECT_EQ(p[33].peRed, 1);   // row 10: outside
    EXPECT_EQ(p[3].peRed, 255);  // read: a new surface holds palette colour 0, magenta here
}

}  // namespace
