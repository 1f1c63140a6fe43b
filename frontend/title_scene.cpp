// frontend/title_scene.cpp
#include "frontend/title_scene.h"

#include <algorithm>

#include "frontend/game_start.h"
#include "frontend/save_slot_drawing.h"
#include "graphics/blit.h"
#include "graphics/fill.h"
#include "graphics/library_core.h"
#include "graphics/strip_effects.h"
#include "platform/message_queue.h"
#include "play/menu_cursor.h"
#include "play/surface_table.h"
#include "records/game_fonts.h"
#include "records/progress_state.h"
#include "records/replay_file.h"
#include "records/system_data.h"
#include "shell/checked_access.h"
#include "shell/colour_animation.h"
#include "shell/main_window.h"
#include "shell/report_log.h"
#include "shell/text_util.h"

namespace {

// Runs the title menu and the list of saved games behind its continue item. InitScene turns the
// enabled title records into rows and chooses between picture and words; the menu then stands on a
// scene surface of its own that DrawTitle lays over the title picture. TitleMenu maps the chosen
// row to an item code, prepares the matching progress or request and names the next scene.
// Continue goes to LoadMenu instead, which reads a slot or returns to the menu, and quitting only
// posts a close.
constexpr int kStateMenu = 1, kStateLoad = 2, kStateFadeOut = 3;
constexpr int kMenuY = 240, kMenuPitch = 32;
constexpr int kSlotX = 152, kSlotY = 160, kSlotPitch = 16;
constexpr int kPictureSurface = 48, kTitleSurface = 47, kWindowSurface = 45;
// The play mode each of the items 0..4 starts.
constexpr int kPlayModeOfItem[5] = {0, 0, 1, 2, 3};

}  // namespace

cTitleScene::cTitleScene() : cFrontScene(SCENE_TITLE, 4, 0, {47, 48, 49, 45}) {}

int cTitleScene::RequestOpenStageFile() {
    return SendRequestAndWait(UM_OPENSTAGE, 0) != 0 ? 1 : 0;
}

void cTitleScene::InitScene() {
    m_nItemCount = 0;
    const std::vector<cSystemMenuItem>& records = g_SystemData.m_vecTitleMenu;
    int enabled = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        if (!records[i].m_bEnabled) continue;
        ++enabled;
        // The record's index serves as item code, so disabled records leave gaps in the codes but
        // not in the rows.
        if (m_nItemCount < kTitleMenuRows) m_nItem[m_nItemCount++] = static_cast<int32_t>(i);
    }
    // The menu has seven rows: further records are left out rather than written past it.
    if (enabled > kTitleMenuRows)
        ReportLog("Title menu: %d items are enabled, the first %d are shown", enabled, kTitleMenuRows);
    // An empty menu gets the new-game item, so there is a row to choose and the clamp in TitleMenu
    // has a valid range.
    if (m_nItemCount == 0) {
        m_nItem[0] = TITLE_NEWGAME;
        m_nItemCount = 1;
    }

    // Finds the row of the last chosen code: with items 0, 2 and 5, choice 5 puts the cursor on
    // row 2. If that item is no longer shown, the code itself stays as the row, and TitleMenu
    // clamps it when choosing.
    int row = g_SceneManager.m_nTitleChoice;
    for (int i = 0; i < m_nItemCount; ++i) {
        if (m_nItem[i] == g_SceneManager.m_nTitleChoice) {
            row = i;
            break;
        }
    }
    g_MenuCursor.m_pCur->nY = row;

    // The picture is optional: without it, or when it lacks a band for an item, the
    // words are drawn instead of an invisible menu.
    m_bPictureMenu = 0;
    m_nMenuX = 192;
    if (g_SystemData.m_bPictureTitleMenu) {
        int highest = 0;
        // The picture holds one band of 32 dots per item code, not per row, so the highest code
        // shown decides the height needed: code 6 asks for 32 * 7 = 224 dots.
        for (int i = 0; i < m_nItemCount; ++i) highest = std::max(highest, static_cast<int>(m_nItem[i]));
        const DDSURFACEDATA& picture = g_Surface[kPictureSurface];
        if (DDSurfaceUsable(&picture) && picture.nHeight >= 32 * (highest + 1)) {
            m_bPictureMenu = 1;
            // Centres the picture, which begins 32 dots into the menu surface: a width of 256
            // gives 288 - 128 = 160, so the picture runs from 192 to 448 around x 320.
            m_nMenuX = 288 - picture.nWidth / 2;
        } else if (m_bSurfacesLoaded) {
            ReportLog("bmp\\GameMode.bmp is missing or lower than %d dots: the title menu is drawn as words",
                      32 * (highest + 1));
        }
    }
    // Picture or words must be settled by now, because the size of the surface depends on it.
    BuildMenuSurface();
    m_nSubState = 0;
}

