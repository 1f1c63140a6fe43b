// frontend/world_map_menu_scene.cpp
#include "frontend/world_map_menu_scene.h"

#include <algorithm>
#include <cstdio>

#include "frontend/save_slot_drawing.h"
#include "graphics/blit.h"
#include "graphics/fill.h"
#include "graphics/library_core.h"
#include "graphics/strip_effects.h"
#include "play/menu_cursor.h"
#include "play/surface_table.h"
#include "records/game_fonts.h"
#include "records/progress_state.h"
#include "records/system_data.h"
#include "shell/checked_access.h"
#include "shell/colour_animation.h"
#include "shell/report_log.h"
#include "shell/text_util.h"

namespace {

// Runs the world-map menu as a small state machine: RunState calls one handler per frame, and the
// handler moves the shared cursor, reacts to the buttons or draws. The main menu pushes a cursor
// level when an item is chosen, and the save, auto-save and title pages pop it when they return to
// the main menu. Those pages use m_nSubState 0 for their one-time set-up and put it back to 0 on
// that return. Leaving the scene means naming the next scene and switching to the fade-out state.
enum : int {
    kStateMain = 1,
    // This state and the next three follow the order of the MAPMENU item codes, because MainMenu
    // adds 2 to a code to get its state. Changing either order alone would open the wrong page.
    kStateSave = 2,
    kStateAutoSave = 3,
    kStateBackToMap = 4,
    kStateBackToTitle = 5,
    kStateFadeOut = 6,
};
constexpr int kMenuX = 264, kMenuY = 192;
constexpr int kSlotX = 152, kSlotY = 160;

// Guards slot numbers that come from the progress record or from a cursor row before they are
// used.
bool ValidSlot(int slot) {
    return slot >= 0 && slot < kSaveSlotCount;
}

void Black() {
    DDFillSurface(&BackBuffer, 16);
}

// sx picks the cursor picture: 64 for the cursor being moved, 80 for the one left standing in the
// slot list while the question box is open.
void DrawCursorAt(const CURSORPOS& c, int sx) {
    DDBltFast(&BackBuffer, c.nScreenX, c.nScreenY, 16, 16, &g_Surface[49], sx, 0, 1);
}

}  // namespace

cWorldMapMenuScene::cWorldMapMenuScene() : cFrontScene(SCENE_MAPMENU, 7, 1, {45, 50, 49}) {}

void cWorldMapMenuScene::InitScene() {
    m_nItemCount = 0;
    // Counts all enabled records, including those that no longer fit, so that the log line can
    // give the real number.
    int enabled = 0;
    const std::vector<cSystemMenuItem>& records = g_SystemData.m_vecMapMenu;
    for (size_t i = 0; i < records.size(); ++i) {
        if (!records[i].m_bEnabled) continue;
        ++enabled;
        // The record index is kept, not the row. With only records 0 and 3 enabled, rows 0 and 1
        // hold 0 and 3, and row 1 still leads to the title page.
        if (m_nItemCount < kMapMenuRows) m_nItem[m_nItemCount++] = static_cast<int32_t>(i);
    }
    if (enabled > kMapMenuRows)
        ReportLog("World-map menu: %d items are enabled, the first %d are shown", enabled, kMapMenuRows);
    // The menu needs at least one row, since MainMenu clamps the cursor to m_nItemCount - 1. With
    // nothing enabled, saving is offered.
    if (m_nItemCount == 0) {
        m_nItem[0] = MAPMENU_SAVE;
        m_nItemCount = 1;
    }
}

void cWorldMapMenuScene::DrawScene() {
    DrawMenu();
    // Draws the cursor at the first row without reading g_MenuCursor.
    DDBltFast(&BackBuffer, kMenuX, kMenuY, 16, 16, &g_Surface[49], 64, 0, 1);
}

