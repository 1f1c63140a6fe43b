// play/play_states.cpp
// The play scene's frame entry and its states: the fade-in over the frozen first
// frame and the start banner; the wait block of the display loop; taking a life.
#include <cstdint>

#include "content/stage_data.h"
#include "frontend/progress_state.h"
#include "graphics/blit.h"
#include "graphics/fade.h"
#include "graphics/library_core.h"
#include "graphics/palette.h"
#include "graphics/strip_effects.h"
#include "play/play_scene.h"
#include "shell/main_window_handle.h"
#include "shell/report_log.h"

namespace {

constexpr int kWordSheetSlot = 51;  // "bmp\Word.bmp"
constexpr int kBannerFrames = 80;   // a banner shows while its count is below this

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
