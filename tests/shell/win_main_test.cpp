// tests/shell/win_main_test.cpp
// Whole runs of WinMain on the test thread as the window thread, headless, with the
// game's own start given by fakes.
#include "shell/win_main.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "platform/message_queue.h"
#include "platform/window.h"
#include "platform/window_events.h"
#include "shell/main_window.h"
#include "shell/scene_manager.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_limit.h"
#include "tests/support/win_main_reset.h"

namespace {

// Events of the window thread, in order (the editor notices, the start and end).
std::vector<std::string> g_Events;
bool g_bInitResult = true;
bool g_bShowOnInit = true;

void RecordNotice(HWND, const COPYDATASTRUCT* cds) {
    const DWORD value = *static_cast<const DWORD*>(cds->lpData);
    g_Events.push_back("notice " + std::to_string(cds->dwData) + "," + std::to_string(cds->cbData) + "," +
                       std::to_string(value));
}

bool FakeInit(const char*, int nCmdShow) {
    g_Events.push_back("init");
    g_hWnd = g_MainWindow.m_hWnd;
    if (g_bShowOnInit) ShowWindow(g_hWnd, nCmdShow);
    return g_bInitResult;
}

void FakeUnInit() {
    g_Events.push_back("uninit");
}

class WinMainTest : public ::testing::Test {
protected:
    TempDir m_Dir{true};
    void SetUp() override {
        g_Events.clear();
        g_bInitResult = true;
        g_bShowOnInit = true;
        SetEditorNoticeSink(RecordNotice);
        cGameStartHooks& h = GameStartHooks();
        h.pfnInitGame = FakeInit;
        h.pfnUnInitGame = FakeUnInit;
    }
    void TearDown() override {
        GameStartHooks() = cGameStartHooks{};
        SetEditorNoticeSink(nullptr);
        SetCloseAfterFrames(0);
        SetHeadlessBoxAnswer(0);
        SetWindowThreadPump(nullptr);
        ResetAfterWinMain();
        for (int t = 0; t < kSceneTypes; ++t) RegisterSceneFactory(t, nullptr);
        g_bFromEditor = 0;
    }
};

// A play scene that starts a timed display on its first frame and asks the window to
// close while the display runs, as a close box pressed during a message would.
std::atomic<int> g_bPauseSawQuit{0};
std::atomic<int> g_bWindowStayed{0};

unsigned PauseLoop(void*) {
    for (;;) {
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message == WM_QUIT) break;
        Sleep(1);
    }
    g_bPauseSawQuit = 1;
    return 0;
}

class cPausingPlay : public cPlaySceneBase {
public:
    void RequestQuit() override { m_bQuit = 1; }
    int RunFrame() override {
        // Frames run unpaced here: the close is asked for once, not every frame.
        if (m_bQuit) {
            if (!m_bClosed) PostMessageA(g_hWnd, WM_CLOSE, 0, 0);
            m_bClosed = 1;
            return 1;
        }
        if (!m_bStarted) {
            m_bStarted = 1;
            thPause.Start(PauseLoop, nullptr);
            PostMessageA(g_hWnd, WM_CLOSE, 0, 0);
            thPause.Wait();
            g_bWindowStayed = g_hWnd != nullptr && m_bQuit;
        }
        return 1;
    }
    int m_bStarted = 0;
    int m_bClosed = 0;
    std::atomic<int32_t> m_bQuit{0};
};

// Raises the close signal on its third frame.
class cSignallingScene : public cSceneBase {
public:
    int RunFrame() override {
        if (++m_nFrames == 3) RequestCloseFromSignal();
        return 1;
    }
    int m_nFrames = 0;
};

}  // namespace

TEST_F(WinMainTest, UnattendedRunEndsWithCodeZeroAfterItsFrames) {
    SetCloseAfterFrames(5);
    EXPECT_EQ(WinMain(nullptr, nullptr, "", SW_SHOWNORMAL), 0);
    EXPECT_EQ(GameFramesRun(), 5u);
    EXPECT_EQ(g_Events, (std::vector<std::string>{"init", "uninit"}));
    EXPECT_EQ(g_hWnd, nullptr);
    EXPECT_FALSE(thGame.IsHeld());
}

TEST_F(WinMainTest, EditorIsToldOfTheStartBeforeInitAndOfTheEnd) {
    SetCloseAfterFrames(2);
    EXPECT_EQ(WinMain(nullptr, nullptr, "", SW_SHOW), 0);
    EXPECT_EQ(g_Events, (std::vector<std::string>{"notice 1,4,1", "init", "notice 0,4,1", "uninit"}));
}

