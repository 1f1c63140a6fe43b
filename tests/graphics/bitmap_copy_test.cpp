// tests/graphics/bitmap_copy_test.cpp
#include <gtest/gtest.h>

#include "graphics/blit.h"
#include "tests/graphics/drawing_session.h"

namespace {

TEST(BitmapCopy, SixteenBitCopyKeepsOpaquePixelsOpaque) {
    cDrawingSession session({0, 16, 0, "DD16-full"});
    g_dwColorKey = 0;  // black is the key, and the key colour of the copy
    const std::string file = session.File("true.bmp");
    // Black, a blue too dark for five bits (it would become the key), red; then
    // magenta, which converts exactly.
    ASSERT_TRUE(WriteBmp(file, Bmp24(4, 1, {0x000000, 0x000005, 0xFF0000, 0xFF00FF})));
    cTestSurface sd;
    ASSERT_EQ(DDCreateSurfaceFromFile(&sd, file.c_str(), TRUE, 16, TRUE, 0, FALSE, nullptr, 0, 0, FALSE), 0);
    EXPECT_EQ(RawPixel(&sd, 0, 0), 0u);
    EXPECT_EQ(RawPixel(&sd, 1, 0), 1u);  // one step away from the key
    EXPECT_EQ(RawPixel(&sd, 2, 0), 0xF800u);
    EXPECT_EQ(RawPixel(&sd, 3, 0), 0xF81Fu);
    // With magenta as the key, magenta pixels move down a step (blue is at its maximum).
    g_dwColorKey = 0xF81F;
    lpDDCon->byKeyRed = 1;  // a key colour no pixel has
    cTestSurface again;
    ASSERT_EQ(DDCreateSurfaceFromFile(&again, file.c_str(), TRUE, 16, TRUE, 0, FALSE, nullptr, 0, 0, FALSE),
              0);
    EXPECT_EQ(RawPixel(&again, 3, 0), 0xF81Eu);
    EXPECT_EQ(RawPixel(&again, 0, 0), 0u);
}

TEST(BitmapCopy, MirroringFlipsEachTileInPlace) {
    struct Case {
        cGraphicsMode mode;
        int nBitCount;
    };
    const Case cases[] = {
        {{0, 8, 0, "DD8"}, 8},     // palette indices
        {{0, 16, 0, "DD16"}, 24},  // converted pixel by pixel
        {{0, 32, 1, "DD32"}, 8},   // drawn through the device context, a tile at a time
        {{0, 16, 1, "DD16"}, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode.pszName << " " << c.nBitCount);
        cDrawingSession session(c.mode);
        cBmpSpec bmpDesc;
        bmpDesc.nWidth = 4;
        bmpDesc.nHeight = 2;
        bmpDesc.nBitCount = c.nBitCount;
        if (c.nBitCount == 8) {
            bmpDesc.Palette.assign(std::begin(kColours), std::end(kColours));
            bmpDesc.Pixels = {kRed, kGreen, kBlue, kWhite, kBlue, kBlue, kWhite, kWhite};
        } else {
            bmpDesc.Pixels = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x0000FF, 0x0000FF, 0xFFFFFF, 0xFFFFFF};
        }
        const std::string file = session.File("tiles.bmp");
        ASSERT_TRUE(WriteBmp(file, bmpDesc));
        cTestSurface sd;
        ASSERT_EQ(
            DDCreateSurfaceFromFile(&sd, file.c_str(), FALSE, g_nBpp, TRUE, 0, FALSE, nullptr, 2, 1, FALSE),
            0);
        EXPECT_EQ(sd.sd.nMirrorWidth, 2);
        DDBltFast(&BackBuffer, 0, 0, 4, 2, &sd, 0, 0, 0);
        EXPECT_EQ(session.Row(0, 0, 4), session.Colours({kGreen, kRed, kWhite, kBlue}));
        EXPECT_EQ(session.Row(0, 1, 4), session.Colours({kBlue, kBlue, kWhite, kWhite}));
    }
}

TEST(BitmapCopy, IndexedCopyOfAnotherSizeCopiesNothingAndSucceeds) {
    cDrawingSession session({0, 8, 0, "DD8"});
    cBmpSpec bmpDesc;
    bmpDesc.nWidth = 2;
    bmpDesc.nHeight = 1;
    bmpDesc.nBitCount = 8;
    bmpDesc.Palette.assign(std::begin(kColours), std::end(kColours));
    bmpDesc.Pixels = {kRed, kRed};
    const std::string file = session.File("small.bmp");
    ASSERT_TRUE(WriteBmp(file, bmpDesc));
    cTestSurface sd;
    ASSERT_TRUE(DDCreateSurface(&sd, 4, 1, FALSE, TRUE));
    DDFillRect(&sd, 0, 0, 4, 1, kBlue);
    EXPECT_TRUE(CopyBitmap(&sd, file.c_str(), 8, nullptr, 0, 0));
    EXPECT_EQ(RawPixel(&sd, 0, 0), static_cast<uint32_t>(kBlue));
    // A larger bitmap leaves the drawable size within the surface.
    bmpDesc.nWidth = 8;
    bmpDesc.Pixels.assign(8, kRed);
    ASSERT_TRUE(WriteBmp(file, bmpDesc));
    EXPECT_TRUE(CopyBitmap(&sd, file.c_str(), 8, nullptr, 0, 0));
    EXPECT_EQ(sd.sd.nWidth, 4);
    EXPECT_FALSE(CopyBitmap(&sd, session.File("absent.bmp").c_str(), 8, nullptr, 0, 0));
    EXPECT_TRUE(CopyBitmap(&sd, "", 8, nullptr, 0, 0));
}

}  // namespace
