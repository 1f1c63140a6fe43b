// frontend/option_scene.cpp
#include "frontend/option_scene.h"

#include <algorithm>

#include "frontend/hbt_palette.h"
#include "frontend/sound_table.h"
#include "graphics/blit.h"
#include "graphics/fill.h"
#include "graphics/library_core.h"
#include "platform/message_queue.h"
#include "play/menu_cursor.h"
#include "play/surface_table.h"
#include "records/game_fonts.h"
#include "records/project_paths.h"
#include "records/system_data.h"
#include "records/user_file_save.h"
#include "records/user_options.h"
#include "shell/checked_access.h"
#include "shell/colour_animation.h"
#include "shell/input_state.h"
#include "shell/main_window.h"
#include "shell/music.h"
#include "shell/report_log.h"
#include "shell/sound.h"
#include "shell/text_util.h"

namespace {

// Runs the options menu in steps kept in m_nSubState: 0 resets the cursor, 1 moves over the rows
// and 2 edits the value of the chosen row. Edits go straight into g_Option through m_pValue, and
// m_nOldValue keeps what a cancel puts back. The words and values stand on a scene surface that
// DrawScene copies to the back buffer, so a changed value shows only after DrawMenuSurface has
// run. The music switch and the saving wait for OnFadeOutEnd.
constexpr int kStateMenu = 1, kStateFadeOut = 2;
constexpr int kRowsY = 96, kRowPitch = 16, kWordX = 64, kValueX = 208, kCursorX = 48, kEditSignX = 192;
// The largest value of items 0..3.
constexpr int kItemMax[4] = {23, 1, 10, 3};

// Finds the g_Option field behind an item code, or null for a code without a number to edit. Menu
// calls it only for codes 0 to 3, so m_pValue is never null while a value is edited.
int32_t* FieldOf(int code) {
    switch (code) {
        case OPTION_PALETTE:
            return &g_Option.m_nPalette;
        case OPTION_BGM:
            return &g_Option.m_bBgm;
        case OPTION_SEVOLUME:
            return &g_Option.m_nSeVolume;
        case OPTION_RANKENTRY:
            return &g_Option.m_nRankEntryMode;
        default:
            return nullptr;
    }
}

}  // namespace

cOptionScene::cOptionScene() : cFrontScene(SCENE_OPTION, 3, 3, {49, 45}) {}

void cOptionScene::InitScene() {
    m_nItemCount = 0;
    int enabled = 0;
    const std::vector<cSystemMenuItem>& records = g_SystemData.m_vecOptionMenu;
    for (size_t i = 0; i < records.size(); ++i) {
        if (!records[i].m_bEnabled) continue;
        ++enabled;
        // The record's index is stored because it is also the item code: with records 0, 2 and 5
        // enabled, m_nItem starts 0, 2, 5. Counting goes on past the last row so that the log can
        // give the full number.
        if (m_nItemCount < kOptionMenuRows) m_nItem[m_nItemCount++] = static_cast<int32_t>(i);
    }
    if (enabled > kOptionMenuRows)
        ReportLog("Option menu: %d items are enabled, the first %d are shown", enabled, kOptionMenuRows);
    // At least one row must exist, since Menu clamps the cursor to 0..m_nItemCount - 1.
    if (m_nItemCount == 0) {
        m_nItem[0] = OPTION_PALETTE;
        m_nItemCount = 1;
    }
    if (NewSceneSurface(640, 480, FALSE)) DrawMenuSurface();
    m_nSubState = 0;
}

void cOptionScene::DrawMenuSurface() {
    DDSURFACEDATA* sd = SceneSurface();
    if (!sd) return;
    DDFillRect(sd, 0, 0, 640, 480, 0);
    g_Font[2].DrawBox(sd, 1, 1, 638, 478);
    const std::string& heading = CheckedAt(g_SystemData.m_vecTitleMenu, 5).m_strText;
    // Centres the heading at 16 dots to the left per counted character: a count of 4 starts it at
    // 320 - 64 = 256. The text is passed as an argument to "%s", so a percent sign in it is not
    // read as a format.
    g_Font[2].DrawTextF(sd, 320 - 16 * MbsCharCount(heading.c_str()), 32, "%s", heading.c_str());
    for (int r = 0; r < m_nItemCount; ++r) {
        // Rows lie on the same grid that Menu gives to MoveGrid: row 2 is at 96 + 16 * 2 = 128.
        const int code = m_nItem[r], y = kRowsY + kRowPitch * r;
        g_Font[1].DrawText(sd, kWordX, y, CheckedAt(g_SystemData.m_vecOptionMenu, code).m_strText.c_str());
        switch (code) {
            case OPTION_PALETTE:
                g_Font[1].DrawTextF(sd, kValueX, y, "%d", g_Option.m_nPalette);
                break;
            case OPTION_BGM:
                g_Font[1].DrawText(sd, kValueX, y, g_Option.m_bBgm ? "ON" : "OFF");
                break;
            case OPTION_SEVOLUME:
                g_Font[1].DrawTextF(sd, kValueX, y, "%d", g_Option.m_nSeVolume);
                break;
            case OPTION_RANKENTRY:
                g_Font[1].DrawText(
                    sd, kValueX, y,
                    CheckedAt(g_SystemData.m_vecRankEntryName, g_Option.m_nRankEntryMode).c_str());
                break;
            case OPTION_NAME:
                g_Font[1].DrawText(sd, kValueX, y, g_Option.m_strName.c_str());
                break;
            default:
                break;
        }
    }
}

