// tests/graphics/blur_mosaic_test.cpp
#include "graphics/blur_mosaic.h"

#include <gtest/gtest.h>

#include "tests/graphics/effect_surfaces.h"

namespace {

constexpr int kUntouched = 3;  // what the destination holds before a draw

struct cEffectSurfaces {
    cTestSurface src, dst;
};

// Source w x h of the greys, destination of the same size filled with kUntouched.
bool Make(cEffectSurfaces& s, int w, int h, const std::vector<int>& greys) {
    return MakeGreySurface(&s.src, w, h, greys) &&
           MakeGreySurface(&s.dst, w, h, std::vector<int>(static_cast<size_t>(w) * h, kUntouched));
}

TEST(Blur, EachPixelTakesTheMeanOfItsBoxCutToTheSprite) {
    for (const auto& mode : kAllModes) {
        SCOPED_TRACE(mode.pszName);
        cDrawingSession session(mode);
        cEffectSurfaces s;
        ASSERT_TRUE(Make(s, 3, 2, {10, 20, 30, 30, 30, 30}));
        EXPECT_EQ(DDBlur(&s.dst, 0, 0, 3, 2, 1, 1, &s.src, 0, 0, 1), 1);
        if (mode.nBpp == 8) {
            // 8-bit mode draws nothing.
            EXPECT_EQ(RedRow(&s.dst, 0, 3), (std::vector<int>{3, 3, 3}));
            continue;
        }
        // Radius 1: the pixel, its left and upper neighbours and the upper-left one.
        EXPECT_EQ(RedRow(&s.dst, 0, 3), (std::vector<int>{10, 15, 25}));
        EXPECT_EQ(RedRow(&s.dst, 1, 3), (std::vector<int>{20, 22, 27}));
        // Radius 2 on one row: columns -2..1 of each pixel, cut to the sprite.
        EXPECT_EQ(DDBlur(&s.dst, 0, 0, 3, 1, 2, 1, &s.src, 0, 0, 1), 1);
        EXPECT_EQ(RedRow(&s.dst, 0, 3), (std::vector<int>{15, 20, 20}));
    }
}

TEST(Blur, TransparentPixelsStayAndCountForNothing) {
    for (const auto& mode : kAllModes) {
        if (mode.nBpp == 8) continue;
        SCOPED_TRACE(mode.pszName);
        cDrawingSession session(mode);
        cEffectSurfaces s;
        ASSERT_TRUE(Make(s, 3, 1, {10, -1, 30}));
        DDBlur(&s.dst, 0, 0, 3, 1, 1, 1, &s.src, 0, 0, 1);
        EXPECT_EQ(RedRow(&s.dst, 0, 3), (std::vector<int>{10, kUntouched, 30}));
    }
}

TEST(Blur, PixelsOutsideTheSourceCountForNothing) {
    for (const auto& mode : kAllModes) {
        if (mode.nBpp == 8) continue;
        SCOPED_TRACE(mode.pszName);
        cDrawingSession session(mode);
        cEffectSurfaces s;
        ASSERT_TRUE(Make(s, 3, 1, {10, 20, 30}));
        // The sprite starts one column left of the source and one row above it.
        DDBlur(&s.dst, 0, 0, 3, 2, 1, 1, &s.src, -1, -1, 0);
        EXPECT_EQ(RedRow(&s.dst, 0, 3), (std::vector<int>{kUntouched, kUntouched, kUntouched}));
        DDBlur(&s.dst, 0, 0, 3, 1, 1, 1, &s.src, -1, 0, 0);
        EXPECT_EQ(RedRow(&s.dst, 0, 3), (std::vector<int>{kUntouched, 10, 15}));
        // One surface as both source and destination is refused.
        EXPECT_EQ(DDBlur(&s.src, 0, 0, 3, 1, 1, 1, &s.src, 0, 0, 0), 0);
        EXPECT_EQ(RedRow(&s.src, 0, 3), (std::vector<int>{10, 20, 30}));
        EXPECT_EQ(DDMosaic(&s.src, 0, 0, 3, 1, 2, &s.src, 0, 0, 0), 0);
    }
}

TEST(Blur, FullScreen16BitBackBufferGetsSixBitGreen) {
    cDrawingSession session({1, 16, 0, "D3D16-full"});
    cTestSurface src;
    ASSERT_TRUE(MakeGreySurface(&src, 2, 1, {10, 20}));
    DDBlur(&BackBuffer, 0, 0, 2, 1, 1, 1, &src, 0, 0, 1);
    EXPECT_EQ(Channels(RawPixel(&BackBuffer, 1, 0), 0), (std::array<int, 3>{15, 30, 15}));
}

TEST(Blur, LargeBoxesKeepTheirSumsWhole) {
    // 48 x 48 pixels of 31: a box sum of 71,424 would wrap in 16 bits.
    cDrawingSession session({1, 16, 1, "D3D16-window"});
    cEffectSurfaces s;
    ASSERT_TRUE(Make(s, 48, 48, std::vector<int>(48 * 48, 31)));
    DDBlur(&s.dst, 0, 0, 48, 48, 24, 24, &s.src, 0, 0, 1);
    EXPECT_EQ(RedRow(&s.dst, 47, 48), std::vector<int>(48, 31));
}

TEST(Mosaic, OneBigCellTakesTheTopLeftPixelOrTheMean) {
    for (const auto& mode : kAllModes) {
        SCOPED_TRACE(mode.pszName);
        cDrawingSession session(mode);
        cEffectSurfaces s;
        ASSERT_TRUE(Make(s, 3, 1, {10, 20, 30}));
        EXPECT_EQ(DDMosaic(&s.dst, 0, 0, 3, 1, 8, &s.src, 0, 0, 1), 1);
        // 16-bit DirectDraw averages through 0..255: 492 / 3 = 164, 164 x 31 / 255 = 19.
        const int colour = mode.bD3D || mode.nBpp == 8 ? 10 : mode.nBpp == 16 ? 19 : 20;
        EXPECT_EQ(RedRow(&s.dst, 0, 3), (std::vector<int>{colour, colour, colour}));
    }
}

TEST(Mosaic, CellsAreCutAtTheSpriteAndSkippedWhenNothingCounts) {
    for (const auto& mode : kAllModes) {
        SCOPED_TRACE(mode.pszName);
        cDrawingSession session(mode);
        cEffectSurfaces s;
        // Cells of 2 over a 5-wide row: {-1, 20} {30, -1} {25}.
        ASSERT_TRUE(Make(s, 5, 1, {-1, 20, 30, -1, 25}));
        DDMosaic(&s.dst, 0, 0, 5, 1, 2, &s.src, 0, 0, 1);
        const bool mean = !mode.bD3D && mode.nBpp != 8;
        // The top-left pixel rules: a transparent one skips its cell; the mean leaves
        // transparent pixels out (16 bits: 20 -> 164 -> 19, 30 -> 246 -> 29, 25 -> 205 -> 24).
        const int a = mean ? (mode.nBpp == 16 ? 19 : 20) : kUntouched;
        const int b = mean && mode.nBpp == 16 ? 29 : 30;
        const int c = mean && mode.nBpp == 16 ? 24 : 25;
        EXPECT_EQ(RedRow(&s.dst, 0, 5), (std::vector<int>{a, a, b, b, c}));
    }
}

}  // namespace
