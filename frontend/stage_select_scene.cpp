// frontend/stage_select_scene.cpp
#include "frontend/stage_select_scene.h"

#include <algorithm>
#include <cstdio>

#include "content/stage_data.h"
#include "content/stage_file.h"
#include "graphics/blit.h"
#include "graphics/fill.h"
#include "graphics/library_core.h"
#include "play/menu_cursor.h"
#include "play/ranking_drawing.h"
#include "play/stage_load.h"
#include "play/surface_table.h"
#include "records/game_fonts.h"
#include "records/progress_state.h"
#include "records/ranking.h"
#include "records/system_data.h"
#include "shell/checked_access.h"
#include "shell/colour_animation.h"
#include "shell/message_boxes.h"
#include "shell/text_util.h"

namespace {

// Shows the challenge stages as a scrolling list and starts the one chosen. The cursor's nY is the
// stage's index in the whole list, counted from 0, and m_nTop is the first index shown; Counts
// derives the list length and visible rows that both drawing and cursor movement need. A cursor
// move sets the stage path and may load its ranking before the surface is redrawn. A choice loads
// the stage file, fills in g_Progress for play and hands over through g_SceneManager.
constexpr int kStateSelect = 1, kStateFadeOut = 2;
constexpr int kListY = 160, kListPitch = 32, kCursorX = 32;
constexpr int kChallengeMode = 1;
// ステージファイル %s が読み込めません！
constexpr char kStageFailed[] =
    "\x83X\x83"
    "e\x81[\x83W\x83t\x83@\x83"
    "C\x83\x8B %s \x82\xAA\x93\xC7\x82\xDD\x8D\x9E\x82\xDF\x82\xDC\x82\xB9\x82\xF1\x81I";

bool RankingEnabled() {
    return CheckedAt(g_SystemData.m_vecRankingGenre, kChallengeMode).m_bEnabled != 0;
}

// snprintf returns the number of characters written, so 1250 gives 4; the total's line is centred
// with it.
int Digits(int value) {
    char text[16];
    return std::snprintf(text, sizeof text, "%d", value);
}

}  // namespace

cStageSelectScene::cStageSelectScene() : cFrontScene(SCENE_STAGESELECT, 3, 2, {49, 45}) {}

std::string cStageSelectScene::StageFileName(int number) {
    char name[64];
    // "%02d" pads to two digits and does not cut longer numbers: 7 gives "c07-1" and 100 gives
    // "c100-1".
    std::snprintf(name, sizeof name, "%s%02d-1.%s", "data\\stg4\\c", number, "stg4");
    return name;
}

// The path is set first because the ranking is loaded for the path held in g_Progress.
void cStageSelectScene::SelectStageFor(int number) {
    g_Progress.SetStagePath(StageFileName(number).c_str());
    if (g_SceneManager.m_bRanking)
        LoadRankingForMode(&g_Ranking, g_SceneManager.m_nPlayMode, g_Progress.m_strStagePath.c_str());
}

// Sets the number of open stages, never below 0, and the rows visible from m_nTop, at most 10.
// With 25 stages and m_nTop at 20, five rows remain.
void cStageSelectScene::Counts() {
    m_nCount = g_SystemData.m_bAllStagesOpen ? g_SystemData.m_nStageCount : g_Progress.m_nChallengeOpen;
    m_nCount = std::max(0, static_cast<int>(m_nCount));
    m_nRows = std::max(0, std::min(m_nCount - m_nTop, 10));
}

void cStageSelectScene::InitScene() {
    g_MenuCursor.m_pCur->nY = g_SceneManager.m_nSelectPos[0];
    m_nTop = g_SceneManager.m_nSelectPos[1];
    // The stage is selected before the first drawing, since the list may show that stage's ranking
    // board.
    SelectStageFor(g_MenuCursor.m_pCur->nY + 1);
    if (DDSURFACEDATA* sd = NewSceneSurface(640, 480, FALSE)) DrawStageList(sd);
    m_nSubState = 0;
}

void cStageSelectScene::RedrawSceneSurface() {
    if (DDSURFACEDATA* sd = SceneSurface()) DrawStageList(sd);
}

void cStageSelectScene::DrawStageList(DDSURFACEDATA* sd) {
    // A redraw starts from an empty surface, as the first drawing did.
    DDFillRect(sd, 0, 0, 640, 480, 0);
    g_Font[2].DrawBox(sd, 1, 1, 638, 478);
    const std::string& heading = CheckedAt(g_SystemData.m_vecTitleMenu, 2).m_strText;
    g_Font[2].DrawTextF(sd, 320 - 16 * MbsCharCount(heading.c_str()), 32, "%s", heading.c_str());
    const int total = g_Progress.m_nBestTotal;
    if (g_SystemData.m_bSelectTotal && total > 0) {
        const std::string& label = CheckedAt(g_SystemData.m_vecText, 4);
        // Centres label and number together at 16 dots per character: a label of 4 and the total
        // 1250 give 320 - 16 * 8 / 2 = 256.
        g_Font[1].DrawTextF(sd, 320 - 16 * (MbsCharCount(label.c_str()) + Digits(total)) / 2, 88, "%s%d",
                            label.c_str(), total);
    }
    if (!g_Progress.m_bShowRanking && g_SystemData.m_bSelectHighScore)
        g_Font[2].DrawTextF(sd, 32, 128, "         %s", CheckedAt(g_SystemData.m_vecText, 3).c_str());
    // Needed before the loop, as a redraw must not depend on row counts from an earlier state.
    Counts();
    const std::string& word = CheckedAt(g_SystemData.m_vecText, 0);
    // The word starts at 64 and takes 32 dots per counted character, then two more characters are
    // left for the number: a word of 3 ends at 160, and x1 is 224.
    const int x1 = 32 * (MbsCharCount(word.c_str()) + 4);
    for (int i = 0; i < m_nRows; ++i) {
        const int n = m_nTop + i, y = kListY + kListPitch * i;
        g_Font[2].DrawTextF(sd, 64, y, "%s%d", word.c_str(), n + 1);
        // A results list shorter than the stages shows empty results.
        const cChallengeResult empty;
        const cChallengeResult& result = n >= 0 && static_cast<size_t>(n) < g_Progress.m_vecChallenge.size()
                                             ? g_Progress.m_vecChallenge[static_cast<size_t>(n)]
                                             : empty;
        if (result.m_bCleared) DDBltFast(sd, x1, y, 32, 32, &g_Surface[49], 96, 0, 1);
        if (g_SystemData.m_bSelectHighScore) g_Font[2].DrawTextF(sd, x1 + 64, y, "%d", result.m_nBest);
    }
    if (RankingEnabled() && g_Progress.m_bShowRanking)
        DrawRankingBoard(g_Ranking, sd, 292, 108, g_Progress.m_nGenre, -1);
}

