// play/stage_clear.cpp
// State 4 of the play scene: after a clear the frozen stage with the sliding clear
// banner and the run's result, until the decide button (or the stage's automatic
// advance) leads to the next scene through the fade-out. The ranking entry is made
// here: by F3 while the result shows, or on leaving.
#include <cstdint>
#include <string>

#include "content/stage_data.h"
#include "graphics/blit.h"
#include "graphics/library_core.h"
#include "graphics/strip_effects.h"
#include "platform/keyboard.h"
#include "play/play_scene.h"
#include "play/ranking_drawing.h"
#include "records/game_fonts.h"
#include "records/ranking.h"
#include "records/system_data.h"
#include "records/user_options.h"
#include "shell/checked_access.h"
#include "shell/input_state.h"
#include "shell/scene_manager.h"
#include "shell/text_util.h"

namespace {

constexpr int kWordSheetSlot = 51;    // "bmp\Word.bmp"
constexpr int kResultFrames = 200;    // the banner count from which the result shows
constexpr int kBannerSlideEnd = 100;  // the banner slides in below this count
constexpr int kBannerStep = 4;        // the count's step per frame
constexpr int kRankingHintText = 27;  // system text of the ranking hint
constexpr uint16_t kDecide = 1;       // button bit 0

// Entry modes 0 and 1 take the ranking by F3 while the result shows; 2 and 3 on leaving.
bool RankingByKey(int32_t nEntryMode) {
    return nEntryMode == 0 || nEntryMode == 1;
}

}  // namespace

void cPlayScene::StageClear() {
    const bool bAuto = g_Stage.m_bAutoClear != 0;
    const int32_t nEntryMode = g_Option.m_nRankEntryMode;
    // 1.
    if (!bAuto) {
        if (CheckPauseKey()) {
            m_nSubState = 0;
            m_nState = 3;
            return;
        }
        CheckReplaySaveKeys();  // a save made here does not end the frame
        if (RankingByKey(nEntryMode) && (GetAsyncKeyState(VK_F3) & 0x8000)) EnterRanking();
    }
    // 2.
    if (m_nSubState == 0) {
        m_nBannerCount = 0;
        m_nSubState = 1;
    }
    cInputState& in = CheckedAt(g_InputStates, 0);
    in.ButtonTriggered(0);
    in.ApplyKeyRepeat();
    // 3.
    const bool bResultShown = m_nBannerCount >= kResultFrames;
    if (bResultShown && (bAuto || (in.m_wButton & kDecide))) {
        if (!bAuto) {
            if (m_bNewRecord && !RankingByKey(nEntryMode))
                EnterRanking();
            else
                RequestSound(1);
        }
        SetNextScene(GoToNextStage());
        m_nBannerCount = 0;
        m_nSubState = 0;
        m_nState = 7;
        return;
    }
    // 4.
    const bool bHint = !bAuto && !m_bRankingDone &&
                       CountValue(m_vNewRank, -1) != static_cast<int>(m_vNewRank.size()) &&
                       RankingByKey(nEntryMode);
    if (bHint) {
        Draw(0, 1, 0, 0);
        if (kRankingHintText < static_cast<int>(g_SystemData.m_vecText.size())) {
            const std::string& text = g_SystemData.m_vecText[kRankingHintText];
            g_Font[1].DrawText(&BackBuffer, 320 - 8 * MbsCharCount(text.c_str()), 456, text.c_str());
        }
    } else {
        Draw(0, 1, 0, 1);
    }
    // 5.
    if (g_Stage.m_bClearBanner) {
        m_nBannerCount += kBannerStep;
        DDSURFACEDATA* lpWords = g_lpSurfaceTable && g_nSurfaceTableCount > kWordSheetSlot
                                     ? &g_lpSurfaceTable[kWordSheetSlot]
                                     : nullptr;
        if (lpWords) {
            if (m_nBannerCount < kBannerSlideEnd)
                DDBltSplit(&BackBuffer, 256, 192, 128, 32, kBannerStep, kBannerSlideEnd - m_nBannerCount,
                           lpWords, 0, 64, 1, FALSE);
            else
                DDBltFast(&BackBuffer, 256, 192, 128, 32, lpWords, 0, 64, 1);
        }
    } else {
        m_nBannerCount = kResultFrames;
    }
    // 6.
    if (m_nBannerCount >= kResultFrames && g_SceneManager.m_bRanking && !bAuto)
        DrawResultPanel(&BackBuffer, 336, 224, &m_vNewRank);
}
