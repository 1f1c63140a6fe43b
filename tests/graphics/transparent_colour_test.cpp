// tests/graphics/transparent_colour_test.cpp
#include <gtest/gtest.h>

#include "graphics/transparent_colour.h"
#include "tests/graphics/graphics_session.h"
#include "tests/platform/bmp_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// The bitmap's pixels are palette indices, so its top-left pixel holds entry 1, the magenta
// 0xFF00FF, and that is what SetTrans has to pick up. Each block runs its own session, which ends
// with the block before another graphics mode starts.
TEST(TransparentColour, TopLeftPixelOfABitmapBecomesTheTransparentColour) {
    TempDir dir;
    cBmpSpec bmpDesc;
    bmpDesc.nWidth = 2;
    bmpDesc.nHeight = 1;
    bmpDesc.nBitCount = 8;
    bmpDesc.Palette = {0x102030, 0xFF00FF, 0x00FF00};
    bmpDesc.Pixels = {1, 2};
    const std::string file = dir.File("system.bmp");
    ASSERT_TRUE(WriteBmp(file, bmpDesc));
    {
        cGraphicsSession session({1, 16, 1, "D3D16-window"});
        ASSERT_EQ(SetTrans(file.c_str()), 1);
        EXPECT_EQ(lpDTCon->rgbTransmit.rgbtRed, 31);
        EXPECT_EQ(lpDTCon->rgbTransmit.rgbtGreen, 0);
        EXPECT_EQ(lpDTCon->rgbTransmit.rgbtBlue, 31);
        // The full channels become 31 in five bits, and the packed value also carries the top bit:
        // 0x8000 | 31 << 10 | 0 << 5 | 31 = 0xFC1F.
        EXPECT_EQ(lpDTCon->wTransmitBack_16, 0xFC1F);
        EXPECT_EQ(lpDTCon->rgbTransmit_8.rgbtRed, 0x10);  // colour-table entry 0
        EXPECT_EQ(lpDTCon->rgbTransmit_8.rgbtBlue, 0x30);
        EXPECT_TRUE(g_SurfaceList.size() == 2u);  // the temporary surface is gone again
    }
    {
        cGraphicsSession session({1, 32, 1, "D3D32-window"});
        ASSERT_EQ(SetTrans(file.c_str()), 1);
        EXPECT_EQ(lpDTCon->dwTransmitBack_32, 0xFFFF00FFu);
        EXPECT_EQ(lpDTCon->dwTransmit_32, 0u);
    }
    {
        cGraphicsSession session({0, 32, 0, "DD32-full"});
        ASSERT_EQ(SetTrans(file.c_str()), 1);
        // The mask leaves the top byte of the key out of the comparison.
        EXPECT_EQ(g_dwColorKey & 0xFFFFFF, 0xFF00FFu);
        EXPECT_EQ(lpDDCon->byTransRed, 0xFF);
        EXPECT_EQ(SetTrans(dir.File("absent.bmp").c_str()), 0);
    }
}

TEST(TransparentColour, SetTransmitGivesTheKeyOfEachDepth) {
    struct Case {
        cGraphicsMode mode;
        DWORD key;
    };
    const Case cases[] = {
        {{0, 32, 0, "DD32"}, 0x00FF0080u},
        {{0, 16, 0, "DD16"}, 31u << 11 | 0 << 5 | 15u},  // 128 * 31 / 255 = 15
        {{0, 8, 0, "DD8"}, 0x5A5Au},                     // nothing changes at 8 bits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode.pszName);
        cGraphicsSession session(c.mode);
        // The preset differs from both computed keys, so the 8-bit case can show that
        // DDSetTransmit left the key alone. At 16 bits the key becomes 31 << 11 | 15 = 0xF80F.
        g_dwColorKey = 0x5A5A;
        DDSetTransmit(255, 0, 128);
        EXPECT_EQ(g_dwColorKey, c.key);
    }
}

}  // namespace