void cStageSelectScene::DrawScene() {
    DDSURFACEDATA* sd = SceneSurface();
    if (sd) {
        if (SurfaceLost(sd)) DrawStageList(sd);
        DDBltFast(&BackBuffer, 0, 0, 640, 480, sd, 0, 0, 0);
    }
    AnimatePalette();
}

void cStageSelectScene::RunState(int nState) {
    if (nState == kStateSelect) SelectStage();
}

void cStageSelectScene::SelectStage() {
    // The counts are refreshed first because MoveList limits the cursor and the scrolling with
    // them.
    Counts();
    g_MenuCursor.MoveList(Dir(), 1, &m_nTop, kListY, kListPitch, kCursorX, m_nRows, m_nCount, 1);
    CursorSound(3);
    const int row = g_MenuCursor.m_pCur->nY;
    // Path and ranking follow the cursor before the redraw, so the board drawn belongs to the row
    // now selected.
    if (*Dir() != 0) {
        SelectStageFor(row + 1);
        RedrawSceneSurface();
    }
    bool leave = false;
    if (Decide()) {
        // With no stage open there is no row to load.
        if (m_nCount <= 0 || row < 0 || row >= m_nCount) {
            Sound(3);
        } else {
            const std::string name = StageFileName(row + 1);
            // Loading comes before the changes to g_Progress below: if it fails, the player gets
            // the message and stays in the list with lives and stage number as they were.
            if (!LoadStageFile(name.c_str(), 1, &g_StageStart)) {
                Sound(3);
                ErrorBoxF(kStageFailed, name.c_str());
            } else {
                Sound(1);
                g_Progress.SetStagePath(g_Stage.m_strPath.c_str());
                g_Progress.m_nStagePart = 1;
                g_Progress.m_nStageNo = row + 1;
                if (CheckedAt(g_SystemData.m_vecInfiniteLives, kChallengeMode) != 0) {
                    g_Progress.m_nStartLives = g_Progress.m_nLives = kUnlimitedLives;
                } else {
                    g_Progress.m_nStartLives = CheckedAt(g_SystemData.m_vecStartLives, kChallengeMode);
                    // The life in play is not counted among those left: a start value of 3 leaves
                    // m_nLives at 2. With unlimited lives both fields take the same marker value.
                    g_Progress.m_nLives = g_Progress.m_nStartLives - 1;
                }
                g_Progress.m_bSeriesStart = 1;
                // Row and scroll position are kept only when play starts, for InitScene to take up
                // on the next visit; a cancel leaves the stored place alone.
                g_SceneManager.m_nSelectPos[0] = row;
                g_SceneManager.m_nSelectPos[1] = m_nTop;
                g_SceneManager.m_nNextScene = SCENE_PLAY;
                leave = true;
            }
        }
    } else if (Cancel()) {
        Sound(2);
        g_SceneManager.m_nNextScene = SCENE_TITLE;
        leave = true;
    } else {
        const uint16_t buttons = Buttons();
        if (buttons & kButtonRanking) {
            if (RankingEnabled()) {
                Sound(6);
                g_Progress.m_bShowRanking = !g_Progress.m_bShowRanking;
                RedrawSceneSurface();
            } else {
                // Without a ranking the board is switched off instead of toggled, so a flag left
                // on from elsewhere is cleared.
                g_Progress.m_bShowRanking = 0;
            }
        } else if ((buttons & kButtonGenre) && RankingEnabled()) {
            // Cycling needs at least two genres; with fewer the sound and the change are left out,
            // though the surface is still redrawn.
            if (g_SystemData.CountRankingGenres(g_SceneManager.m_nPlayMode) >= 2) {
                Sound(6);
                g_Progress.CycleRankingGenre(g_SceneManager.m_nPlayMode, 1);
            }
            RedrawSceneSurface();
        }
    }
    // Both ways out meet here, and the early return skips the drawing below once the fade-out
    // state is set.
    if (leave) {
        g_SceneManager.m_nPrevScene = SCENE_STAGESELECT;
        m_nState = kStateFadeOut;
        return;
    }
    DrawScene();
    DrawAccessory(g_MenuCursor.m_pCur->nScreenX, g_MenuCursor.m_pCur->nScreenY, 32, 32, 0, 0);
}
