// shell/scene_manager.cpp
#include "shell/scene_manager.h"

#include <atomic>
#include <cstdio>
#include <new>

#include "platform/clock.h"
#include "platform/init_order.h"
#include "platform/message_queue.h"
#include "shell/frame_timing.h"
#include "shell/input_key_config.h"
#include "shell/input_script.h"
#include "shell/input_state.h"
#include "shell/main_window.h"
#include "shell/message_boxes.h"
#include "shell/system_ini.h"

namespace {

// Clears the back buffer: what a scene type shows before its scene is registered.
class cBlankScene : public cSceneBase {
public:
    int RunFrame() override {
        if (m_nState == -1) {
            Init();
            m_nState = 0;
        }
        if (FrameGraphics().pfnClearBackBuffer) FrameGraphics().pfnClearBackBuffer();
        return 1;
    }
};

// Stands in for the play type. It has to derive from cPlaySceneBase, because PlayScene() casts
// whatever is in m_lpGame to that type without a check.
class cBlankPlayScene : public cPlaySceneBase {
public:
    // Only sets the flag. The close is posted by the next RunFrame, on the thread that runs the
    // frames.
    void RequestQuit() override { m_bQuit = 1; }
    int RunFrame() override {
        if (m_bQuit) {
            PostMessageA(g_hWnd, WM_CLOSE, 0, 0);
            return 1;
        }
        if (FrameGraphics().pfnClearBackBuffer) FrameGraphics().pfnClearBackBuffer();
        return 1;
    }

private:
    // Atomic because the window thread sets it while the game thread reads it. It is never
    // cleared, so each later frame posts WM_CLOSE again.
    std::atomic<int32_t> m_bQuit{0};
};

cSceneBase* MakeBlankScene() {
    return new (std::nothrow) cBlankScene;
}
cSceneBase* MakeBlankPlayScene() {
    return new (std::nothrow) cBlankPlayScene;
}

SceneFactory s_Factories[kSceneTypes] = {};
cFrameGraphics s_Graphics;

// The frame times of the last 16 frames and their average.
struct cFrameStats {
    DWORD dwTimes[16] = {};
    int nIndex = 0;
    // Refreshed once every 16 frames, so it reads 0 until the ring has been filled for the first
    // time.
    int nAverage = 0;
};
cFrameStats s_Stats;

}  // namespace

// Held to the end of the process: the game's objects and the threads still use it while
// they are destroyed.
INIT_ORDER_SCENES cSceneManager g_SceneManager;

// Types out of range are ignored. A scene that already exists stays as it is; the new maker is
// used when SwitchScene next finds the slot empty.
void RegisterSceneFactory(int nType, SceneFactory make) {
    if (nType >= 0 && nType < kSceneTypes) s_Factories[nType] = make;
}

void SetFrameGraphics(const cFrameGraphics& graphics) {
    s_Graphics = graphics;
}

const cFrameGraphics& FrameGraphics() {
    return s_Graphics;
}

int FrameBackEnd() {
    return s_Graphics.pfnBackEnd ? s_Graphics.pfnBackEnd() : 0;
}

void ResetFrameStats() {
    s_Stats = cFrameStats{};
}

void WaitFrame() {
    if (FrameBackEnd() != 1) return;
    while (!FrameLimit(static_cast<unsigned>(g_SceneManager.m_nFps))) Sleep(1);
}

int32_t& CurrentPlayMode() {
    return g_SceneManager.m_nPlayMode;
}

// Every value without a case of its own lands on the option slot, so callers must check the range
// first, as SceneOf and SwitchScene do.
cSceneBase*& cSceneManager::SlotOf(int nType) {
    switch (nType) {
        case SCENE_TITLE:
            return m_lpTitle;
        case SCENE_WORLDMAP:
            return m_lpWorldMap;
        case SCENE_MAPMENU:
            return m_lpMapMenu;
        case SCENE_STAGESELECT:
            return m_lpStageSelect;
        case SCENE_PLAY:
            return m_lpGame;
        default:
            return m_lpOption;
    }
}

cSceneBase* cSceneManager::SceneOf(int nType) const {
    if (nType < 0 || nType >= kSceneTypes) return nullptr;
    return const_cast<cSceneManager*>(this)->SlotOf(nType);
}

// Works on a reference to the slot, so clearing it is what lets SwitchScene build a fresh object
// later.
void cSceneManager::DeleteScene(int nType) {
    cSceneBase*& slot = SlotOf(nType);
    if (!slot) return;
    delete slot;
    slot = nullptr;
}

