// play/play_replay.cpp
// The play scene's part of the replays: the replay read again when a played-back
// stage is set up anew, the seed each set-up takes (the replay's in playback, a new one
// recorded with the attempt otherwise, the previous attempt kept), the replays emptied
// when a game starts, the F1/F2 save keys, and the frame's parts: player 1's words
// recorded or played back, the per-frame flags, the shots' off-screen test, the hero's
// animation at the start of play and the menus' cursor sound.
#include "play/play_replay.h"

#include "content/stage_data.h"
#include "platform/clock.h"
#include "play/play_scene.h"
#include "records/progress_state.h"
#include "records/replay_file.h"
#include "records/system_data.h"
#include "shell/input_state.h"
#include "shell/main_window_handle.h"
#include "shell/sound.h"

namespace {
int s_bSeedOverride = 0;
int32_t s_nSeedOverride = 0;
}  // namespace

void SetPlaySeedOverride(int bOn, int32_t nSeed) {
    s_bSeedOverride = bOn ? 1 : 0;
    s_nSeedOverride = nSeed;
}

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
        m_nSeed = s_bSeedOverride ? s_nSeedOverride : static_cast<int32_t>(timeGetTime());
        g_Replay.m_nSeed = m_nSeed;
    } else if (s_bSeedOverride) {
        m_nSeed = s_nSeedOverride;
    }
}

void cPlayScene::ClearReplays() {
    g_Replay.Clear();
    g_ReplayPrev.Clear();
}

int cPlayScene::CheckReplaySaveKeys() {
    return ::CheckReplaySaveKeys();
}

void cPlayScene::RecordReplayFrame(cInputState& in) {
    if (!g_SystemData.m_bReplay) return;
    const uint16_t words[2] = {in.m_wDir, in.m_wButton};
    g_Replay.RecordFrame(words);
}

int cPlayScene::PlayReplayFrame(cInputState& in) {
    uint16_t words[2] = {0, 0};
    if (g_Replay.PlayFrame(words)) return 1;
    in.m_wDir = words[0];
    in.m_wButton = words[1];
    in.m_nDir = DirectionFromBits(&in.m_wDir);
    return 0;
}

void cPlayScene::ResetFrameContacts(cChara& chara) {
    chara.ResetFlowFrameFlags();
}

int cPlayScene::ShotLeftView(cShot& shot) {
    // The hero's shots leave by rule 3, every other shot by rule 4.
    const cChara* lpHero = Hero();
    const int bHeroShot = lpHero && shot.m_nOwnerId == lpHero->m_nId;
    return shot.IsOffScreenBy(g_Stage.m_OffScreen[bHeroShot ? 3 : 4]) ? 1 : 0;
}

void cPlayScene::StartHeroAnimation() {
    if (cChara* lpHero = Hero()) lpHero->m_Anim.SetSequence(lpHero->m_bFloat ? 2 : 0, 1);
}

void cPlayScene::PlayCursorSound(const uint16_t* pDir) {
    // The menus here are one column: a vertical move sounds the cursor.
    DS_PlayCursorSound(pDir, 2, 0);
}