void cTitleScene::BuildMenuSurface() {
    int width = 0;
    if (m_bPictureMenu) {
        width = g_Surface[kPictureSurface].nWidth + 32;
    } else {
        int longest = 0;
        for (int i = 0; i < m_nItemCount; ++i)
            longest = std::max(
                longest, MbsCharCount(CheckedAt(g_SystemData.m_vecTitleMenu, m_nItem[i]).m_strText.c_str()));
        // The text starts 32 dots in, leaving the cursor its place, and 2 dots are added: a
        // longest word of 5 gives 34 + 160 = 194.
        width = 34 + 32 * longest;
    }
    if (!NewSceneSurface(width, 32 * m_nItemCount + 2, TRUE)) return;
    DrawMenuSurface();
}

void cTitleScene::DrawMenuSurface() {
    DDSURFACEDATA* sd = SceneSurface();
    if (!sd) return;
    if (m_bPictureMenu) {
        DDSURFACEDATA* picture = &g_Surface[kPictureSurface];
        DDFillRect(sd, 0, 0, sd->nWidth, sd->nHeight, 0);
        for (int i = 0; i < m_nItemCount; ++i)
            DDBltFast(sd, 32, 32 * i, picture->nWidth, 32, picture, 0, 32 * m_nItem[i], 0);
        return;
    }
    DDBltFramed(sd, 1, 1, sd->nWidth - 2, sd->nHeight - 2, &g_Surface[kWindowSurface], 1, 240);
    for (int i = 0; i < m_nItemCount; ++i)
        g_Font[2].DrawText(sd, 32, 32 * i,
                           CheckedAt(g_SystemData.m_vecTitleMenu, m_nItem[i]).m_strText.c_str());
}

void cTitleScene::DrawTitle() {
    // The title picture fills the whole back buffer, so it has to be copied before the menu.
    DDBltFast(&BackBuffer, 0, 0, 640, 480, &g_Surface[kTitleSurface], 0, 0, 0);
    DDSURFACEDATA* sd = SceneSurface();
    if (sd) {
        if (SurfaceLost(sd)) DrawMenuSurface();
        DDBltFast(&BackBuffer, m_nMenuX, kMenuY, sd->nWidth, sd->nHeight, sd, 0, 0, 1);
    }
    AnimatePalette();
}

void cTitleScene::RunState(int nState) {
    if (nState == kStateMenu) {
        TitleMenu();
    } else if (nState == kStateLoad) {
        LoadMenu();
    }
}

