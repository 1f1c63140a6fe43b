// tests/graphics/rotation_test.cpp
#include "graphics/rotation.h"

#include <gtest/gtest.h>

#include "tests/graphics/drawing_session.h"

namespace {

// 4 x 2: red blue black red / blue blue red black.
const std::vector<uint32_t> kSprite = {kRed, kBlue, kBlack, kRed, kBlue, kBlue, kRed, kBlack};

TEST(Rotation, AngleZeroDrawsTheSpriteWithItsCentreAtThePoint) {
    for (const cDrawPath& path : AllDrawPaths()) {
        SCOPED_TRACE(path.Name());
        cDrawingSession session(path.mode);
        cTestSurface sheet;
        ASSERT_TRUE(session.LoadSheet(&sheet, 4, 2, kSprite, TRUE, path.nMemoryType));
        EXPECT_EQ(DDBltRotate(&BackBuffer, 10, 10, 4, 2, 2, 1, 0, &sheet, 0, 0, 1), 1);
        EXPECT_EQ(session.Row(7, 9, 6), session.Colours({kWhite, kRed, kBlue, kBlack, kRed, kWhite}));
        EXPECT_EQ(session.Row(7, 10, 6), session.Colours({kWhite, kBlue, kBlue, kRed, kBlack, kWhite}));
        EXPECT_EQ(session.Row(7, 11, 6), session.Colours({kWhite, kWhite, kWhite, kWhite, kWhite, kWhite}));
    }
}

TEST(Rotation, QuarterTurnOfTheLoopLeavesNoHoles) {
    for (const cDrawPath& path : AllDrawPaths()) {
        if (!path.Loop()) continue;
        SCOPED_TRACE(path.Name());
        cDrawingSession session(path.mode);
        cTestSurface sheet;
        ASSERT_TRUE(session.LoadSheet(&sheet, 4, 2, kSprite, TRUE, path.nMemoryType));
        DDBltRotate(&BackBuffer, 10, 10, 4, 2, 2, 1, 90, &sheet, 0, 0, 1);
        // Clockwise: the top row runs down column x + 1 from y - 2, the bottom row
        // down column x.
        for (int u = 0; u < 4; ++u) {
            SCOPED_TRACE(u);
            EXPECT_EQ(session.Row(9, 8 + u, 4),
                      (std::vector<uint32_t>{kColours[kWhite], kColours[kSprite[4 + u]], kColours[kSprite[u]],
                                             kColours[kWhite]}));
        }
        EXPECT_EQ(session.Row(9, 12, 4), session.Colours({kWhite, kWhite, kWhite, kWhite}));
    }
}

TEST(Rotation, LoopTakesItsSineAndCosineInTruncatedTenBitFixedPoint) {
    for (const cDrawPath& path : AllDrawPaths()) {
        if (!path.Loop()) continue;
        SCOPED_TRACE(path.Name());
        cDrawingSession session(path.mode);
        cTestSurface sheet;
        // Row 3 holds blue at column 2 and red at column 3.
        std::vector<uint32_t> pixels(16, kBlack);
        pixels[14] = kBlue;
        pixels[15] = kRed;
        ASSERT_TRUE(session.LoadSheet(&sheet, 4, 4, pixels, TRUE, path.nMemoryType));
        DDBltRotate(&BackBuffer, 10, 10, 4, 4, 2, 2, 30, &sheet, 0, 0, 1);
        // Two rows below the pivot: sin(-30 degrees) x 1024 truncates to -511, so
        // (511 x 2) >> 10 keeps column 2 (-512 would reach column 3); cos gives 886,
        // (886 x 2) >> 10 = 1 row down.
        EXPECT_EQ(session.Row(10, 12, 1), session.Colours({kBlue}));
    }
}

TEST(Rotation, KeyModeOneLeavesTheTransparentPixelsOut) {
    for (const cDrawPath& path : AllDrawPaths()) {
        SCOPED_TRACE(path.Name());
        cDrawingSession session(path.mode);
        cTestSurface sheet;
        ASSERT_TRUE(session.LoadSheet(&sheet, 2, 1, {kKey, kRed}, TRUE, path.nMemoryType));
        DDBltRotate(&BackBuffer, 5, 5, 2, 1, 1, 0, 180, &sheet, 0, 0, 1);
        // Half a turn about (1, 0): the key is left out (the quad turns about the
        // pixel corner, so it may land one row higher).
        auto row = session.Row(3, 5, 4);
        const auto above = session.Row(3, 4, 4);
        row.insert(row.end(), above.begin(), above.end());
        // (A 16-bit Direct3D loop keyed on the opaque key value would draw it black.)
        EXPECT_EQ(std::count(row.begin(), row.end(), kColours[kRed]), 1);
        EXPECT_EQ(std::count(row.begin(), row.end(), kColours[kWhite]), 7);
    }
}

TEST(Rotation, DrawStateColoursTheQuadButNotTheLoop) {
    for (int memoryType : {DTMEMORYTYPE_VIDEO_RT, DTMEMORYTYPE_SYSTEM}) {
        SCOPED_TRACE(memoryType);
        cDrawingSession session({1, 32, 1, "D3D32-window"});
        cTestSurface sheet;
        ASSERT_TRUE(session.LoadSheet(&sheet, 4, 2, kSprite, TRUE, memoryType));
        DDSetDiffuse(0xFF000000u);
        DDBltRotate(&BackBuffer, 10, 10, 4, 2, 2, 1, 0, &sheet, 0, 0, 1);
        DDResetDiffuse();
        const uint32_t red = memoryType == DTMEMORYTYPE_SYSTEM ? kColours[kRed] : 0;
        EXPECT_EQ(session.Row(8, 9, 1), (std::vector<uint32_t>{red}));
    }
}

TEST(Rotation, MissingSurfacesDrawNothing) {
    for (const auto& mode : kAllModes) {
        SCOPED_TRACE(mode.pszName);
        cDrawingSession session(mode);
        DDSURFACEDATA empty{};
        EXPECT_EQ(DDBltRotate(&BackBuffer, 4, 4, 4, 4, 2, 2, 30, nullptr, 0, 0, 1), 1);
        DDBltRotate(&BackBuffer, 4, 4, 4, 4, 2, 2, 30, &empty, 0, 0, 1);
        EXPECT_EQ(session.Row(2, 4, 4), session.Colours({kWhite, kWhite, kWhite, kWhite}));
    }
}

}  // namespace
