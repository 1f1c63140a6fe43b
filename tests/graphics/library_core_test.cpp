// tests/graphics/library_core_test.cpp
#include <gtest/gtest.h>

#include <filesystem>

#include "graphics/fill.h"
#include "graphics/scene.h"
#include "platform/bitmap_file.h"
#include "platform/message_box.h"
#include "tests/graphics/graphics_session.h"
#include "tests/support/temp_dir.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace library_core_test {

namespace {

// DDEnd is called by hand inside the scope so that what it leaves behind can be checked. The
// session's destructor calls DDEnd again and its Reset clears g_SurfaceList itself, which would
// hide a surface left in the list. DDEnd must therefore bear being called when nothing is started.
TEST(LibraryStart, EveryModeStartsOneBackEndAndEndsWithNone) {
    for (const auto& mode : kAllModes) {
        SCOPED_TRACE(mode.pszName);
        {
            cGraphicsSession session(mode);
            ASSERT_TRUE(session.Started());
            // One control record exists per back end, so exactly one of the two pointers may be
            // set after a start.
            EXPECT_EQ(lpDTCon != nullptr, mode.bD3D != 0);
            EXPECT_EQ(lpDDCon != nullptr, mode.bD3D == 0);
            EXPECT_EQ(g_bDDActive, 1);
            EXPECT_TRUE(DDSurfaceUsable(&BackBuffer));
            EXPECT_EQ(BackBuffer.nWidth, cGraphicsSession::kWidth);
            EXPECT_EQ(BackBuffer.nHeight, cGraphicsSession::kHeight);
            EXPECT_EQ(DisplayCursorVisible(), mode.nWindowMode != 0);
            if (mode.bD3D) {
                EXPECT_TRUE(DDSurfaceUsable(&VirBackBuffer));
                EXPECT_TRUE(DDSurfaceUsable(&WorkSD));
                EXPECT_EQ(g_SurfaceList.size(), 2u);  // VirBackBuffer and WorkSD
            } else {
                EXPECT_TRUE(DDSurfaceUsable(&PrimarySD));
                EXPECT_TRUE(DDSurfaceUsable(&DDWorkSD));
                EXPECT_EQ(DDWorkSD.bSystemMemory, 1);
            }
            DDEnd();
            EXPECT_EQ(lpDTCon, nullptr);
            EXPECT_EQ(lpDDCon, nullptr);
            EXPECT_TRUE(g_SurfaceList.empty());
        }
    }
}

// Set 0 of g_PixelFormat describes the back buffer and set 1 the surfaces. In each set the first
// four values are shifts and the last four the channel maxima. Full-screen 16-bit is the one case
// where both are written and differ: the back buffer is 5-6-5 without alpha (green shift 5,
// maximum 63), the surfaces 5-5-5 with one alpha bit at shift 15.
TEST(LibraryStart, Direct3DPixelFormatSetsFollowDepthAndWindow) {
    struct Case {
        int bpp, window;
        int back[8], surface[8];
    };
    // No shift or maximum can be -7, so a value still at -7 after the start shows that DDInit did
    // not write it. The 32-bit case expects this for the whole back buffer set.
    const int untouched[8] = {-7, -7, -7, -7, -7, -7, -7, -7};
    const Case cases[] = {
        {16, 1, {10, 5, 0, 15, 31, 31, 31, 1}, {10, 5, 0, 15, 31, 31, 31, 1}},
        {16, 0, {11, 5, 0, 16, 31, 63, 31, 0}, {10, 5, 0, 15, 31, 31, 31, 1}},
        {32, 1, {-7, -7, -7, -7, -7, -7, -7, -7}, {16, 8, 0, 24, 255, 255, 255, 255}},
    };
    for (const auto& c : cases) {
        // Gives one readable number per case: 16 bits in a window shows as 161, full screen as
        // 160.
        SCOPED_TRACE(c.bpp * 10 + c.window);
        // This session only puts the globals and the display in their start state. The start under
        // test is made by hand below, because the constructor leaves no moment between its Reset
        // and its DDInit to fill in the marker values.
        cGraphicsSession session({0, 16, 1, "reset"});
        DDEnd();
        for (auto& set : g_PixelFormat) std::copy(untouched, untouched + 8, set);
        ASSERT_TRUE(DDInit(1, nullptr, 32, 24, c.bpp, 1, c.window, 1, 60, 1, nullptr, nullptr, 0, 0));
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(g_PixelFormat[0][i], c.back[i]) << i;
            EXPECT_EQ(g_PixelFormat[1][i], c.surface[i]) << i;
        }
    }
}

