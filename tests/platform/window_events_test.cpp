// tests/platform/window_events_test.cpp
#include "platform/window_events.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/display_watchdog.h"
#include "platform/file_write_gate.h"
#include "platform/game_window.h"
#include "platform/keyboard.h"
#include "platform/message_queue.h"
#include "platform/window.h"
#include "tests/support/wait_limit.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace window_events_test {

namespace {

std::vector<MSG> g_Seen;

LRESULT Record(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    g_Seen.push_back(MSG{hWnd, msg, wParam, lParam});
    return 0;
}

intptr_t DialogRecord(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    g_Seen.push_back(MSG{hWnd, msg, wParam, lParam});
    if (msg == WM_COMMAND) EndDialog(hWnd, static_cast<intptr_t>(wParam));
    return 0;
}

class WindowEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetWindowThread();
        ResetWindowTable();
        if (!PlatformStart()) GTEST_SKIP() << "no SDL";
        WNDCLASSEXA wc;
        wc.lpfnWndProc = Record;
        wc.lpszClassName = "Main";
        ASSERT_TRUE(RegisterClassExA(&wc));
        m_hMain = CreateWindowExA(0, "Main", "", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr);
        SetPumpMainWindow(m_hMain);
        g_Seen.clear();
    }
    void TearDown() override {
        SetPumpMainWindow(nullptr);
        ResetWindowTable();
        PlatformEnd();
    }
    // Every message the pump produced, dispatched.
    void Drain() {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }
    HWND m_hMain = nullptr;
};

}  // namespace

TEST_F(WindowEventsTest, CloseBoxEscapeFocusAndSignalBecomeMessagesToTheMainWindow) {
    ASSERT_TRUE(PushSystemEvent(SYSEVENT_CLOSE_BOX));
    ASSERT_TRUE(PushSystemEvent(SYSEVENT_ESCAPE));
    ASSERT_TRUE(PushSystemEvent(SYSEVENT_FOCUS_LOST));
    ASSERT_TRUE(PushSystemEvent(SYSEVENT_FOCUS_GAINED));
    RequestCloseFromSignal();
    Drain();
    std::vector<std::pair<UINT, WPARAM>> got;
    for (const MSG& m : g_Seen) {
        EXPECT_EQ(m.hwnd, m_hMain);
        if (m.message != WM_CREATE) got.push_back({m.message, m.wParam});
    }
    const std::vector<std::pair<UINT, WPARAM>> expected = {
        {WM_CLOSE, 0}, {WM_CLOSE, 0}, {WM_KEYDOWN, 0x1B}, {WM_ACTIVATEAPP, 0}, {WM_ACTIVATEAPP, 1}};
    EXPECT_EQ(got, expected);
}

TEST_F(WindowEventsTest, ARunningDialogTakesEscapeAsCancelWhileTheLoopKeepsPumping) {
    ASSERT_TRUE(PushSystemEvent(SYSEVENT_ESCAPE));
    // A request posted to the main window is still served while the dialog runs.
    PostMessageA(m_hMain, WM_USER + 5, 3, 0);
    EXPECT_EQ(DialogBoxParamA(GetModuleInstance(), 102, m_hMain, DialogRecord, 9), IDCANCEL);
    bool bInit = false, bRequest = false;
    for (const MSG& m : g_Seen) {
        if (m.message == WM_INITDIALOG) bInit = m.lParam == 9;
        if (m.message == WM_USER + 5) bRequest = m.hwnd == m_hMain;
        EXPECT_NE(m.message, WM_KEYDOWN);
    }
    EXPECT_TRUE(bInit);
    EXPECT_TRUE(bRequest);
}

namespace {

std::atomic<bool> s_bGameRuns{false};
// The bound on the test's waits, the window's shows among them.
wait_limit::cDeadline s_Deadline;

// A window slower than the game: a picture's show lasts until the game has handed over
// the next frame, while the game runs.
void ShowUntilTheNextFrame(const uint32_t*, int, int) {
    const uint32_t nFrames = DisplayFrameCount();
    while (s_bGameRuns && DisplayFrameCount() == nFrames && !s_Deadline.Passed()) std::this_thread::yield();
}

}  // namespace

