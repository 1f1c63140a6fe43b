// tests/platform/game_window_test.cpp
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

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

// A dot of a test picture; no two dots of one picture alike, and the salt tells pictures
// apart.
uint32_t Dot(int x, int y, uint32_t salt) {
    return (static_cast<uint32_t>(x) * 3 << 16 | static_cast<uint32_t>(y) * 5 << 8 |
            ((static_cast<uint32_t>(x + y) ^ salt) & 0xFF)) &
           0xFFFFFF;
}

constexpr uint32_t kFrameSalt = 0x3C, kDialogsSalt = 0xA5;

// The running dialogs' picture: a picture of its own, of the frame's size.
bool DialogsOverlay(std::vector<uint32_t>& pixels, int& width, int& height) {
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * width + x] = Dot(x, y, kDialogsSalt);
    return true;
}

void SubmitTestFrame(int width, int height) {
    cPixelBuffer picture;
    picture.Allocate(width, height, LayoutX8R8G8B8());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.Set(x, y, Dot(x, y, kFrameSalt));
    DisplaySubmitFrame(picture, nullptr);
}

// The window shows the picture as it is, dot for dot (a window of its size shows it once):
// the frame handed over, and the dialogs' picture over it. Its rows are of an odd length.
TEST(GameWindow, ShowsThePictureDotForDot) {
    constexpr int kWidth = 61, kHeight = 45;
    DisplayReset();
    if (!GameWindowOpen("dots", kWidth, kHeight)) GTEST_SKIP() << "no video driver";
    bool bReadBack = true;
    for (const bool bDialogs : {false, true}) {
        SCOPED_TRACE(bDialogs ? "the dialogs' picture" : "the frame");
        SetGameWindowOverlay(bDialogs ? DialogsOverlay : nullptr);
        SubmitTestFrame(kWidth, kHeight);
        ASSERT_TRUE(GameWindowPresentPendingFrame());
        std::vector<uint32_t> shown;
        int width = 0, height = 0;
        bReadBack = GameWindowReadBackForTests(shown, width, height);
        if (!bReadBack) break;
        ASSERT_EQ(width, kWidth);
        ASSERT_EQ(height, kHeight);
        int nWrong = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const uint32_t want = Dot(x, y, bDialogs ? kDialogsSalt : kFrameSalt);
                const uint32_t got = shown[static_cast<size_t>(y) * kWidth + x];
                if (got != want && nWrong++ == 0)
                    ADD_FAILURE() << "first wrong dot at " << x << "," << y << ": " << std::hex << got
                                  << " for " << want;
            }
        }
        EXPECT_EQ(nWrong, 0);
    }
    SetGameWindowOverlay(nullptr);
    GameWindowClose();
    DisplayReset();
    if (!bReadBack) GTEST_SKIP() << "the window's renderer cannot be read back";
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

// The display lost as the picture is about to be copied for showing, and the picture's
// whole pages made unreadable, as a frame freed under the window would be: its copy
// faults, and nothing else reads those pages.
void LoseTheDisplayAndUnmapThePicture(const uint32_t* pixels, int width, int height) {
    NoteConnectionLostForTests();
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<uintptr_t>(pixels);
    const uintptr_t last = first + static_cast<uintptr_t>(width) * static_cast<uintptr_t>(height) * 4;
    const uintptr_t begin = (first + page - 1) / page * page, end = last / page * page;
    if (begin < end) mprotect(reinterpret_cast<void*>(begin), end - begin, PROT_NONE);
}

bool NotEndedWithZero(int status) {
    return !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Only SDL's calls in a show are the display driver's: a fault of the program's own there
// (the dialogs laid over the frame, the show hook, the copy of the picture into the
// texture, which reads the frame the display lent or the dialogs' picture) stays the fault
// it is after a loss too, never the driver's end with code 0.
TEST(GameWindow, AFaultOfTheProgramsOwnWhileShowingStaysAFault) {
    constexpr int kWidth = 64, kHeight = 48;  // a picture of whole pages
    DisplayReset();
    if (!GameWindowOpen("show", kWidth, kHeight)) GTEST_SKIP() << "no video driver";
    GameWindowClose();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* name;
        GameWindowOverlay overlay;
        GameWindowShowHook hook;
    } kCases[] = {
        {"the overlay", FaultingOverlay, nullptr},
        {"the show hook", nullptr, FaultingShowHook},
        {"the copy of the frame", nullptr, LoseTheDisplayAndUnmapThePicture},
        {"the copy of the dialogs' picture", DialogsOverlay, LoseTheDisplayAndUnmapThePicture},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto run = [&] {
            InstallDriverFaultHandler();
            GameWindowOpen("show", kWidth, kHeight);
            SubmitTestFrame(kWidth, kHeight);
            SetGameWindowOverlay(c.overlay);
            SetGameWindowShowHook(c.hook);
            GameWindowPresentPendingFrame();
        };
        EXPECT_EXIT(run(), NotEndedWithZero, "");
    }
    DisplayReset();
}

}  // namespace