TEST(LibraryStart, DirectDrawMasksComeFromThePrimary) {
    cGraphicsSession session({0, 16, 0, "DD16-full"});
    const int expected[7] = {11, 5, 0, 0, 31, 63, 31};
    // Places 3 and 7, the alpha shift and maximum, are left out; their values in the expected
    // array are fillers and are not checked.
    for (int i : {0, 1, 2, 4, 5, 6}) EXPECT_EQ(g_PixelFormat[1][i], expected[i]) << i;
}

// In 8-bit full screen the entries are reserved for the program. In a window the first ten and
// last ten are explicit, holding their own index in peRed, and those between are reserved. The
// cases sit on both sides of each border: 9 and 10, 245 and 246.
TEST(LibraryStart, DirectDrawPaletteStartsWithTheEntriesOfItsMode) {
    struct Case {
        cGraphicsMode mode;
        int index;
        PALETTEENTRY entry;
    };
    const Case cases[] = {
        {{0, 8, 0, "DD8-full"}, 0, {0, 0, 255, PC_RESERVED}},
        {{0, 8, 0, "DD8-full"}, 9, {9, 9, 0, PC_RESERVED}},
        {{0, 8, 0, "DD8-full"}, 250, {250, 250, 0, PC_RESERVED}},
        {{0, 32, 1, "DD32-window"}, 0, {0, 0, 0, PC_EXPLICIT}},
        {{0, 32, 1, "DD32-window"}, 9, {9, 0, 0, PC_EXPLICIT}},
        {{0, 32, 1, "DD32-window"}, 10, {10, 10, 0, PC_RESERVED}},
        {{0, 32, 1, "DD32-window"}, 245, {245, 245, 0, PC_RESERVED}},
        {{0, 32, 1, "DD32-window"}, 246, {246, 0, 0, PC_EXPLICIT}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode.pszName << " entry " << c.index);
        cGraphicsSession session(c.mode);
        ASSERT_NE(g_lpDDPalette, nullptr);
        PALETTEENTRY e{};
        g_lpDDPalette->GetEntries(0, c.index, 1, &e);
        EXPECT_EQ(e.peRed, c.entry.peRed);
        EXPECT_EQ(e.peGreen, c.entry.peGreen);
        EXPECT_EQ(e.peBlue, c.entry.peBlue);
        EXPECT_EQ(e.peFlags, c.entry.peFlags);
    }
}

// DDInit does not fall back by itself: it returns false, and the caller ends the library and
// starts it again with the first argument 0. The DDEnd between the two must clear what the failed
// Direct3D start left.
TEST(LibraryStart, FailedDirect3DIsRetriedWithDirectDraw) {
    cGraphicsSession session({0, 32, 1, "reset"});
    DDEnd();
    cQuadDeviceCaps caps;
    caps.bAvailable = false;
    // Set after the session is made, since its Reset puts the default capabilities back. The
    // destructor's Reset undoes this for the next test.
    SetQuadDeviceCaps(caps);
    EXPECT_FALSE(DDInit(1, nullptr, 32, 24, 32, 1, 1, 1, 60, 1, nullptr, nullptr, 0, 0));
    DDEnd();
    EXPECT_EQ(lpDTCon, nullptr);
    ASSERT_TRUE(DDInit(0, nullptr, 32, 24, 32, 0, 1, 1, 60, 0, nullptr, nullptr, 0, 0));
    EXPECT_EQ(lpDTCon, nullptr);
    EXPECT_NE(lpDDCon, nullptr);
    EXPECT_TRUE(DDSurfaceUsable(&BackBuffer));
}

// The destructor still runs DDEnd after the refused start, so ending a library that never came up
// must work too.
TEST(LibraryStart, Direct3DRefusesDepthsOtherThan16And32) {
    for (int bpp : {8, 24}) {
        cGraphicsSession session({1, bpp, 0, "odd depth"});
        EXPECT_FALSE(session.Started()) << bpp;
    }
}