TEST_F(WinMainTest, AFailedInitEndsWithTheFailureNoticeAndNoFrames) {
    g_bInitResult = false;
    EXPECT_EQ(WinMain(nullptr, nullptr, "", SW_SHOW), 0);
    EXPECT_EQ(g_Events, (std::vector<std::string>{"notice 1,4,1", "init", "uninit", "notice 0,4,0"}));
    EXPECT_EQ(GameFramesRun(), 0u);
    EXPECT_FALSE(thGame.IsHeld());
}

TEST_F(WinMainTest, AnInactiveApplicationRunsNoFrames) {
    g_bShowOnInit = false;
    // Closed as soon as the loop runs; the game thread has been waiting inactive.
    GameStartHooks().pfnInitGame = [](const char*, int) {
        g_hWnd = g_MainWindow.m_hWnd;
        PostMessageA(g_hWnd, WM_CLOSE, 0, 0);
        return true;
    };
    EXPECT_EQ(WinMain(nullptr, nullptr, "", SW_SHOWNORMAL), 0);
    EXPECT_EQ(GameFramesRun(), 0u);
}

TEST_F(WinMainTest, TheCloseSignalEndsTheRunCleanly) {
    SetWindowThreadPump(PumpWindowEvents);
    RegisterSceneFactory(SCENE_TITLE, [] { return static_cast<cSceneBase*>(new cSignallingScene); });
    EXPECT_EQ(WinMain(nullptr, nullptr, "", SW_SHOWNORMAL), 0);
    EXPECT_GE(GameFramesRun(), 3u);
    EXPECT_EQ(g_Events.back(), "uninit");
}

// A close signal that came before the main window existed, or while the start ran,
// stops the start at its next check: no game thread, the usual end, code 0.
TEST_F(WinMainTest, ACloseSignalBeforeOrDuringTheStartStopsIt) {
    static bool s_bRaiseInInit = false;
    InstallCloseSignals();
    SetWindowThreadPump(PumpWindowEvents);
    GameStartHooks().pfnInitGame = [](const char*, int) {
        g_Events.push_back("init");
        if (s_bRaiseInInit) raise(SIGTERM);
        if (!StartInterrupted()) return true;
        g_Events.push_back("stopped");
        return false;
    };
    for (const bool bInInit : {false, true}) {
        SCOPED_TRACE(bInInit ? "during the start" : "before the window");
        g_Events.clear();
        s_bRaiseInInit = bInInit;
        if (!bInInit) raise(SIGINT);
        EXPECT_EQ(WinMain(nullptr, nullptr, "", SW_SHOWNORMAL), 0);
        EXPECT_EQ(g_Events, (std::vector<std::string>{"init", "stopped", "uninit"}));
        EXPECT_EQ(GameFramesRun(), 0u);
        EXPECT_FALSE(thGame.IsHeld());
        // The close the start did not take is left in the queue of a window now gone.
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        ResetWindowTable();
    }
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
}

TEST_F(WinMainTest, ACloseDuringATimedDisplayClosesInTwoSteps) {
    g_bPauseSawQuit = 0;
    g_bWindowStayed = 0;
    g_SceneManager.m_nScene = SCENE_PLAY;
    RegisterSceneFactory(SCENE_PLAY, [] { return static_cast<cSceneBase*>(new cPausingPlay); });
    EXPECT_EQ(WinMain(nullptr, nullptr, "", SW_SHOWNORMAL), 0);
    EXPECT_EQ(g_bPauseSawQuit, 1);
    EXPECT_EQ(g_bWindowStayed, 1);
    EXPECT_FALSE(thPause.IsHeld());
}

TEST_F(WinMainTest, ASecondStartAnsweredNoLeavesTheFirstAndYesEndsIt) {
    CreateDirectoryA("user_data");
    const std::string lock = MapPath("user_data\\Instance.lock");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = child_process::StartChild();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The first player: holds the lock with its id until it is told to end.
        const int fd = open(lock.c_str(), O_RDWR | O_CREAT, 0644);
        if (fd < 0 || flock(fd, LOCK_EX) != 0) _exit(3);
        char id[16];
        const int n = snprintf(id, sizeof id, "%d\n", static_cast<int>(getpid()));
        if (write(fd, id, static_cast<size_t>(n)) != n || write(ready[1], "r", 1) != 1) _exit(4);
        for (;;) pause();
    }
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);

    SetHeadlessBoxAnswer(IDNO);
    EXPECT_EQ(WinMain(nullptr, nullptr, "", SW_SHOWNORMAL), 0);
    EXPECT_TRUE(g_Events.empty());
    EXPECT_FALSE(wait_limit::ProcessEnded(child));

    SetHeadlessBoxAnswer(IDYES);
    SetCloseAfterFrames(1);
    EXPECT_EQ(WinMain(nullptr, nullptr, "", SW_SHOWNORMAL), 0);
    EXPECT_EQ(g_Events, (std::vector<std::string>{"init", "uninit"}));
    const int status = wait_limit::WaitForEnd(child, "the other instance's end at the restart");
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
}
