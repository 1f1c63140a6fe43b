// tests/platform/game_window_test.cpp
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/display.h"
#include "platform/game_window.h"

namespace {

TEST(GameWindow, OpensAndShowsHandedOverFrames) {
    DisplayReset();
    if (!GameWindowOpen("\x83Q\x81[\x83\x80", 64, 48)) {  // ゲーム
        GTEST_SKIP() << "no video driver: " << SDL_GetError();
    }
    EXPECT_TRUE(GameWindowIsOpen());
    EXPECT_FALSE(GameWindowPresentPendingFrame());  // nothing handed over yet
    cPixelBuffer picture;
    picture.Allocate(64, 48, LayoutX8R8G8B8());
    picture.Set(3, 4, 0xFF0000);
    DisplaySubmitFrame(picture, nullptr);
    // The hand-over wakes a window thread that waits for events.
    SDL_Event event;
    bool woken = false;
    while (SDL_PollEvent(&event)) woken |= event.type == GameWindowFrameEventType();
    EXPECT_TRUE(woken);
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