TEST(LibraryStart, RepeatedDirectDrawStartKeepsItsControlRecord) {
    cGraphicsSession session({0, 32, 0, "DD32-full"});
    ASSERT_TRUE(session.Started());
    // Started again with no DDEnd in between, unlike the other tests here that call DDInit by
    // hand.
    ASSERT_TRUE(DDInit(0, nullptr, 32, 24, 32, 1, 0, 1, 60, 1, nullptr, nullptr, 0, 0));
    ASSERT_NE(lpDDCon, nullptr);
    lpDDCon->byKeyRed = 7;  // still a live record
    EXPECT_TRUE(DDSurfaceUsable(&BackBuffer));
}

// The sink is given only the two strings and no context, so the text of the last box is kept in a
// global. Tests clear it before the step they watch.
std::string g_LastBoxText;
void RememberBox(const char* text, const char*) {
    g_LastBoxText = text;
}

TEST(LibraryEnd, DirectDrawEndWithEverythingReleasedShowsNoBox) {
    SetHeadlessBoxSink(RememberBox);
    for (const auto& mode : kAllModes) {
        if (mode.bD3D) continue;
        SCOPED_TRACE(mode.pszName);
        // Cleared before the session is made, so a box shown during the start would fail the check
        // as well as one shown by DDEnd.
        g_LastBoxText.clear();
        cGraphicsSession session(mode);
        ASSERT_TRUE(session.Started());
        DDEnd();
        EXPECT_EQ(g_LastBoxText, "");
    }
    SetHeadlessBoxSink(nullptr);
}

TEST(LibraryEnd, DirectDrawSurfaceLeftUnreleasedIsReported) {
    cGraphicsSession session({0, 32, 1, "DD32-window"});
    SetHeadlessBoxSink(RememberBox);
    g_LastBoxText.clear();
    // A bare record instead of cTestSurface, because the release has to come at a chosen point:
    // after DDEnd has reported the surface, but before the test ends.
    DDSURFACEDATA forgotten{};
    ASSERT_TRUE(DDCreateSurface(&forgotten, 4, 4, FALSE));
    DDEnd();
    EXPECT_EQ(g_LastBoxText,
              "\x89\xF0\x95\xFA\x98R\x82\xEA\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB7");  // 解放漏れがあります
    // The control record is gone even though a surface is still held; the leak is reported but
    // does not stop the end.
    EXPECT_EQ(lpDDCon, nullptr);
    DDReleaseSurface(&forgotten);  // the last reference: the device goes with it
    g_LastBoxText.clear();
    SetHeadlessBoxSink(nullptr);
}

TEST(LibraryStart, FullScreenDisplayModeFallsBackToTheDefaultRate) {
    cGraphicsSession session({0, 32, 0, "reset"});
    DDEnd();
    SetDisplayRefreshRate(75);  // 60 Hz cannot be had: the default rate is taken
    ASSERT_TRUE(DDInit(0, nullptr, 32, 24, 32, 1, 0, 1, 60, 1, nullptr, nullptr, 0, 0));
    EXPECT_TRUE(DDSurfaceUsable(&BackBuffer));
}

// True means the start may go on. The failing codes are not one unbroken range: 8 and 9 lie among
// them but pass, as do 0, 13 and negative values.
TEST(LibraryStart, InitErrorCodesAreFailuresAndOthersAreNot) {
    for (int code : {1, 2, 3, 4, 5, 6, 7, 10, 11, 12}) EXPECT_FALSE(DDCheckInitError(code)) << code;
    for (int code : {0, 8, 9, 13, -1}) EXPECT_TRUE(DDCheckInitError(code)) << code;
}

// VSync is asked for in both passes. At 60 Hz it stays on with the default interval; at 75 Hz
// g_bVSync drops to 0 and frames are presented at once.
TEST(LibraryStart, VSyncIsClearedWhenTheDesktopIsNot60Hz) {
    for (int hz : {60, 75}) {
        cGraphicsSession session({0, 32, 1, "reset"});
        DDEnd();
        // The rate has to be set after the session's Reset, which resets the display, and before
        // DDInit, whose result depends on it.
        SetDisplayRefreshRate(hz);
        ASSERT_TRUE(DDInit(1, nullptr, 32, 24, 32, 1, 1, 1, 60, 1, nullptr, nullptr, 0, 0));
        EXPECT_EQ(g_bVSync, hz == 60 ? 1 : 0) << hz;
        EXPECT_EQ(lpDTCon->d3dpp.PresentationInterval,
                  hz == 60 ? D3DPRESENT_INTERVAL_DEFAULT : D3DPRESENT_INTERVAL_IMMEDIATE);
    }
}

