// tests/play/display_loops_test.cpp
// The display loops on their own threads: a timed wait draws its frames and ends, a
// key wait ends on the decide key, a quit request or WM_QUIT ends any wait, and the
// ranking board ends on the decide key and switches its genre. A close that came
// during a wait closes the window from whatever state the play scene is in.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/message_queue.h"
#include "records/progress_state.h"
#include "records/system_data.h"
#include "shell/input_script.h"
#include "shell/input_state.h"
#include "shell/main_window_handle.h"
#include "shell/scene_manager.h"
#include "shell/win_main.h"
#include "tests/play/play_scene_fixture.h"

namespace {

constexpr int kScancodeZ = 29;  // decide
constexpr int kScancodeV = 25;  // button 3: the genre switch

class cLoopScene : public cTestPlayScene {
public:
    void SceneEffectWait() { cPlayScene::RunEffectWaitLoop(true); }
    void SceneRankingDisplay() { cPlayScene::RunRankingDisplay(); }
    // Drawn on the loop's thread: its id is kept for the WM_QUIT of a close.
    void Draw(int bFull, int bFrozen, int bAdvance, int bCaption) override {
        cTestPlayScene::Draw(bFull, bFrozen, bAdvance, bCaption);
        m_dwLoopThread = GetCurrentThreadId();
        ++m_nLoopDraws;
    }
    std::atomic<DWORD> m_dwLoopThread{0};
    std::atomic<int> m_nLoopDraws{0};
};

// An active window, one input state, and the keys let go afterwards.
struct cLoopWorld {
    cLoopWorld() : m_bActive(g_bAppActive) {
        g_bAppActive = 1;
        g_InputStates.assign(1, cInputState{});
    }
    ~cLoopWorld() {
        KeyboardKeyEvent(kScancodeZ, false, false);
        KeyboardKeyEvent(kScancodeV, false, false);
        g_InputStates.clear();
        g_bAppActive = m_bActive;
    }
    int32_t m_bActive;
};

// After nMs, or once the loop has drawn nDraws frames when nDraws is given (unless the
// loop ended before), does what the main window's close does during a display: the
// scene's quit request and WM_QUIT to the loop's thread. With a long delay it only
// bounds a test that should end by itself.
class cLateQuit {
public:
    cLateQuit(cLoopScene& scene, int nMs = 30, int nDraws = 0)
        : m_Thread([this, &scene, nMs, nDraws] {
              for (int i = 0; i < nMs && !m_bDone && (nDraws == 0 || scene.m_nLoopDraws < nDraws); ++i)
                  Sleep(1);
              if (m_bDone) return;
              scene.RequestQuit();
              if (const DWORD id = scene.m_dwLoopThread) PostThreadMessageA(id, WM_QUIT, 0, 0);
          }) {}
    ~cLateQuit() {
        m_bDone = true;
        m_Thread.join();
    }

private:
    std::atomic<bool> m_bDone{false};
    std::thread m_Thread;
};

// The closes posted to the main window, taken from this thread's queue, which stands
// for the window thread's.
class cCloseWatch {
public:
    cCloseWatch() : m_hPrev(g_hWnd) {
        SetWindowThread();
        g_hWnd = reinterpret_cast<HWND>(0x51);
        Closes();
    }
    ~cCloseWatch() {
        Closes();
        g_hWnd = m_hPrev;
    }
    int Closes() {
        int n = 0;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            n += msg.message == WM_CLOSE && msg.hwnd == g_hWnd;
        return n;
    }

private:
    HWND m_hPrev;
};

}  // namespace

TEST(DisplayLoops, ATimedWaitDrawsItsFramesAndEnds) {
    cLoopWorld world;
    cLoopScene scene;
    scene.SetWait(4, 0, 3, 0);
    scene.SceneEffectWait();
    EXPECT_EQ(scene.m_nDraws, 3);
    EXPECT_EQ(scene.m_nLastDraw, 101);  // frozen, with the caption
    EXPECT_FALSE(thPause.IsHeld());
}

TEST(DisplayLoops, AKeyWaitEndsOnTheDecideKeyPressedDuringIt) {
    struct Case {
        int nKind;
        const char* lpSound;
    };
    for (const Case& c : {Case{1, "RequestSound 12"}, Case{2, "RequestSound 1"}}) {
        SCOPED_TRACE(c.nKind);
        cLoopWorld world;
        cLoopScene scene;
        scene.SetWait(c.nKind, 1, 0, 1);  // no lock-out frames
        KeyboardKeyEvent(kScancodeZ, true, false);
        {
            cLateQuit bound(scene, 5000);
            scene.SceneEffectWait();
        }
        ASSERT_FALSE(scene.m_vCalls.empty());
        EXPECT_EQ(scene.m_vCalls.back(), c.lpSound);
        EXPECT_EQ(scene.m_bSwallowKey, 1);
    }
}

