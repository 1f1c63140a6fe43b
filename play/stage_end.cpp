// play/stage_end.cpp
// The end of a stage: the outcome of a defeat, what a taken item does (its pop-up,
// sound and command list), the stage clear with its totals, extra lives and ranking
// check, the next stage of a course and the scene the clear leads to, and the ranking
// entry with its board.
#include <algorithm>
#include <climits>
#include <iterator>
#include <cstdint>
#include <string>

#include "content/stage_data.h"
#include "content/stage_file.h"
#include "objects/display_thread.h"
#include "objects/hero.h"
#include "objects/item_object.h"
#include "objects/stage_chara.h"
#include "platform/clock.h"
#include "platform/message_queue.h"
#include "play/front_end_hooks.h"
#include "play/menu_cursor.h"
#include "play/play_scene.h"
#include "play/stage_load.h"
#include "records/progress_state.h"
#include "records/project_paths.h"
#include "records/ranking.h"
#include "records/system_data.h"
#include "records/user_file_save.h"
#include "records/user_options.h"
#include "records/world_map.h"
#include "shell/checked_access.h"
#include "shell/main_window.h"
#include "shell/main_window_handle.h"
#include "shell/path_util.h"
#include "shell/scene_manager.h"
#include "shell/win_main.h"

namespace {

constexpr int32_t kMaxLives = 99;
constexpr int kExtraLifeFrames = 30;

// The name the name-entry dialog edits while the play scene asks for it.
std::string* PlayerNameOfRunningScene() {
    auto* lpScene = dynamic_cast<cPlayScene*>(g_lpPlayScene);
    return lpScene ? &lpScene->m_strPlayerName : nullptr;
}

// The title menu's cursor on the item that began the game.
void CursorOnGameItem() {
    g_MenuCursor.Reset();
    g_MenuCursor.m_pCur->nY = g_SceneManager.m_nTitleChoice;
}

// a + b held inside the int32 range.
int32_t AddClamped(int32_t a, int32_t b) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} + b, INT32_MIN, INT32_MAX));
}

}  // namespace

int cPlayScene::OnDefeat(cStageChara& chara) {
    const int r = DefeatObject(&chara);
    if (r == 1) {
        OnStageClear();
        m_nSubState = 0;
        m_nState = 4;
    } else if (r == 2) {
        RequestSound(8);
        cChara* lpHero = Hero();
        if (lpHero && lpHero->Defeat() == 1) {
            OnStageClear();
            m_nSubState = 0;
            m_nState = 4;
        }
    }
    return r;
}

int cPlayScene::ApplyItemEffect(cItemObject& item, cChara& hero) {
    // A character without an item holds one that was never set up (not active).
    if (!item.m_bActive || item.m_Def.m_byPickup == 2) return 0;
    auto* lpHero = dynamic_cast<cHero*>(&hero);
    if (item.m_Def.m_bPopup && lpHero)
        lpHero->ShowPickupPopup(item.m_Def.m_byGraphicKind, item.m_Def.m_nGraphic,
                                item.m_Def.m_nGraphicFrame);
    RequestUserSound(item.m_Def.m_nSound);
    return lpHero ? lpHero->RunCommands(item.m_Def.m_vCommand) : 0;
}

void cPlayScene::OnStageClear() {
    RequestSound(14);
    CheckExtraLife();
    m_bRankingDone = 0;
    m_bNewRecord = 0;
    m_vNewRank.assign(kRankingTables, -1);
    // Rankings are taken at the last stage of a course only (always in direct play).
    if (!g_bDirectPlay && (!g_SceneManager.m_bRanking || !IsFinalStage(m_nNextStageKind))) return;
    const cProgressState& p = g_Progress;
    m_vResult = {p.m_nTotalScore, p.m_nTotalTime, p.m_nTotalClearTime, p.m_nTotalHp, p.m_nTotalSp};
    if (g_bFromEditor) return;
    const std::vector<uint8_t>& vModeGenres =
        CheckedAt(g_SystemData.m_vecRankingGenre, CurrentPlayMode()).m_vecGenre;
    m_bNewRecord = FindRunRanks(g_Ranking, vModeGenres, g_Stage.m_vRankingGenre, m_vResult, m_vNewRank);
}