TEST(Frame, PresentHandsTheBackBufferToTheWindow) {
    for (int bpp : {16, 32}) {
        cGraphicsSession session({1, bpp, 0, "D3D-full"});
        DDFillRectD3D(&BackBuffer, 2, 3, 1, 1, 0xFFFF0000u);
        const uint32_t before = DisplayFrameCount();
        EXPECT_EQ(DDPresent(60, 0, nullptr), 1);
        EXPECT_EQ(lpDTCon->bInScene, 0);
        EXPECT_EQ(DisplayFrameCount(), before + 1);
        std::vector<uint32_t> frame;
        int w = 0, h = 0;
        ASSERT_TRUE(DisplayLastFrame(frame, w, h));
        // Frames are stored row by row as 0xRRGGBB, so with a width of 32 the point (2, 3) is
        // element 98. The fill's alpha byte is gone, and at 16 bits full red must still widen to
        // 255.
        EXPECT_EQ(frame[3 * w + 2], 0xFF0000u) << bpp;
        EXPECT_EQ(frame[0], 0u);
    }
}

TEST(Frame, DirectDrawFramesReachTheWindowByBlitOrFlip) {
    for (int window : {1, 0}) {
        SCOPED_TRACE(window);
        cGraphicsSession session({0, 32, window, "DD32"});
        // DDFillRect takes a palette index here, not a colour. Reset zeroes g_Palette, so without
        // this entry the filled pixel would be black like its neighbour and the check could not
        // tell them apart.
        g_Palette[3] = PALETTEENTRY{0, 0, 255, 0};
        DDFillRect(&BackBuffer, 6, 5, 1, 1, 3);
        // The frame is sent through the primary surface directly, not through DDPresent, so this
        // tests the surface's own way to the window.
        IDirectDrawSurface7* primary = PrimarySD.lpDDS->lpDDSurface;
        if (window) {
            // The frame step blits into the client rectangle, wherever the window lies.
            RECT client{200, 100, 200 + cGraphicsSession::kWidth, 100 + cGraphicsSession::kHeight};
            ASSERT_EQ(primary->Blt(&client, BackBuffer.lpDDS->lpDDSurface, nullptr, DDBLT_WAIT, nullptr),
                      DD_OK);
        } else {
            ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        }
        std::vector<uint32_t> frame;
        int w = 0, h = 0;
        ASSERT_TRUE(DisplayLastFrame(frame, w, h));
        EXPECT_EQ(frame[5 * w + 6], 0x0000FFu);
        EXPECT_EQ(frame[5 * w + 7], 0u);
    }
}

TEST(VirtualBackBuffer, DrawsGoToVirBackBufferUntilSwitchedOff) {
    cGraphicsSession session({1, 32, 1, "D3D32-window"});
    DDSetVirBackBuffer(TRUE);
    EXPECT_EQ(lpDTCon->lpTargetSD, &BackBuffer);
    DDSURFACEDATA* target = &BackBuffer;
    // The pointer is passed by address and swapped in place; a result of 1 tells that it was
    // redirected.
    EXPECT_EQ(DDRedirectBackBuffer(&target), 1);
    EXPECT_EQ(target, &VirBackBuffer);
    DDFillRectD3D(&BackBuffer, 1, 1, 2, 2, 0xFF00FF00u);
    // The device back buffer itself is untouched until the copy.
    DDSetVirBackBuffer(FALSE);
    EXPECT_EQ(lpDTCon->lpTargetSD, &VirBackBuffer);
    EXPECT_EQ(cGraphicsSession::BackBufferPixel(1, 1), 0x00FF00u);
    EXPECT_EQ(cGraphicsSession::BackBufferPixel(2, 2), 0x00FF00u);
    // The 2 x 2 fill from (1, 1) covers columns and rows 1 to 2, so (3, 3) lies just outside and
    // must match the untouched corner.
    EXPECT_EQ(cGraphicsSession::BackBufferPixel(3, 3), cGraphicsSession::BackBufferPixel(0, 0));
}