// A game that hands frames over faster than the window shows them (an unpaced script, a
// display that presents at its own pace): the frames leave room in SDL's queue for the
// keys, the close box and a signal, and the pump returns to have them dispatched;
// the last frame handed over is shown all the same.
TEST_F(WindowEventsTest, InputGetsThroughWhileFramesComeFasterThanTheWindowShowsThem) {
    DisplayReset();
    if (!GameWindowOpen("", 64, 48)) GTEST_SKIP() << "no video driver";
    cPixelBuffer picture;
    picture.Allocate(4, 3, LayoutX8R8G8B8());
    // More frames than SDL's queue holds, handed over while the window thread was busy.
    for (int i = 0; i < 70000; ++i) DisplaySubmitFrame(picture, nullptr);
    ASSERT_TRUE(PushSystemEvent(SYSEVENT_ESCAPE));
    ASSERT_TRUE(PushSystemEvent(SYSEVENT_CLOSE_BOX));
    RequestCloseFromSignal();
    // From here on the game hands a frame over while each one is shown.
    s_Deadline = {};
    s_bGameRuns = true;
    SetGameWindowShowHook(ShowUntilTheNextFrame);
    std::thread game([&] {
        while (s_bGameRuns) DisplaySubmitFrame(picture, nullptr);
    });
    int nCloses = 0;
    bool bEscape = false;
    while ((nCloses < 2 || !bEscape) && !s_Deadline.Passed()) {
        MSG msg;
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) continue;
        nCloses += msg.message == WM_CLOSE && msg.hwnd == m_hMain;
        bEscape = bEscape || (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE && msg.hwnd == m_hMain);
    }
    s_bGameRuns = false;
    {
        const wait_limit::cHangGuard guard("the game thread's last frame handed over");
        game.join();
    }
    SetGameWindowShowHook(nullptr);
    EXPECT_TRUE(nCloses >= 2 && bEscape)
        << "the close box, the signal's close and Esc did not all get through "
        << wait_limit::WithinTheLimit() << ": " << nCloses << " closes, Esc "
        << (bEscape ? "seen" : "not seen");
    PumpWindowEvents();
    EXPECT_FALSE(GameWindowPresentPendingFrame()) << "the last frame was left unshown";
    GameWindowClose();
    DisplayReset();
}

namespace {

// The signal's handler as the process has it.
void (*HandlerOf(int sig))(int) {
    struct sigaction sa {};
    sigaction(sig, nullptr, &sa);
    return sa.sa_handler;
}

std::atomic<int> s_nStuckCloseEnds{0};

void CountStuckCloseEnd() {
    ++s_nStuckCloseEnds;
}

}  // namespace

// Past the file-size limit a write fails instead of the signal ending the process; the
// close signals stay caught to the process's end, so one that comes while the platform
// ends, or after, is one more close and not the end by the signal.
TEST_F(WindowEventsTest, CloseSignalsStayCaughtAfterTheEndAndTheFileSizeSignalIsIgnored) {
    EXPECT_EQ(HandlerOf(SIGXFSZ), SIG_IGN);
    PlatformEnd();
    for (const int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        ASSERT_NE(HandlerOf(sig), SIG_DFL);
        ASSERT_NE(HandlerOf(sig), SIG_IGN);
        raise(sig);
    }
    // The signals, taken after the end, wait as closes for the next main window.
    ASSERT_TRUE(PlatformStart());
    Drain();
    int nCloses = 0;
    for (const MSG& m : g_Seen) nCloses += m.message == WM_CLOSE;
    EXPECT_EQ(nCloses, 1);
}

// A close signal that nothing takes up (here no pump runs, as when the window thread is
// stuck) ends the process after the grace time, in the player that watches closes.
TEST_F(WindowEventsTest, ACloseSignalThatNothingTakesUpEndsThePlayer) {
    s_nStuckCloseEnds = 0;
    SetDisplayWatchdogForTests(100, CountStuckCloseEnd);
    WatchCloseRequests();
    raise(SIGTERM);
    EXPECT_TRUE(wait_limit::WaitUntil([] { return s_nStuckCloseEnds != 0; }))
        << "the end of a close that nothing took up did not come " << wait_limit::WithinTheLimit();
    EXPECT_EQ(s_nStuckCloseEnds.load(), 1);
    StopDisplayWatchdog();
    SetDisplayWatchdogForTests(0, nullptr);
    OpenFileWriteGateForTests();
    CancelShutdownForTests();
    Drain();  // the close the signal asked for
}

}  // namespace window_events_test
