// play/play_states.cpp
// The play scene's frame entry and its states: the fade-in over the frozen first
// frame and the start banner; the wait block of the display loop; taking a life.
#include <array>
#include <cstdint>
#include <cstring>

#include "content/stage_data.h"
#include "frontend/menu_cursor.h"
#include "frontend/progress_state.h"
#include "graphics/blit.h"
#include "graphics/fade.h"
#include "graphics/library_core.h"
#include "graphics/palette.h"
#include "graphics/strip_effects.h"
#include "play/play_graphics.h"
#include "play/play_scene.h"
#include "shell/main_window_handle.h"
#include "shell/report_log.h"

namespace {

constexpr int kWordSheetSlot = 51;  // "bmp\Word.bmp"
constexpr int kBannerFrames = 80;   // a banner shows while its count is below this

// The surface-table slots the play scene loads when it is entered from another
// scene (2-47, 49-51, 55-70), and the background layers' slots.
constexpr int kPlaySurfaceSlotCount = 65;
constexpr int kBackgroundLayers = 8;
constexpr auto MakePlaySlots() {
    std::array<int, kPlaySurfaceSlotCount> a{};
    int n = 0;
    for (int i = 2; i <= 47; ++i) a[n++] = i;
    for (int i = 49; i <= 51; ++i) a[n++] = i;
    for (int i = 55; i <= 70; ++i) a[n++] = i;
    return a;
}
constexpr std::array<int, kPlaySurfaceSlotCount> kPlaySlotTable = MakePlaySlots();
const int* const kPlaySurfaceSlots = kPlaySlotTable.data();
constexpr int kBackgroundSlots[kBackgroundLayers] = {55, 56, 57, 58, 59, 60, 61, 62};

DDSURFACEDATA* WordSheet() {
    if (!g_lpSurfaceTable || g_nSurfaceTableCount <= kWordSheetSlot) return nullptr;
    return &g_lpSurfaceTable[kWordSheetSlot];
}

}  // namespace

void cWaitInfo::Set(int nNewKind, int bNewWaitKey, int nNewCount, int nAux) {
    nKind = nNewKind;
    bWaitKey = bNewWaitKey;
    nCount = nNewCount;
    nReserved = 0;
    nTimer = bNewWaitKey && nNewKind == 1 && nAux == 0 ? 10 : 0;
}

