// tests/graphics/fade_test.cpp
#include <gtest/gtest.h>

#include "graphics/fade.h"
#include "tests/graphics/drawing_session.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace fade_test {

namespace {

BYTE* ScreenPalette() {
    return reinterpret_cast<BYTE*>(g_ScreenPalette);
}
const BYTE* ProjectPalette() {
    return reinterpret_cast<const BYTE*>(g_Palette);
}

// The visible share of a white picture, trunc(sin(angle) * 255), for 90, 80, ... 0.
const int kShares[10] = {255, 251, 239, 220, 195, 163, 127, 87, 44, 0};

uint32_t Grey(int v) {
    return static_cast<uint32_t>(v) * 0x010101u;
}

TEST(Fade, Direct3DFadeOutDarkensTheLivePictureStepByStep) {
    cDrawingSession session({1, 32, 1, "D3D32-window"});
    for (int round = 0; round < 2; ++round) {  // the next fade starts from the full picture again
        for (int i = 0; i < 10; ++i) {
            SCOPED_TRACE(i);
            DDFillRect(&BackBuffer, 0, 0, 4, 1, kWhite);  // the scene draws every frame
            const BOOL done = DDFadeOut(ScreenPalette(), 0, 255, 0, 0, 0, 10.0, ProjectPalette(), 0);
            EXPECT_EQ(done, i == 9);
            EXPECT_EQ(session.Row(0, 0, 1)[0], Grey(kShares[i]));
        }
        EXPECT_EQ(g_dFadeOutAngleD3D, 90.0);
    }
}

TEST(Fade, Direct3DFadeInBringsThePictureBack) {
    cDrawingSession session({1, 16, 0, "D3D16-full"});
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        DDFillRect(&BackBuffer, 0, 0, 4, 1, kWhite);
        const BOOL done = DDFadeIn(ScreenPalette(), 0, 255, 0, 0, 0, 10.0, ProjectPalette(), 0);
        EXPECT_EQ(done, i == 9);
        const uint32_t pixel = session.Row(0, 0, 1)[0];
        // The 16-bit back buffer keeps the top five (green six) bits of the share.
        EXPECT_EQ((pixel >> 16) >> 3, static_cast<uint32_t>(kShares[9 - i]) >> 3);
    }
    EXPECT_EQ(g_dFadeInAngleD3D, 0.0);
}

TEST(Fade, ResetDrawsTheEndAtOnce) {
    for (const auto& mode : kAllModes) {
        SCOPED_TRACE(mode.pszName);
        cDrawingSession session(mode);
        EXPECT_EQ(DDFadeOut(ScreenPalette(), 0, 255, 0, 0, 0, 10.0, ProjectPalette(), 0), 0);  // part-way
        DDFillRect(&BackBuffer, 0, 0, 4, 1, kWhite);
        EXPECT_EQ(DDFadeOut(ScreenPalette(), 0, 255, 0, 0, 0, 10.0, ProjectPalette(), 1), 1);
        EXPECT_EQ(session.Row(0, 0, 1)[0], 0u);
        DDFillRect(&BackBuffer, 0, 0, 4, 1, kWhite);
        EXPECT_EQ(DDFadeIn(ScreenPalette(), 0, 255, 0, 0, 0, 10.0, ProjectPalette(), 1), 1);
        EXPECT_EQ(session.Row(0, 0, 1)[0], 0xFFFFFFu);
        EXPECT_EQ(g_dFadeOutAngleD3D + g_dFadeOutAngleDD, 180.0);
        EXPECT_EQ(g_dFadeInAngleD3D + g_dFadeInAngleDD, 0.0);
    }
}

