// tests/platform/game_window_test.cpp
#include <gtest/gtest.h>

#include "platform/display.h"
#include "platform/game_window.h"

namespace {

TEST(GameWindow, OpensAndShowsHandedOverFrames) {
    DisplayReset();
    if (!GameWindowOpen("\x83Q\x81[\x83\x80", 64, 48)) {  // ゲーム
        GTEST_SKIP() << "no video driver";
    }
    EXPECT_TRUE(GameWindowIsOpen());
    EXPECT_FALSE(GameWindowPresentPendingFrame());  // nothing handed over yet
    cPixelBuffer picture;
    picture.Allocate(64, 48, LayoutX8R8G8B8());
    picture.Set(3, 4, 0xFF0000);
    DisplaySubmitFrame(picture, nullptr);
    EXPECT_NE(GameWindowFrameEventType(), 0u);
    EXPECT_TRUE(GameWindowPresentPendingFrame());
    EXPECT_FALSE(GameWindowPresentPendingFrame());
    DisplaySetFullScreen(true);
    ShowCursor(FALSE);
    DisplaySubmitFrame(picture, nullptr);
    EXPECT_TRUE(GameWindowPresentPendingFrame());
    GameWindowClose();
    EXPECT_FALSE(GameWindowIsOpen());
    DisplayReset();
}

}  // namespace
