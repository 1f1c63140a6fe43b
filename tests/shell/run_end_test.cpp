// tests/shell/run_end_test.cpp
// Whole runs of WinMain whose window thread is held from the first frame until the run
// has ended itself, so every close asked for meanwhile is still queued: the end is
// judged by the closes as they were posted, not by the one the window thread takes.
#include "shell/run_end.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "platform/clock.h"
#include "platform/message_queue.h"
#include "platform/window.h"
#include "shell/main_window.h"
#include "shell/main_window_handle.h"
#include "shell/scene_manager.h"
#include "shell/win_main.h"
#include "tests/support/temp_dir.h"
#include "tests/support/win_main_reset.h"

namespace {

std::atomic<bool> s_bHold{false};
std::atomic<bool> s_bHeld{false};
std::atomic<int> s_nGameCloses{0};

// The window thread's pump: it waits here, before it looks at its queue, while held.
void HoldingPump() {
    while (s_bHold) {
        s_bHeld = true;
        Sleep(1);
    }
}

// A run of frames that asks the game's close (as a bad index does) during frame nAskAt
// and ends itself at the present of frame nEndAt, as playstage does; the window thread
// is let go at the later of the two.
struct cFrames {
    int nAskAt = 0, nEndAt = 0;
    std::vector<int64_t> vCounted;  // what each frame's present was told
    bool bEndTaken = false;
};
cFrames s_Frames;

class cRunScene : public cSceneBase {
public:
    int RunFrame() override {
        cFrames& f = s_Frames;
        const int n = static_cast<int>(f.vCounted.size()) + 1;
        if (n == 1) {
            s_bHold = true;
            while (!s_bHeld) Sleep(1);
        }
        if (n == f.nAskAt) PostCloseToMainWindow();
        f.vCounted.push_back(CountRunFrame());
        if (n == f.nEndAt) {
            f.bEndTaken = EndRun();
            if (f.bEndTaken) PostCloseToMainWindow();
        }
        if (n >= f.nAskAt && n >= f.nEndAt) s_bHold = false;
        return 1;
    }
};

class RunEndTest : public ::testing::Test {
protected:
    TempDir m_Dir{true};
    void SetUp() override {
        GameStartHooks().pfnInitGame = [](const char*, int nCmdShow) {
            g_hWnd = g_MainWindow.m_hWnd;
            ShowWindow(g_hWnd, nCmdShow);
            return true;
        };
        RegisterSceneFactory(SCENE_TITLE, [] { return static_cast<cSceneBase*>(new cRunScene); });
        SetWindowThreadPump(HoldingPump);
    }
    void TearDown() override {
        SetWindowThreadPump(nullptr);
        GameStartHooks() = cGameStartHooks{};
        RegisterSceneFactory(SCENE_TITLE, nullptr);
    }
    // One run of WinMain with the run's end noted; what it left behind cleared after it.
    cRunEnd Play(int nAskAt, int nEndAt) {
        s_Frames = cFrames{nAskAt, nEndAt, {}, false};
        s_bHold = false;
        s_bHeld = false;
        s_nGameCloses = 0;
        StartNotingRunEnd([] { ++s_nGameCloses; });
        EXPECT_EQ(WinMain(nullptr, nullptr, "", SW_SHOWNORMAL), 0);
        StopNotingRunEnd();
        ResetAfterWinMain();
        return RunEnd();
    }
};

}  // namespace

TEST_F(RunEndTest, TheFirstClosePostedEndsTheRunWhicheverTheWindowThreadTakes) {
    struct cCase {
        const char* name;
        int nAskAt, nEndAt;
        bool bByRun;
        int64_t nFrames;
    };
    const cCase cases[] = {
        {"the game asks, the run plays on", 3, 10, false, 2},
        {"both in one frame, the game first", 4, 4, false, 3},
        {"the run ends, the game asks later", 7, 5, true, 5},
    };
    for (const cCase& c : cases) {
        SCOPED_TRACE(c.name);
        const cRunEnd end = Play(c.nAskAt, c.nEndAt);
        EXPECT_TRUE(end.bEnded);
        EXPECT_EQ(end.bByRun, c.bByRun);
        EXPECT_EQ(end.nFrames, c.nFrames);
        EXPECT_EQ(s_Frames.bEndTaken, c.bByRun);
        EXPECT_EQ(s_nGameCloses, c.bByRun ? 0 : 1);
        // The frames before the end are counted one by one; none after it.
        const std::vector<int64_t>& counted = s_Frames.vCounted;
        ASSERT_GE(counted.size(), static_cast<size_t>(std::max(c.nAskAt, c.nEndAt)));
        for (size_t i = 0; i < counted.size(); ++i)
            EXPECT_EQ(counted[i], static_cast<int64_t>(i) < c.nFrames ? static_cast<int64_t>(i) + 1 : -1)
                << "frame " << i + 1;
    }
}