// Returns 0 when lost DirectDraw surfaces could not be restored. That frame polls no input, runs
// no scene and presents nothing.
int cSceneManager::GameFrame(std::vector<cInputState>& states) {
    WaitFrame();
    // Started after the pacing wait and read before the text and the present, so the frame time
    // covers neither.
    TimerStart();
    if (FrameBackEnd() == 1 && !RestoreLostSurfaces()) return 0;
    PollInput(states);
    // A change of m_nScene made inside RunFrame takes effect here one frame later, so the running
    // scene is not deleted under its own call.
    SwitchScene(m_nScene);
    // A type whose object could not be made runs no frame.
    if (cSceneBase* scene = SceneOf(m_nScene)) scene->RunFrame();
    const int fps = CountFps(1);
    const DWORD dwFrameTime = TimerElapsed(1);
    if (cPlaySceneBase* play = PlayScene()) play->SetFpsShown(fps);
    if (g_SystemIni.nShowFps != 0) {
        s_Stats.dwTimes[s_Stats.nIndex++] = dwFrameTime;
        if (s_Stats.nIndex >= 16) {
            s_Stats.nIndex = 0;
            DWORD dwSum = 0;
            for (DWORD t : s_Stats.dwTimes) dwSum += t;
            // The shift divides by the 16 entries: sixteen frames of 10 ms sum to 160, and 160 >>
            // 4 gives 10.
            s_Stats.nAverage = static_cast<int>(dwSum >> 4);
        }
        char text[64];
        std::snprintf(text, sizeof text, "FPS%2d(%2d)", fps, s_Stats.nAverage);
        if (s_Graphics.pfnDrawText) {
            if (g_SystemIni.nShowFps == 2) {
                s_Graphics.pfnDrawText(0, 549, 469, 0, text);
            } else {
                s_Graphics.pfnDrawText(1, 495, 463, 1, text);
            }
        }
    }
    PresentFrame();
    return 1;
}

// Deletes the other scenes before it builds the wanted one, so two types never exist side by side.
// When the wanted scene is already there it is kept with its state, which makes the call on each
// frame harmless.
void cSceneManager::SwitchScene(int nType) {
    static constexpr int kDeleteOrder[kSceneTypes] = {SCENE_TITLE,       SCENE_MAPMENU, SCENE_WORLDMAP,
                                                      SCENE_STAGESELECT, SCENE_PLAY,    SCENE_OPTION};
    for (int type : kDeleteOrder)
        if (type != nType) DeleteScene(type);
    // With a type out of range all six scenes are gone by now and none is made.
    if (nType < 0 || nType >= kSceneTypes) return;
    cSceneBase*& slot = SlotOf(nType);
    if (slot) return;
    SceneFactory make = s_Factories[nType];
    if (!make) make = nType == SCENE_PLAY ? MakeBlankPlayScene : MakeBlankScene;
    slot = make();
    // The slot stays null after a failed allocation, so the next frame tries again.
    if (!slot) OutOfMemoryBox();
}

void cSceneManager::DeleteAllScenes() {
    static constexpr int kOrder[kSceneTypes] = {SCENE_TITLE,       SCENE_WORLDMAP, SCENE_MAPMENU,
                                                SCENE_STAGESELECT, SCENE_OPTION,   SCENE_PLAY};
    for (int type : kOrder) DeleteScene(type);
}

int cSceneManager::RestoreLostSurfaces() {
    if (FrameBackEnd() == 2) return 1;
    return s_Graphics.pfnRestoreDirectDraw ? s_Graphics.pfnRestoreDirectDraw() : 1;
}

// Fills only the first state. An installed hook replaces the devices altogether.
void cSceneManager::PollInput(std::vector<cInputState>& states) {
    if (states.empty()) return;
    // An input script in place of the devices (unattended runs).
    if (InputPollHook pfnHook = GetInputPollHook()) {
        pfnHook(states[0]);
        return;
    }
    if (g_KeyConfig.bUse) {
        states[0].PollConfigured(1, 60);
    } else {
        states[0].PollSimple(0, 3, 60);
    }
}

void cSceneManager::PresentFrame() {
    if (!s_Graphics.pfnPresent) return;
    // Without a play scene this is 0; a stage at exactly 60 still waits for the vertical blank.
    const int bFast = PlayScene() && PlayScene()->StageFrameRate() > 60;
    const int result = s_Graphics.pfnPresent(m_nFps, bFast);
    // A Direct3D device lost in a window is restored by the window thread.
    if (result == 0 && FrameBackEnd() == 2) SendMessageA(g_hWnd, UM_RESTORE, 0, 0);
}