void cWorldMapMenuScene::DrawMenu() {
    Black();
    int longest = 0;
    for (int i = 0; i < m_nItemCount; ++i)
        longest = std::max(longest,
                           MbsCharCount(CheckedAt(g_SystemData.m_vecMapMenu, m_nItem[i]).m_strText.c_str()));
    // One 16-pixel cell is added to the longest text for the cursor column, which is why the texts
    // start at kMenuX + 16. Six characters give a frame 112 pixels wide.
    DDBltFramed(&BackBuffer, kMenuX, kMenuY, (longest + 1) * 16, 16 * m_nItemCount, &g_Surface[45], 1, 240);
    for (int i = 0; i < m_nItemCount; ++i)
        g_Font[1].DrawText(&BackBuffer, kMenuX + 16, kMenuY + 16 * i,
                           CheckedAt(g_SystemData.m_vecMapMenu, m_nItem[i]).m_strText.c_str());
    const int total = g_Progress.m_nBestTotal;
    if (g_SystemData.m_bMapMenuTotal && total > 0) {
        const std::string& label = CheckedAt(g_SystemData.m_vecText, 4);
        char digits[16];
        // snprintf serves only to count the digits here; the text is drawn from total below. A
        // label of 5 characters and a total of 1200 give 16 * 9 = 144 pixels, so x is 320 - 72 =
        // 248.
        const int width =
            16 * (MbsCharCount(label.c_str()) + std::snprintf(digits, sizeof digits, "%d", total));
        const int x = 320 - width / 2;
        g_Font[1].DrawBox(&BackBuffer, x, 260, width, 16);
        g_Font[1].DrawTextF(&BackBuffer, x, 260, "%s%d", label.c_str(), total);
    }
    AnimatePalette();
}

void cWorldMapMenuScene::DrawSlotList() {
    Black();
    DrawSaveSlots(&BackBuffer, kSlotX, kSlotY, g_SaveSlots, m_nTop, m_nRows);
}

void cWorldMapMenuScene::RunState(int nState) {
    switch (nState) {
        case kStateMain:
            MainMenu();
            break;
        case kStateSave:
            SaveMenu();
            break;
        case kStateAutoSave:
            AutoSaveMenu();
            break;
        case kStateBackToMap:
            m_nSubState = 0;
            m_nState = kStateFadeOut;
            g_SceneManager.m_nNextScene = SCENE_WORLDMAP;
            break;
        case kStateBackToTitle:
            BackToTitle();
            break;
        default:
            break;
    }
}

void cWorldMapMenuScene::MainMenu() {
    g_MenuCursor.MoveGrid(Dir(), kMenuX, kMenuY, 0, 16, 1, m_nItemCount);
    CursorSound(2);
    if (Decide()) {
        Sound(1);
        // The clamp keeps the cursor row inside the filled part of m_nItem. Item 3 gives state 5,
        // the title page.
        m_nState = m_nItem[std::clamp(static_cast<int>(g_MenuCursor.m_pCur->nY), 0, m_nItemCount - 1)] + 2;
        // The page gets a cursor level of its own, so moving there leaves the chosen row of this
        // menu untouched for the later Pop.
        g_MenuCursor.Push(0);
    } else if (Cancel()) {
        Sound(2);
        m_nState = kStateBackToMap;
    } else {
        DrawMenu();
        DrawCursorAt(*g_MenuCursor.m_pCur, 64);
    }
}

// Sub-state 0 sets the list up, 1 moves through the slots and 2 asks whether to write the chosen
// one.
void cWorldMapMenuScene::SaveMenu() {
    if (m_nSubState == 0) {
        // A damaged save may name a slot outside the list: the list then opens at row 0.
        const int row = ValidSlot(g_Progress.m_nSlot) ? g_Progress.m_nSlot : 0;
        *g_MenuCursor.m_pCur = CURSORPOS{};
        g_MenuCursor.m_pCur->nY = row;
        m_nSubState = 1;
        ScanSaveSlots(g_SaveSlots);
        // At most ten slots are shown at once; MoveList scrolls the rest through m_nTop.
        m_nRows = std::min(static_cast<int>(g_SaveSlots.size()), 10);
        m_nTop = row;
    }
    if (m_nSubState == 1) {
        g_MenuCursor.MoveList(Dir(), 1, &m_nTop, kSlotY, 16, kSlotX, m_nRows,
                              static_cast<int>(g_SaveSlots.size()), 1);
        CursorSound(3);
        if (Decide()) {
            Sound(1);
            g_MenuCursor.Push(0);
            m_nSubState = 2;
            // Set after the Push, or it would change the list row instead of the answer. Row 0
            // writes the file, so starting on row 1 means that pressing the button twice does not
            // overwrite a slot.
            g_MenuCursor.m_pCur->nY = 1;
        } else if (Cancel()) {
            Sound(2);
            g_MenuCursor.Pop(1);
            m_nState = kStateMain;
            // Sub-state 0 makes the next visit scan the slots again.
            m_nSubState = 0;
        } else {
            DrawSlotList();
            DrawCursorAt(*g_MenuCursor.m_pCur, 64);
        }
        return;
    }
    const int x = g_SystemData.SystemTextBoxLeft(320, 12, 2, 1);
    g_MenuCursor.MoveGrid(Dir(), x, 400, 0, 16, 1, 2);
    CursorSound(2);
    if (Decide() || Cancel()) {
        // Decide is asked first, so it wins when both buttons are down in the same frame.
        if (!Decide()) {
            Sound(2);
        } else if (g_MenuCursor.m_pCur->nY == 0) {
            Sound(5);
            // The current level holds the answer, so the chosen slot is read from the level below.
            // Without one, -1 fails ValidSlot and nothing is written.
            const int slot = g_MenuCursor.m_pPrev ? g_MenuCursor.m_pPrev->nY : -1;
            if (ValidSlot(slot)) {
                // The slot also becomes the current one: the list opens on it next time, and
                // auto-save writes to it.
                g_Progress.m_nSlot = slot;
                g_Progress.WriteStorySlot(slot);
            }
        } else {
            Sound(1);
        }
        g_MenuCursor.Pop(1);
        // Goes back to the list, not to sub-state 0, so the row and the scroll position stay as
        // they were.
        m_nSubState = 1;
        return;
    }
    DrawSlotList();
    g_SystemData.DrawSystemTextBox(&BackBuffer, x, 400, 12, 2, 1);
    if (g_MenuCursor.m_pPrev) DrawCursorAt(*g_MenuCursor.m_pPrev, 80);
    DrawCursorAt(*g_MenuCursor.m_pCur, 64);
}