void cOptionScene::DrawScene() {
    DDSURFACEDATA* sd = SceneSurface();
    if (sd) {
        // A lost surface no longer holds its picture, so it is drawn again before it is copied.
        if (SurfaceLost(sd)) DrawMenuSurface();
        DDBltFast(&BackBuffer, 0, 0, 640, 480, sd, 0, 0, 0);
    }
    AnimatePalette();
}

void cOptionScene::RunState(int nState) {
    if (nState == kStateMenu) Menu();
}

// Only the palette and the effect volume take effect during editing. It reads g_Option, so the new
// value must be stored before the call.
void cOptionScene::ApplyValue() {
    if (m_nEditItem == OPTION_PALETTE) {
        LoadHbtPalette(g_Option.m_nPalette);
    } else if (m_nEditItem == OPTION_SEVOLUME) {
        ApplySeVolumeLevel(g_Option.m_nSeVolume);
    }
}

void cOptionScene::Menu() {
    if (m_nSubState == 0) {
        *g_MenuCursor.m_pCur = CURSORPOS{};
        m_nSubState = 1;
    }
    if (m_nSubState == 1) {
        g_MenuCursor.MoveGrid(Dir(), kCursorX, kRowsY, 0, kRowPitch, 1, m_nItemCount);
        CursorSound(2);
        const CURSORPOS& cur = *g_MenuCursor.m_pCur;
        if (Decide()) {
            Sound(1);
            // The clamp keeps the index within the filled part of m_nItem even if the cursor's row
            // lies outside it.
            m_nEditItem = m_nItem[std::clamp(static_cast<int>(cur.nY), 0, m_nItemCount - 1)];
            if (m_nEditItem >= OPTION_PALETTE && m_nEditItem <= OPTION_RANKENTRY) {
                m_pValue = FieldOf(m_nEditItem);
                m_nMin = 0;
                m_nMax = kItemMax[m_nEditItem];
                m_nOldValue = *m_pValue;
                // This Push is matched by a Pop(1) on both ways out of editing, by decision and by
                // cancel.
                g_MenuCursor.Push(0);
                m_nSubState = 2;
            } else if (m_nEditItem == OPTION_NAME) {
                // The dialog edits the ranking name because the title choice is the options.
                g_bNameEntryDone = 0;
                // The name may have changed when the request returns, so the surface is drawn
                // afresh, and the scene and cursor are drawn here because this branch skips the
                // usual drawing below.
                SendRequestAndWait(UM_NAMEENTRY, 0);
                DrawMenuSurface();
                DrawScene();
                DrawAccessory(cur.nScreenX, cur.nScreenY, 16, 16, 64, 0);
            } else {
                g_SceneManager.m_nNextScene = SCENE_TITLE;
                m_nSubState = 0;
                m_nState = kStateFadeOut;
            }
        } else if (Cancel()) {
            Sound(2);
            g_SceneManager.m_nNextScene = SCENE_TITLE;
            m_nSubState = 0;
            m_nState = kStateFadeOut;
        } else {
            DrawScene();
            DrawAccessory(cur.nScreenX, cur.nScreenY, 16, 16, 64, 0);
        }
        return;
    }

    const uint16_t dir = *Dir();
    auto change = [&](int step) {
        // Steps past either end wrap round: for the effect volume (0 to 10), 10 + 1 = 11 becomes 0
        // and 0 - 1 = -1 becomes 10.
        int v = *m_pValue + step;
        if (v < m_nMin) v = m_nMax;
        if (v > m_nMax) v = m_nMin;
        *m_pValue = v;
        ApplyValue();
        DrawMenuSurface();
    };
    if (dir & kDirUp) change(1);
    if (dir & kDirDown) change(-1);
    CursorSound(2);
    if (Decide()) {
        Sound(1);
        g_MenuCursor.Pop(1);
        m_nSubState = 1;
    } else if (Cancel()) {
        Sound(2);
        *m_pValue = m_nOldValue;
        // The edits were already in effect, so putting the old value back is not enough: it has to
        // be applied again and the surface redrawn.
        ApplyValue();
        g_MenuCursor.Pop(1);
        m_nSubState = 1;
        DrawMenuSurface();
    } else {
        DrawScene();
        const CURSORPOS* row = g_MenuCursor.m_pPrev ? g_MenuCursor.m_pPrev : g_MenuCursor.m_pCur;
        DrawAccessory(row->nScreenX, row->nScreenY, 16, 16, 80, 0);
        DrawAccessory(kEditSignX, row->nScreenY, 16, 16, 64, 0);
    }
}

void cOptionScene::OnFadeOutEnd() {
    // Only the music switch is handed to the window thread; the options file is written by the
    // calling thread.
    RunOnWindowThread([] {
        ApplyBgmOption();
        return LRESULT{0};
    });
    SaveUserFile(g_Option, ProjectPathTable[PATH_OPTION]);
}

void cOptionScene::ApplyBgmOption() {
    const bool setUp = g_Music.m_bInit != 0;
    // When the music's set-up state already matches the option, nothing is touched and a playing
    // tune goes on undisturbed.
    if (setUp == (g_Option.m_bBgm != 0)) return;
    g_Music.Release();
    if (g_Option.m_bBgm) g_Music.Init(1, BgmTrackTable.szOgg, BgmTrackTable.szMidi, kBgmTrackCount);
    // Cleared in both directions, since after Release the number kept here no longer tells what is
    // playing.
    g_SceneManager.m_nCurrentBgm = 0;
}