void cPlayScene::CheckExtraLife() {
    cProgressState& p = g_Progress;
    const int32_t nOldTotal = p.m_nTotalScore;
    p.m_nTotalScore = AddClamped(p.m_nTotalScore, p.m_nScore);
    if (!m_bNoTimeLimit) p.m_nTotalTime = AddClamped(p.m_nTotalTime, m_nTime);
    p.m_nTotalClearTime = AddClamped(p.m_nTotalClearTime, m_nPlayTime);
    if (cChara* lpHero = Hero()) {
        p.m_nTotalHp = AddClamped(p.m_nTotalHp, lpHero->m_nHp);
        p.m_nTotalSp = AddClamped(p.m_nTotalSp, lpHero->m_nSp);
    }
    const int32_t nStep = g_SystemData.m_nExtraLifeScore;
    if (p.m_nLives == kUnlimitedLives || !g_SystemData.m_bExtraLife || nStep == 0) return;
    const int32_t nLives = p.m_nTotalScore / nStep - nOldTotal / nStep;
    for (int32_t i = 0; i < nLives; ++i) {
        // Lives above the cap (a mode that starts with more) are kept, never lowered.
        if (p.m_nLives < kMaxLives) ++p.m_nLives;
        RequestSound(15);
        ShowExtraLifeWindow();
        m_Wait.Set(4, 0, kExtraLifeFrames, 0);
        RunEffectWaitLoop(true);
        RemoveExtraLifeWindow();
        if (m_bQuit) {
            PostMessageA(g_hWnd, WM_CLOSE, 0, 0);
            return;
        }
        // An inactive window holds the game here; a close request ends the wait.
        while (!g_bAppActive && !m_bQuit && !IsQuitRequested() && !IsShuttingDown()) Sleep(1);
    }
}

