// tests/graphics/fill_test.cpp
#include <gtest/gtest.h>

#include "graphics/blit.h"
#include "graphics/circle.h"
#include "graphics/fill.h"
#include "graphics/palette.h"
#include "tests/graphics/drawing_session.h"

namespace {

TEST(Fill, RectanglesAreCutToTheSurfaceAtEveryDepth) {
    for (const auto& mode : kAllModes) {
        SCOPED_TRACE(mode.pszName);
        cDrawingSession session(mode);
        const int w = cGraphicsSession::kWidth;
        // Columns -3 to 1 are asked for, so after the cut only 0 and 1 turn red and column 2 keeps
        // the session's white.
        DDFillRect(&BackBuffer, -3, 0, 5, 1, kRed);
        // Only the last column is left of the five; the one before it must stay white.
        DDFillRect(&BackBuffer, w - 1, 0, 5, 1, kBlue);
        EXPECT_EQ(session.Row(0, 0, 3), session.Colours({kRed, kRed, kWhite}));
        EXPECT_EQ(session.Row(w - 2, 0, 2), session.Colours({kWhite, kBlue}));
        // A palette number past the palette fills with the device colour 0: black in
        // DirectDraw, transparent black (nothing shows) in Direct3D. At 8 bits the number
        // is the pixel itself, of which the surface keeps the low byte: 258 is index 2.
        DDFillRect(&BackBuffer, 0, 1, 2, 1, 256 + kGreen);
        const uint32_t zero = mode.bD3D ? kColours[kWhite] : mode.nBpp == 8 ? kColours[kGreen] : 0x000000;
        EXPECT_EQ(session.Row(0, 1, 2), (std::vector<uint32_t>{zero, zero}));
    }
}

TEST(Fill, TransparentFillOfAKeyedRenderTargetClearsIt) {
    for (int bpp : {16, 32}) {
        SCOPED_TRACE(bpp);
        cDrawingSession session({1, bpp, 1, "D3D"});
        // A surface with a colour key, which under Direct3D is a render target whose raw pixel 0
        // is transparent.
        cTestSurface target;
        ASSERT_TRUE(DDCreateSurface(&target, 4, 1, TRUE));
        DDFillRect(&target, 0, 0, 4, 1, kRed);
        DDFillRectD3D(&target, 1, 0, 2, 1, lpDTCon->dwTransmit_32);
        EXPECT_NE(RawPixel(&target, 0, 0), 0u);
        EXPECT_EQ(RawPixel(&target, 1, 0), 0u);  // alpha 0: transparent
        // The keyed blit skips the two cleared pixels, so the white back buffer shows between the
        // red ends.
        DDBltFast(&BackBuffer, 0, 0, 4, 1, &target, 0, 0, 1);
        EXPECT_EQ(session.Row(0, 0, 4), session.Colours({kRed, kWhite, kWhite, kRed}));
    }
}

TEST(Fill, PixelFillsOfTexturesUseTheTextureLayout) {
    struct Case {
        int bpp;
        DWORD colour;
        uint32_t pixel;
    };
    // At 16 bits 0xFFFF0000 becomes the alpha bit 0x8000 plus red 31 << 10 = 0x7C00, together
    // 0xFC00. With alpha 0, red and blue give 0x7C00 + 0x1F = 0x7C1F. At 32 bits the colour is
    // stored as given.
    const Case cases[] = {
        {16, 0xFFFF0000u, 0xFC00},  // A1R5G5B5
        {16, 0x00FF00FFu, 0x7C1F},  // no alpha
        {32, 0x80102030u, 0x80102030u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pixel);
        cDrawingSession session({1, c.bpp, 1, "D3D"});
        cTestSurface sys;
        ASSERT_TRUE(DDCreateSurface(&sys, 4, 2, FALSE, TRUE, DTMEMORYTYPE_SYSTEM));
        // Columns -1 to 1 and rows -1 to 0 are asked for, which leaves (0, 0) and (1, 0). The
        // neighbours checked below must still hold the zero of a new surface.
        DDFillRectD3D(&sys, -1, -1, 3, 2, c.colour);
        EXPECT_EQ(RawPixel(&sys, 1, 0), c.pixel);
        EXPECT_EQ(RawPixel(&sys, 2, 0), 0u);
        EXPECT_EQ(RawPixel(&sys, 0, 1), 0u);
    }
}

TEST(Fill, MidpointCircleAndPixelsStayInsideTheSurface) {
    for (const auto& mode :
         {cGraphicsMode{1, 32, 1, "D3D32"}, cGraphicsMode{0, 16, 0, "DD16"}, cGraphicsMode{0, 8, 0, "DD8"}}) {
        SCOPED_TRACE(mode.pszName);
        cDrawingSession session(mode);
        DDCircle(&BackBuffer, 5, 5, 2, kRed);
        // Radius 2: the twelve points (0, ±2), (±2, 0), (±1, ±2), (±2, ±1) around the centre.
        std::vector<uint32_t> expected(5 * 5, kColours[kWhite]);
        // Positions in a 5 x 5 window whose corner is (3, 3) on the back buffer, so the centre (5,
        // 5) is (2, 2) here, and {2, 0} is the top point (5, 3).
        for (auto [x, y] : {std::pair{2, 0},
                            {2, 4},
                            {0, 2},
                            {4, 2},
                            {1, 0},
                            {3, 0},
                            {1, 4},
                            {3, 4},
                            {0, 1},
                            {4, 1},
                            {0, 3},
                            {4, 3}})
            expected[y * 5 + x] = kColours[kRed];
        std::vector<uint32_t> drawn;
        // The whole window is compared, so a missing point and a stray one both fail.
        for (int y = 3; y < 8; ++y)
            for (uint32_t p : session.Row(3, y, 5)) drawn.push_back(p);
        EXPECT_EQ(drawn, expected);
        // Round the corner: only the points inside are drawn, and nothing for r < 1.
        DDCircle(&BackBuffer, 0, 0, 3, kBlue);
        // Around the corner (0, 0) the points (0, 3) and (3, 0) lie on the surface, while their
        // mirror images at -3 are cut off.
        EXPECT_EQ(session.Row(0, 3, 1), session.Colours({kBlue}));
        EXPECT_EQ(session.Row(3, 0, 1), session.Colours({kBlue}));
        DDCircle(&BackBuffer, 20, 10, 0, kBlue);
        EXPECT_EQ(session.Row(20, 10, 1), session.Colours({kWhite}));
        DDPutPixel(&BackBuffer, -1, 0, kBlue);
        DDPutPixel(&BackBuffer, cGraphicsSession::kWidth, 0, kBlue);
        DDPutPixel(&BackBuffer, 10, 12, kGreen);
        EXPECT_EQ(session.Row(10, 12, 1), session.Colours({kGreen}));
    }
}

}  // namespace