TEST(VirtualBackBuffer, SwitchingOffWhileOffCopiesNothing) {
    cGraphicsSession session({1, 32, 1, "D3D32-window"});
    DDSetVirBackBuffer(TRUE);
    DDFillRectD3D(&BackBuffer, 0, 0, 2, 2, 0xFF0000FFu);  // into VirBackBuffer
    // Clearing the flag by hand makes the later switch-off find the mode already off. Blue is
    // waiting in VirBackBuffer and red is in the back buffer, so a copy made anyway would turn the
    // pixel blue.
    lpDTCon->bVirBackBuffer = 0;
    DDFillRectD3D(&BackBuffer, 0, 0, 2, 2, 0xFFFF0000u);  // straight into the back buffer
    DDSetVirBackBuffer(FALSE);
    EXPECT_EQ(cGraphicsSession::BackBufferPixel(0, 0), 0xFF0000u);
}

TEST(DrawState, SettersAndResetsOnlyActUnderDirect3D) {
    {
        cGraphicsSession session({1, 32, 1, "D3D32-window"});
        // Each value set here differs from the one its reset restores, so a setter or a reset that
        // did nothing would be noticed.
        DDSetDiffuse(0x80FFFFFFu);
        DDSetColorOp(D3DTOP_ADD);
        DDSetAlphaOp(D3DTOP_MODULATE);
        EXPECT_EQ(lpDTCon->dwDiffuse, 0x80FFFFFFu);
        EXPECT_EQ(lpDTCon->dwColorOp, D3DTOP_ADD);
        EXPECT_EQ(lpDTCon->dwAlphaOp, D3DTOP_MODULATE);
        DDResetDiffuse();
        DDResetColorOp();
        DDResetAlphaOp();
        EXPECT_EQ(lpDTCon->dwDiffuse, 0xFFFFFFFFu);
        EXPECT_EQ(lpDTCon->dwColorOp, 4u);
        EXPECT_EQ(lpDTCon->dwAlphaOp, 2u);
    }
    cGraphicsSession session({0, 32, 1, "DD32-window"});
    // lpDTCon is null under DirectDraw, so the setters and resets have to check it before writing.
    DDSetDiffuse(0);  // nothing to set, nothing happens
    DDResetColorOp();
    EXPECT_EQ(lpDTCon, nullptr);
}

TEST(BackBufferPicture, HeadlessFrameIsSavedAsABmpOnEveryMode) {
    TempDir dir;
    for (const auto& mode : kAllModes) {
        SCOPED_TRACE(mode.pszName);
        cGraphicsSession session(mode);
        if (mode.nBpp == 8) {
            // Entry 0 starts as blue in 8-bit full screen, so it is set to black first; otherwise
            // the empty background would be saved as blue and the check at (5, 2) would fail.
            const PALETTEENTRY black{0, 0, 0, 0}, red{255, 0, 0, 0};
            g_lpDDPalette->SetEntries(0, 0, 1, &black);
            g_lpDDPalette->SetEntries(0, 5, 1, &red);
            DDFillRect(&BackBuffer, 4, 2, 1, 1, 5);
        } else {
            // The other modes take the fill colour from g_Palette instead of the display palette.
            // Direct3D wants 0 to 255 per channel even at 16 bits, whereas 16-bit DirectDraw wants
            // the value already in channel units, where 31 is full red.
            g_Palette[9] = PALETTEENTRY{255, 0, 0, 0};
            if (!mode.bD3D && mode.nBpp == 16)
                g_Palette[9] = PALETTEENTRY{31, 0, 0, 0};  // channel values here
            DDFillRect(&BackBuffer, 4, 2, 1, 1, 9);
        }
        const std::string path = dir.File(std::string(mode.pszName) + ".bmp");
        ASSERT_TRUE(DDSaveBackBufferPicture(path));
        cBitmapImage image;
        ASSERT_TRUE(ReadBitmapFile(path.c_str(), image));
        EXPECT_EQ(image.nWidth, cGraphicsSession::kWidth);
        // Read back from the file, not from the surface, so this covers both saving and the
        // widening of each mode's colours to eight bits per channel.
        EXPECT_EQ(image.PixelArgb(4, 2), 0xFFFF0000u);
        EXPECT_EQ(image.PixelArgb(5, 2), 0xFF000000u);
    }
}

}  // namespace

}  // namespace library_core_test