void cPlayScene::ShowExtraLifeWindow() {
    // The rising 16-dot icon above the hero, fixed where it first shows, living 30
    // frames that count in the frozen frames of the wait too.
    const cChara* lpHero = Hero();
    m_lMessage.emplace_back(MESSAGE_EXTRA_LIFE, nullptr, 0, 0, 0, 4, 0, 0, 0, 0, 0, 1, 2, kExtraLifeFrames, 1,
                            lpHero ? lpHero->m_nId : 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

void cPlayScene::RemoveExtraLifeWindow() {
    // The window may have ended by itself during the wait; one step shows one at a time.
    for (auto it = m_lMessage.begin(); it != m_lMessage.end();)
        it = it->m_nKind == MESSAGE_EXTRA_LIFE ? EraseMessage(it) : std::next(it);
}

int cPlayScene::NextStageFileName(std::string& out, int nStage) {
    out.clear();
    if (!g_Progress.m_bSeriesStart || m_nNextStageKind == 0) return 0;
    const bool bNamed = !m_strNextStage.empty();
    std::string base = bNamed ? m_strNextStage : g_Progress.m_strStagePath;
    // A base without its closing dot (empty) names no file at all.
    if (base.empty()) return 0;
    base.pop_back();
    const char* lpExt = ExtensionTable[EXT_STAGE];
    const std::string name = bNamed ? base + "." + lpExt : base + "-" + std::to_string(nStage) + "." + lpExt;
    std::string found;
    if (!FindNumberedFileStr(found, name, lpExt)) return 0;
    out = found;
    return 1;
}

int cPlayScene::IsFinalStage(int nStage) {
    std::string name;
    return NextStageFileName(name, nStage) ? 0 : 1;
}

int cPlayScene::LoadNextStage(const std::string& strName) {
    return LoadStageFile(strName.c_str(), 1, &g_StageStart) ? 1 : 0;
}

int cPlayScene::GoToNextStage() {
    cProgressState& p = g_Progress;
    if (g_Stage.m_bCarryOverOut) {
        for (size_t i = 0; i < m_vPlayer.size(); ++i) {
            const cHero& hero = m_vPlayer[i];
            p.StoreCarryOver(static_cast<int>(i), hero.m_Def, hero.m_nHp, hero.m_nSp,
                             hero.m_Def.m_nStartEffect, hero.m_Def.m_chStartEffectVariant,
                             hero.m_Def.m_byStartEffectValue, m_nTime, p.m_nLives, p.m_nBgm);
        }
    }
    const int32_t nStagePart = p.m_nStagePart;
    // The next stage of the course, when the stage named one and its file loads.
    const auto nextStage = [&] {
        if (!p.m_bSeriesStart || m_nNextStageKind == 0) return false;
        p.m_nStagePart = m_nNextStageKind;
        std::string name;
        if (!NextStageFileName(name, m_nNextStageKind) || !LoadNextStage(name)) return false;
        ClearReplays();
        return true;
    };
    switch (g_SceneManager.m_nTitleChoice) {
        case 0:
        case 1: {
            if (nextStage()) return SCENE_PLAY;
            CheckedAt(p.m_vecSwitch, p.m_nStageNo) = 1;
            p.RecordStageScore(p.m_strStagePath, p.m_nTotalScore);
            const int32_t nAfter = p.m_lpMapEntry ? p.m_lpMapEntry->m_nAfterClear : 0;
            if (nAfter == 2) {
                CursorOnGameItem();
                return SCENE_TITLE;
            }
            if (nAfter == 1) p.StartNextRound();
            p.m_nStagePart = nStagePart;
            return SCENE_WORLDMAP;
        }
        case 2: {
            if (nextStage()) return SCENE_PLAY;
            cChallengeResult& result = CheckedAt(p.m_vecChallenge, p.m_nStageNo - 1);
            result.m_bCleared = 1;
            if (p.m_nTotalScore > result.m_nBest) {
                p.m_nBestTotal = AddClamped(p.m_nBestTotal, p.m_nTotalScore - result.m_nBest);
                result.m_nBest = p.m_nTotalScore;
            }
            if (p.m_nStageNo >= p.m_nChallengeOpen)
                p.m_nChallengeOpen = std::min(p.m_nStageNo + 1, g_SystemData.m_nStageCount);
            SaveUserFile(p, ProjectPathTable[PATH_CHALLENGE_SAVE]);
            p.m_nStagePart = nStagePart;
            return SCENE_STAGESELECT;
        }
        case 3:
            if (!p.m_bSeriesStart || g_bDirectPlay) {
                // The fade-out opens the played file again.
                p.m_bStartPos = 0;
                return SCENE_PLAY;
            }
            if (nextStage()) return SCENE_PLAY;
            p.m_nStagePart = nStagePart;
            return SCENE_TITLE;
        case 4:
            p.RestoreCheckpoint(1);
            return SCENE_PLAY;
        default:
            return SCENE_STAGESELECT;
    }
}

std::string* (*g_pfnPlayerNameForEntry)() = nullptr;

void cPlayScene::RunNameEntry() {
    g_pfnPlayerNameForEntry = PlayerNameOfRunningScene;
    SendRequestAndWait(UM_NAMEENTRY, 0);
}

void cPlayScene::RunRankingDisplay() {
    RunDisplayThread(thRanking, RankingDisplayLoop, this, true);
}

void cPlayScene::EnterRanking() {
    if (!g_SceneManager.m_bRanking || !m_bNewRecord || m_bRankingDone) return;
    const int32_t nMode = g_Option.m_nRankEntryMode;
    if (nMode == 0 || nMode == 2) {
        m_strPlayerName = g_Progress.m_strRankName;
        RunNameEntry();
        g_Progress.m_strRankName = m_strPlayerName;
    } else {
        m_strPlayerName = g_Option.m_strName;
    }
    RequestSound(16);
    InsertRun(g_Ranking, m_vNewRank, m_vResult, m_strPlayerName);
    SaveRankingForMode(&g_Ranking, CurrentPlayMode(), g_Progress.m_strStagePath.c_str());
    m_bRankingDone = 1;
    RunRankingDisplay();
}

void cPlayScene::LoadRanking() {
    if (g_SceneManager.m_bRanking)
        LoadRankingForMode(&g_Ranking, CurrentPlayMode(), g_Progress.m_strStagePath.c_str());
}
