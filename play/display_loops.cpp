// play/display_loops.cpp
// The display loops that hold the game while something is shown: the timed wait of
// messages, effects, pictures and extra lives on the pause thread, and the ranking
// board on the ranking thread. The game thread waits for the loop's thread to end;
// the loop draws the frozen scene every frame and ends on WM_QUIT or a quit request.
#include <cstdint>
#include <vector>

#include "graphics/library_core.h"
#include "objects/display_thread.h"
#include "platform/clock.h"
#include "platform/message_queue.h"
#include "play/play_scene.h"
#include "play/ranking_drawing.h"
#include "records/progress_state.h"
#include "records/ranking.h"
#include "records/system_data.h"
#include "shell/checked_access.h"
#include "shell/input_state.h"
#include "shell/main_window_handle.h"
#include "shell/scene_manager.h"
#include "shell/win_main.h"

namespace {

constexpr uint16_t kDecide = 1;       // button bit 0
constexpr uint16_t kGenreSwitch = 8;  // button bit 3
constexpr DWORD kQuitGraceMs = 2000;  // a quit request ends the loop this long after

// What one turn of a display loop found before its frame.
enum class eTurn { Frame, Skip, End };

// The messages, the inactive window and the quit request of one turn. A quit request
// draws nothing and ends the loop (by WM_QUIT to itself) kQuitGraceMs later.
class cLoopTurn {
public:
    explicit cLoopTurn(const cPlayScene& scene) : m_Scene(scene) {}

    eTurn Next() {
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            return msg.message == WM_QUIT ? eTurn::End : eTurn::Skip;
        if (IsQuitRequested() || IsShuttingDown()) return eTurn::End;
        if (!g_bAppActive) {
            Sleep(1);
            return eTurn::Skip;
        }
        if (m_Scene.m_bQuit) {
            if (!m_bQuitSeen) {
                m_bQuitSeen = true;
                m_dwQuitAt = timeGetTime();
            } else if (timeGetTime() - m_dwQuitAt >= kQuitGraceMs) {
                PostThreadMessageA(GetCurrentThreadId(), WM_QUIT, 0, 0);
            }
            Sleep(1);
            return eTurn::Skip;
        }
        WaitFrame();
        if (!g_SceneManager.RestoreLostSurfaces()) PostCloseToMainWindow();
        return eTurn::Frame;
    }

private:
    const cPlayScene& m_Scene;
    bool m_bQuitSeen = false;
    DWORD m_dwQuitAt = 0;
};

}  // namespace

unsigned cPlayScene::EffectWaitLoop(void* lpArg) {
    cPlayScene& scene = *static_cast<cPlayScene*>(lpArg);
    if (scene.m_bQuit) return 1;
    // A copy of the input whose player 1 starts empty: keys held before the display
    // do not count.
    std::vector<cInputState> states = g_InputStates;
    if (!states.empty()) {
        cInputState& p1 = states[0];
        p1.ClearHistory();
        p1.TrimEvents();
        p1.Clear();
        p1.ClearButtons();
    }
    cWaitInfo& wait = scene.m_Wait;
    uint16_t wPrevButtons = 0;
    cLoopTurn turn(scene);
    for (;;) {
        const eTurn t = turn.Next();
        if (t == eTurn::End) break;
        if (t == eTurn::Skip) continue;
        g_SceneManager.PollInput(states);
        cInputState& in = CheckedAt(states, 0);
        const uint16_t wButtons = in.m_wButton;
        in.RecordHistory();
        in.ButtonTriggered(0);
        if (scene.CheckReplaySaveKeys()) continue;
        bool bEnd = false;
        if (wait.nTimer > 0) {
            --wait.nTimer;
        } else if (wait.bWaitKey) {
            if (!(wPrevButtons & kDecide) && (wButtons & kDecide)) {
                scene.RequestSound(wait.nKind == 1 ? 12 : 1);
                scene.m_bSwallowKey = 1;
                bEnd = true;
            }
        } else if (--wait.nCount < 0) {
            bEnd = true;
        }
        wPrevButtons = wButtons;
        if (bEnd) break;
        scene.Draw(0, 1, 0, 1);
        g_SceneManager.PresentFrame();
    }
    return 1;
}

unsigned cPlayScene::RankingDisplayLoop(void* lpArg) {
    cPlayScene& scene = *static_cast<cPlayScene*>(lpArg);
    const int nMode = CurrentPlayMode();
    const std::vector<uint8_t>& vGenres = CheckedAt(g_SystemData.m_vecRankingGenre, nMode).m_vecGenre;
    // The genre shown is made one the mode records (with none, it stays as it is).
    bool bAnyGenre = false;
    for (size_t g = 0; g < vGenres.size() && g < kRankingTables; ++g)
        bAnyGenre = bAnyGenre || vGenres[g] != 0;
    if (bAnyGenre) g_Progress.CycleRankingGenre(nMode, 0);
    cLoopTurn turn(scene);
    for (;;) {
        const eTurn t = turn.Next();
        if (t == eTurn::End) break;
        if (t == eTurn::Skip) continue;
        g_SceneManager.PollInput(g_InputStates);
        cInputState& in = CheckedAt(g_InputStates, 0);
        in.ButtonTriggered(0);
        in.ApplyKeyRepeat();
        if (in.m_wButton & kDecide) {
            scene.RequestSound(1);
            break;
        }
        if ((in.m_wButton & kGenreSwitch) && g_SystemData.CountRankingGenres(nMode) >= 2) {
            scene.RequestSound(6);
            g_Progress.CycleRankingGenre(nMode, 1);
        }
        scene.Draw(0, 1, 0, 1);
        const int32_t nGenre = g_Progress.m_nGenre;
        const int32_t nRow = nGenre >= 0 && nGenre < static_cast<int32_t>(scene.m_vNewRank.size())
                                 ? scene.m_vNewRank[nGenre]
                                 : -1;
        const cPlayWindowPos& pos = g_PlayWindowPos[2];
        DrawRankingBoard(g_Ranking, &BackBuffer, pos.x, pos.y, nGenre, nRow);
        g_SceneManager.PresentFrame();
    }
    return 1;
}

void cPlayScene::RunEffectWaitLoop(bool bWake) {
    RunDisplayThread(thPause, EffectWaitLoop, this, bWake);
}

void cPlayScene::RunGameWait(int32_t nFrames) {
    // The stop-the-game window of this wait draws nothing: the frozen scene is shown.
    m_Wait.Set(0, 0, nFrames, 0);
    RunEffectWaitLoop(true);
}
