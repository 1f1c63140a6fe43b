// play/play_replay.cpp
// The play scene's part of the replays: the replay read again when a played-back
// stage is set up anew, the seed each set-up takes (the replay's in playback, a new one
// recorded with the attempt otherwise, the previous attempt kept), the replays emptied
// when a game starts, and the F1/F2 save keys.
#include "content/stage_data.h"
#include "frontend/progress_state.h"
#include "frontend/replay_file.h"
#include "frontend/system_data.h"
#include "platform/clock.h"
#include "play/play_scene.h"
#include "shell/main_window_handle.h"

void cPlayScene::ReloadReplay() {
    if (!IsReplayPlayback()) return;
    cStageData scratch;
    if (!g_Replay.LoadReplayFile(g_Stage.m_strPath.c_str(), g_Stage, scratch, g_Progress))
        PostCloseToMainWindow();
}

void cPlayScene::ChooseSeed() {
    if (IsReplayPlayback()) {
        g_Replay.Rewind();
        m_nSeed = g_Replay.m_nSeed;
    } else if (g_SystemData.m_bReplay) {
        g_ReplayProgressPrev = g_ReplayProgress;
        g_ReplayProgress = g_Progress;
        g_ReplayPrev = g_Replay;
        g_Replay.Clear();
        m_nSeed = static_cast<int32_t>(timeGetTime());
        g_Replay.m_nSeed = m_nSeed;
    }
}

void cPlayScene::ClearReplays() {
    g_Replay.Clear();
    g_ReplayPrev.Clear();
}

int cPlayScene::CheckReplaySaveKeys() {
    return ::CheckReplaySaveKeys();
}