const cPlayScene::StateFn cPlayScene::s_pfnState[kPlayStates] = {
    &cPlayScene::FadeIn, &cPlayScene::StartBanner, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

int cPlayScene::RunFrame() {
    if (m_nState == -1) {
        try {
            Init();
        } catch (const char* lpText) {
            EcLogFatal(g_hWnd, "%s", lpText);
        }
        m_nState = 0;
    }
    if (m_nState < 0 || m_nState >= kPlayStates) return 0;
    const StateFn fn = s_pfnState[m_nState];
    if (fn) (this->*fn)();
    return 0;
}

void cPlayScene::FadeIn() {
    Draw(0, 1, 0, 1);
    if (DDFadeIn(reinterpret_cast<BYTE*>(g_ScreenPalette), 0, 255, 0, 0, 0, FadeStep(),
                 reinterpret_cast<const BYTE*>(g_Palette), FALSE))
        m_nState = 1;
}

void cPlayScene::StartBanner() {
    Draw(0, 1, 0, 1);
    if (!(IsEditorDirectPlay())) {
        DDSURFACEDATA* lpWords = WordSheet();
        if (IsReplayPlayback()) {
            if (++m_nBannerCount < kBannerFrames) {
                if (lpWords) DDBltFast(&BackBuffer, 256, 224, 128, 32, lpWords, 0, 32, 1);
                return;
            }
        } else if (g_Stage.m_bStageBanner) {
            if (++m_nBannerCount < kBannerFrames) {
                if (lpWords) {
                    DDBltFast(&BackBuffer, 256, 224, 128, 32, lpWords, 0, 0, 1);
                    DDDrawNumber(&BackBuffer, 384, 224, 32, 32, lpWords, 0, 128, 1, g_Progress.m_nStagePart,
                                 1, FALSE, 0);
                }
                return;
            }
        } else if (g_Stage.m_bStartBanner) {
            if (++m_nBanner2Count < kBannerFrames) {
                if (lpWords) DDBltFast(&BackBuffer, 280, 224, 80, 32, lpWords, 160, 0, 1);
                return;
            }
        }
    }
    StartHeroAnimation();
    m_nBannerCount = 0;
    m_nState = 2;
}

int cPlayScene::TakeLife(cProgressState& progress) {
    if (g_bDirectPlay) return 1;
    if (progress.m_nLives == 999999) return 1;
    if (progress.m_nLives >= 1) {
        --progress.m_nLives;
        return 1;
    }
    return 0;
}

void cPlayScene::Init() {
    m_vNewRank.assign(5, 0);
    m_vResult.assign(5, 0);
    SetBackgroundPaths();
    if (!PreviousSceneWasPlay()) {
        if (!LoadSceneSurfaces(kPlaySurfaceSlots, kPlaySurfaceSlotCount)) return;
        ComposeCellSheets();
        LoadCharaExcGraphics();
        LoadSwordGraphics();
        LoadEffectGraphics();
        ResetSession();
        TakeLife(g_Progress);
    } else if (!LoadSceneSurfaces(kBackgroundSlots, kBackgroundLayers)) {
        return;
    }
    SetStage(PreviousSceneWasPlay(), 1);
    g_MenuCursor.Reset();
    m_nSubState = 0;
}

void cPlayScene::SetBackgroundPaths() {
    if (!g_lpBitmapLoadTable || g_nSurfaceTableCount <= kBackgroundSlots[kBackgroundLayers - 1]) return;
    for (int i = 0; i < kBackgroundLayers; ++i) {
        DDLOADDATA& load = g_lpBitmapLoadTable[kBackgroundSlots[i]];
        load.szFileName[0] = '\0';
        if (static_cast<int>(g_Stage.m_vBackground.size()) <= i) continue;
        const cBackgroundLayer& layer = g_Stage.m_vBackground[i];
        if (!layer.m_bVisible) continue;
        const DDLOADDATA record = BitmapLoadRecord(layer.m_strPicture, 0, 0, 0);
        std::memcpy(load.szFileName, record.szFileName, sizeof load.szFileName);
        BOOL bTooBig = FALSE;
        DDCheckBitmapSize(&bTooBig, load.szFileName, 640, 480);
        load.bSystemMemory = bTooBig;
    }
}

bool cPlayScene::LoadSceneSurfaces(const int* lpSlots, int nCount) {
    if (!g_lpSurfaceTable) return true;
    if (DDLoadSurface(g_lpSurfaceTable, lpSlots, nCount)) return true;
    PostCloseToMainWindow();
    return false;
}

void cPlayScene::ResetSession() {
    g_Progress.m_nLives = g_Progress.m_nStartLives;
    g_Progress.m_nScore = g_Progress.m_nTotalScore = 0;
    g_Progress.m_nTotalTime = g_Progress.m_nTotalClearTime = 0;
    g_Progress.m_nTotalHp = g_Progress.m_nTotalSp = 0;
    g_Progress.m_bStartPos = 0;
    m_ScrollX.m_dPos = m_ScrollY.m_dPos = 0;
    m_nSubState = m_nBannerCount = m_nBanner2Count = 0;
    m_bSwallowKey = 0;
    m_nTime = 0;
    m_bRankingDone = 0;
    RemoveMessageWindows();
    if (!IsReplayPlayback()) ClearReplays();
    if (g_bDirectPlay) g_Progress.m_nStagePart = 1;
    LoadRanking();
}