TEST(DisplayLoops, AQuitRequestEndsAWaitWithoutAKey) {
    cLoopWorld world;
    {
        cLoopScene scene;
        scene.RequestQuit();  // already asked: nothing is shown
        scene.SetWait(4, 0, 30, 0);
        scene.SceneEffectWait();
        EXPECT_EQ(scene.m_nDraws, 0);
    }
    {
        // A wait for a key nobody presses ends only by the close (a hang would be
        // caught by the test's time-out); no key ended it.
        cLoopScene scene;
        scene.SetWait(1, 1, 0, 1);
        {
            cLateQuit quit(scene);
            scene.SceneEffectWait();
        }
        EXPECT_TRUE(scene.m_bQuit);
        EXPECT_TRUE(scene.m_vCalls.empty());
        EXPECT_EQ(scene.m_bSwallowKey, 0);
        EXPECT_FALSE(thPause.IsHeld());
    }
}

// Every state the play scene can be in when a close has come, the play itself and the
// menus and displays around it, posts the close to the main window and does nothing
// else.
TEST(DisplayLoops, ACloseThatCameDuringAWaitClosesTheWindowFromEveryState) {
    cLoopWorld world;
    cCloseWatch watch;
    const char* const kStates[kPlayStates] = {"fade-in",     "banner",   "play",      "pause",
                                              "stage clear", "continue", "game over", "fade-out"};
    for (int nState = 0; nState < kPlayStates; ++nState) {
        SCOPED_TRACE(kStates[nState]);
        cLoopScene scene;
        scene.m_nState = nState;
        scene.RequestQuit();
        scene.RunFrame();
        EXPECT_EQ(watch.Closes(), 1);
        EXPECT_EQ(scene.m_nState, nState);
        EXPECT_EQ(scene.m_nDraws, 0);
        EXPECT_TRUE(scene.m_vCalls.empty());
    }
}

// The close comes while a game wait shows (the main window's request and WM_QUIT to the
// loop's thread); the flow that ran the wait goes on to a stage clear: the frame after
// the wait, in the clear's state, closes the window.
TEST(DisplayLoops, ACloseDuringAGameWaitFollowedByAStageClearClosesTheWindow) {
    cLoopWorld world;
    cCloseWatch watch;
    cLoopScene scene;
    scene.m_nState = 2;
    scene.SetWait(0, 0, 1000000, 0);  // far longer than the test
    {
        cLateQuit quit(scene, 60000, 1);  // once the loop draws
        scene.SceneEffectWait();
    }
    EXPECT_EQ(watch.Closes(), 0);  // the loop itself leaves the close to the game
    scene.m_nState = 4;
    scene.m_nSubState = 0;
    scene.RunFrame();
    EXPECT_EQ(watch.Closes(), 1);
    EXPECT_EQ(scene.m_nState, 4);
    for (int i = 0; i < 3; ++i) scene.RunFrame();
    EXPECT_EQ(watch.Closes(), 3) << "every frame until the window has gone";
}

TEST(DisplayLoops, TheRankingBoardSwitchesItsGenreAndEndsOnDecide) {
    cLoopWorld world;
    const cSystemData savedSystem = g_SystemData;
    const int32_t nSavedGenre = g_Progress.m_nGenre;
    const int32_t nSavedMode = CurrentPlayMode();
    CurrentPlayMode() = 1;
    g_SystemData.m_vecRankingGenre.assign(4, cRankingModeRecord{});
    g_SystemData.m_vecRankingGenre[1].m_bEnabled = 1;
    g_SystemData.m_vecRankingGenre[1].m_vecGenre = {0, 1, 0, 1, 0};
    g_Progress.m_nGenre = 0;  // made the first genre the mode records
    {
        cLoopScene scene;
        KeyboardKeyEvent(kScancodeV, true, false);
        {
            // A few frames drawn, however slowly the machine runs them: the key has
            // been seen by then.
            cLateQuit quit(scene, 5000, 3);
            scene.SceneRankingDisplay();
        }
        EXPECT_EQ(g_Progress.m_nGenre, 3);  // 1, then one switch: the held key counts once
        EXPECT_GE(scene.m_nDraws, 1);
        KeyboardKeyEvent(kScancodeV, false, false);
    }
    {
        cLoopScene scene;
        g_InputStates.assign(1, cInputState{});  // no button latched from before
        KeyboardKeyEvent(kScancodeZ, true, false);
        {
            cLateQuit bound(scene, 5000);
            scene.SceneRankingDisplay();
        }
        EXPECT_EQ(scene.m_vCalls.back(), "RequestSound 1");
        EXPECT_EQ(scene.m_nDraws, 0);
    }
    g_SystemData = savedSystem;
    g_Progress.m_nGenre = nSavedGenre;
    CurrentPlayMode() = nSavedMode;
}

// An input script takes the devices' place in the loops' polls too: a scripted decide
// ends a key wait, and one the script does not hold leaves it waiting.
TEST(DisplayLoops, AnInputScriptReachesTheKeyWait) {
    cLoopWorld world;
    cInputScript script;
    ASSERT_TRUE(script.Parse("3 -\n1 A\n", nullptr));
    FeedInputScript(&script);
    cLoopScene scene;
    scene.SetWait(2, 1, 0, 1);
    {
        cLateQuit bound(scene, 5000);
        scene.SceneEffectWait();
    }
    FeedInputScript(nullptr);
    EXPECT_EQ(script.FramesTaken(), 4);
    ASSERT_FALSE(scene.m_vCalls.empty());
    EXPECT_EQ(scene.m_vCalls.back(), "RequestSound 1");
    EXPECT_EQ(scene.m_nDraws, 3);
}