void cWorldMapMenuScene::AutoSaveMenu() {
    if (m_nSubState == 0) {
        *g_MenuCursor.m_pCur = CURSORPOS{};
        // The cursor opens on the row of the present setting: 0 for on, 1 for off.
        g_MenuCursor.m_pCur->nY = g_Progress.m_bAutoSave ? 0 : 1;
        // Auto-save needs a slot to write to. Without a valid one, sub-state 2 shows only a text
        // box that either button closes.
        m_nSubState = ValidSlot(g_Progress.m_nSlot) ? 1 : 2;
    }
    const bool decide = Decide(), cancel = Cancel();
    if (m_nSubState == 1) {
        const int x = g_SystemData.SystemTextBoxLeft(320, 14, 2, 1);
        g_MenuCursor.MoveGrid(Dir(), x, 224, 0, 16, 1, 2);
        CursorSound(2);
        if (decide) {
            Sound(1);
            if (g_MenuCursor.m_pCur->nY == 0) {
                // The file written here still holds the previous setting.
                g_Progress.WriteStorySlot(g_Progress.m_nSlot);
                g_Progress.m_bAutoSave = 1;
            } else {
                g_Progress.m_bAutoSave = 0;
            }
        } else if (cancel) {
            Sound(2);
        } else {
            Black();
            g_SystemData.DrawSystemTextBox(&BackBuffer, x, 224, 14, 2, 1);
            DrawCursorAt(*g_MenuCursor.m_pCur, 64);
            return;
        }
    } else {
        if (decide) {
            Sound(1);
        } else if (cancel) {
            Sound(2);
        } else {
            Black();
            g_SystemData.DrawSystemTextBox(&BackBuffer, g_SystemData.SystemTextBoxLeft(320, 16, 1, 0), 232,
                                           16, 1, 0);
            return;
        }
    }
    // Reached only once a button has closed the page; the frames that just draw have returned
    // above.
    g_MenuCursor.Pop(1);
    m_nSubState = 0;
    m_nState = kStateMain;
}

void cWorldMapMenuScene::BackToTitle() {
    if (m_nSubState == 0) {
        *g_MenuCursor.m_pCur = CURSORPOS{};
        // Row 1 stays in the menu, so leaving for the title takes a deliberate move to row 0.
        g_MenuCursor.m_pCur->nY = 1;
        m_nSubState = 1;
    }
    const int x = g_SystemData.SystemTextBoxLeft(320, 17, 2, 1);
    g_MenuCursor.MoveGrid(Dir(), x, 224, 0, 16, 1, 2);
    CursorSound(2);
    // Only row 0 leaves. Deciding on row 1 falls through to the next test and is handled like a
    // cancel, apart from its sound.
    if (Decide() && g_MenuCursor.m_pCur->nY == 0) {
        Sound(1);
        m_nState = kStateFadeOut;
        g_SceneManager.m_nNextScene = SCENE_TITLE;
        return;
    }
    if (Decide() || Cancel()) {
        Sound(Decide() ? 1 : 2);
        g_MenuCursor.Pop(1);
        m_nSubState = 0;
        m_nState = kStateMain;
        return;
    }
    Black();
    g_SystemData.DrawSystemTextBox(&BackBuffer, x, 224, 17, 2, 1);
    DrawCursorAt(*g_MenuCursor.m_pCur, 64);
}
