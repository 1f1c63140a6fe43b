// tests/platform/game_window_test.cpp
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/display_loss.h"
#include "platform/display_watchdog.h"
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

// A fault of the program's own in a show, with the display lost just before it (as the
// dialogs' drawing or the hook that sees each picture could meet one): a write to a page
// that may not be written.
void LoseTheDisplayAndFault() {
    NoteConnectionLostForTests();
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 1;
}

bool FaultingOverlay(std::vector<uint32_t>&, int&, int&) {
    LoseTheDisplayAndFault();
    return false;
}

void FaultingShowHook(const uint32_t*, int, int) {
    LoseTheDisplayAndFault();
}

bool NotEndedWithZero(int status) {
    return !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Only SDL's calls in a show are the display driver's: a fault of the program's own there
// (the dialogs laid over the frame, the show hook) stays the fault it is after a loss too,
// never the driver's end with code 0.
TEST(GameWindow, AFaultOfTheProgramsOwnWhileShowingStaysAFault) {
    DisplayReset();
    if (!GameWindowOpen("show", 64, 48)) GTEST_SKIP() << "no video driver";
    GameWindowClose();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const bool bOverlay : {true, false}) {
        SCOPED_TRACE(bOverlay ? "the overlay" : "the show hook");
        const auto run = [&] {
            InstallDriverFaultHandler();
            GameWindowOpen("show", 64, 48);
            cPixelBuffer picture;
            picture.Allocate(64, 48, LayoutX8R8G8B8());
            DisplaySubmitFrame(picture, nullptr);
            if (bOverlay)
                SetGameWindowOverlay(FaultingOverlay);
            else
                SetGameWindowShowHook(FaultingShowHook);
            GameWindowPresentPendingFrame();
        };
        EXPECT_EXIT(run(), NotEndedWithZero, "");
    }
    DisplayReset();
}

}  // namespace