TEST(Fade, DirectDrawMixesThePictureFrozenAtTheStartTowardTheColour) {
    struct Case {
        cGraphicsMode mode;
        uint32_t second;  // the picture after the second step (angle 80, share 252)
    };
    const Case cases[] = {
        {{0, 32, 1, "DD32"}, 0xFBFBFF},
        // Per channel: (255 * 252 >> 8) * maximum / 255 = 30 of 31, 62 of 63, shown widened.
        {{0, 16, 0, "DD16"}, 0xF7FBFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode.pszName);
        cDrawingSession session(c.mode);
        for (int i = 0; i < 10; ++i) {
            SCOPED_TRACE(i);
            const BOOL done = DDFadeOut(ScreenPalette(), 0, 255, 0, 0, 255, 10.0, ProjectPalette(), 0);
            EXPECT_EQ(done, i == 9);
            if (i == 0) {
                EXPECT_EQ(session.Row(0, 0, 1)[0], 0xFFFFFFu);
            } else if (i == 1) {
                EXPECT_EQ(session.Row(0, 0, 1)[0], c.second);
            }
            // Whatever the scene draws now, the fade shows the frozen picture.
            DDFillRect(&BackBuffer, 0, 0, 4, 1, kRed);
        }
        EXPECT_EQ(session.Row(1, 1, 1)[0], 0x0000FFu);
    }
}

// White mixed half-way toward blue where the smaller picture covers the larger one;
// the rest keeps its red. Direct3D mixes nothing.
TEST(Fade, PictureMixCoversOnlyWhatBothPicturesHold) {
    struct Case {
        cGraphicsMode mode;
        uint32_t red, mixed;  // raw pixels
    };
    const Case cases[] = {
        {{0, 32, 1, "DD32"}, 0xFF0000, 0x7F7FFF},
        // (128 * 255 >> 8) * 31 / 255 = 15 red, 127 * 63 / 255 = 31 green, blue 31.
        {{0, 16, 1, "DD16"}, 0xF800, 15u << 11 | 31u << 5 | 31u},
        {{1, 32, 1, "D3D32"}, 0xFFFF0000u, 0xFFFF0000u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode.pszName);
        cDrawingSession session(c.mode);
        cTestSurface dst, src;
        ASSERT_TRUE(DDCreateSurface(&dst, 4, 2, FALSE, TRUE, DTMEMORYTYPE_SYSTEM));
        ASSERT_TRUE(DDCreateSurface(&src, 2, 1, FALSE, TRUE, DTMEMORYTYPE_SYSTEM));
        DDFillRect(&dst, 0, 0, 4, 2, kRed);
        DDFillRect(&src, 0, 0, 2, 1, kWhite);
        EXPECT_EQ(DDFade_UnPal(&dst, 128, 0, 0, 255, &src), 1);
        EXPECT_EQ(RawPixel(&dst, 1, 0), c.mixed);
        EXPECT_EQ(RawPixel(&dst, 2, 0), c.red);
        EXPECT_EQ(RawPixel(&dst, 0, 1), c.red);
    }
}

TEST(Fade, IndexedDirectDrawMixesThePalette) {
    cDrawingSession session({0, 8, 0, "DD8-full"});
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(DDFadeOut(ScreenPalette(), 0, 255, 0, 0, 0, 10.0, ProjectPalette(), 0), i == 9);
        if (i == 1) {
            EXPECT_EQ(g_ScreenPalette[kWhite].peRed, 251);
            EXPECT_EQ(g_lpDDPalette->Entries()[kWhite].peGreen, 251);
            EXPECT_EQ(g_ScreenPalette[kWhite].peFlags, 1);
        }
    }
    EXPECT_EQ(g_lpDDPalette->Entries()[kWhite].peRed, 0);
    EXPECT_EQ(g_Palette[kWhite].peRed, 255);  // the project's palette is only read
    for (int i = 0; i < 10; ++i) DDFadeIn(ScreenPalette(), 0, 255, 0, 0, 0, 10.0, ProjectPalette(), 0);
    EXPECT_EQ(g_lpDDPalette->Entries()[kWhite].peRed, 255);
}

}  // namespace

}  // namespace fade_test