void cTitleScene::TitleMenu() {
    g_MenuCursor.MoveGrid(Dir(), m_nMenuX, kMenuY, 0, kMenuPitch, 1, m_nItemCount);
    CursorSound(2);
    const CURSORPOS& cur = *g_MenuCursor.m_pCur;
    if (!Decide()) {
        DrawTitle();
        DrawAccessory(cur.nScreenX, cur.nScreenY, 32, 32, 0, 0);
        return;
    }
    Sound(1);
    const int code = m_nItem[std::clamp(static_cast<int>(cur.nY), 0, m_nItemCount - 1)];
    // Remembered so that InitScene can put the cursor back on this item.
    g_SceneManager.m_nTitleChoice = code;
    // Only these items set a play mode and its ranking switch: item 2 gives mode 1, while items 0
    // and 1 share mode 0. Options and quit leave both as they were.
    if (code >= TITLE_NEWGAME && code <= TITLE_REPLAYFILE) {
        const int mode = kPlayModeOfItem[code];
        g_SceneManager.m_nPlayMode = mode;
        g_SceneManager.m_bRanking = CheckedAt(g_SystemData.m_vecRankingGenre, mode).m_bEnabled;
    }
    switch (code) {
        case TITLE_NEWGAME:
            StartNewGame();
            g_SceneManager.m_nNextScene = SCENE_WORLDMAP;
            break;
        case TITLE_CONTINUE:
            g_MenuCursor.Push(0);
            m_nState = kStateLoad;
            // Sub-state 0 makes LoadMenu reset its list and scan the slots on its first run; the
            // Push above is undone by the Pop(1) when the list is cancelled.
            m_nSubState = 0;
            return;
        case TITLE_CHALLENGE:
            if (!g_Progress.ReadChallengeSave()) {
                g_Progress.Reset();
                // Without a challenge save there is one blank result per stage. A negative stage
                // count is raised to 0 before the cast, which would otherwise turn it into a huge
                // size.
                g_Progress.m_vecChallenge.assign(static_cast<size_t>(std::max(0, g_SystemData.m_nStageCount)),
                                                 cChallengeResult());
            }
            g_SceneManager.m_nNextScene = SCENE_STAGESELECT;
            break;
        case TITLE_STAGEFILE:
            // An answer of 0 keeps the menu open, since the return skips the change to the
            // fade-out.
            if (!RequestOpenStageFile()) return;
            g_SceneManager.m_nNextScene = SCENE_PLAY;
            break;
        case TITLE_REPLAYFILE:
            if (!RequestLoadReplay()) return;
            g_SceneManager.m_nNextScene = SCENE_PLAY;
            break;
        case TITLE_OPTION:
            g_SceneManager.m_nNextScene = SCENE_OPTION;
            break;
        case TITLE_QUIT:
            // The window does the shut-down when it gets the message, so no next scene or fade-out
            // is set here.
            PostClose();
            return;
        default:
            return;
    }
    m_nState = kStateFadeOut;
}

void cTitleScene::LoadMenu() {
    CURSORPOS& cur = *g_MenuCursor.m_pCur;
    if (m_nSubState == 0) {
        cur = CURSORPOS{};
        m_nTop = 0;
        m_nSubState = 1;
        // The slots are scanned once per opening of the list; later runs use the result kept in
        // g_SaveSlots.
        ScanSaveSlots(g_SaveSlots);
    }
    const int count = static_cast<int>(g_SaveSlots.size());
    m_nRows = std::min(count, 10);
    g_MenuCursor.MoveList(Dir(), 1, &m_nTop, kSlotY, kSlotPitch, kSlotX, m_nRows, count, 1);
    CursorSound(3);
    const int row = g_MenuCursor.m_pCur->nY;
    if (Decide()) {
        // The range is tested before the slot is read, which also covers an empty list. An absent
        // slot gives the refusal sound and the list stays open.
        if (row < 0 || row >= count || !g_SaveSlots[static_cast<size_t>(row)].m_bPresent) {
            Sound(3);
            return;
        }
        Sound(1);
        g_Progress.ReadStorySlot(row);
        g_SceneManager.m_nNextScene = SCENE_WORLDMAP;
        m_nState = kStateFadeOut;
        return;
    }
    if (Cancel()) {
        Sound(2);
        g_MenuCursor.Pop(1);
        m_nState = kStateMenu;
        m_nSubState = 0;
        return;
    }
    // The list has no surface of its own: it is drawn straight on the back buffer, after the title
    // picture that would cover it.
    DDBltFast(&BackBuffer, 0, 0, 640, 480, &g_Surface[kTitleSurface], 0, 0, 0);
    AnimatePalette();
    DrawSaveSlots(&BackBuffer, kSlotX, kSlotY, g_SaveSlots, m_nTop, m_nRows);
    DrawAccessory(g_MenuCursor.m_pCur->nScreenX, g_MenuCursor.m_pCur->nScreenY, 16, 16, 64, 0);
}
