// frontend/world_map_scene.cpp
#include "frontend/world_map_scene.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "content/stage_data.h"
#include "content/stage_file.h"
#include "graphics/batch.h"
#include "graphics/blit.h"
#include "graphics/fill.h"
#include "graphics/library_core.h"
#include "play/ranking_drawing.h"
#include "play/stage_load.h"
#include "play/surface_table.h"
#include "records/game_fonts.h"
#include "records/progress_state.h"
#include "records/ranking.h"
#include "records/system_data.h"
#include "records/world_map.h"
#include "shell/checked_access.h"
#include "shell/colour_animation.h"
#include "shell/input_state.h"
#include "shell/message_boxes.h"
#include "shell/text_util.h"

namespace {

// Runs the world map, where the cursor's cell is the walker's position and the map scrolls beneath
// a walker fixed on the screen. InitScene restores the cell from g_Progress, FadeIn may step back
// from an uncleared stage or start one at once, and then RunState alternates between walking and
// the stage question. After each move SetView and FindEntry must bring the view and the cached
// entry into line with the cursor. DrawMapSurface composes the visible map on a work surface,
// which Draw copies to the back buffer before adding the walker, lives and stage details.
constexpr int kStateMove = 1, kStateConfirm = 2, kStateFadeOut = 3;
constexpr int kMapSurface = 54, kChipSurface = 52, kEventSurface = 53, kWorkSurface = 67;
// Column 9 and row 7 of the 32-pixel cells. SetView subtracts the same 9 and 7, so the two places
// must change together.
constexpr int kWalkerX = 288, kWalkerY = 224;
constexpr int kConfirmY = 260;
constexpr int kRankingX = 367, kRankingY = 64;
constexpr int kRankingWidth = 272, kRankingHeight = 352;
// ステージファイル %s が読み込めません！
constexpr char kStageFailed[] =
    "\x83X\x83"
    "e\x81[\x83W\x83t\x83@\x83"
    "C\x83\x8B %s \x82\xAA\x93\xC7\x82\xDD\x8D\x9E\x82\xDF\x82\xDC\x82\xB9\x82\xF1\x81I";
// ∞
constexpr char kInfinity[] = "\x81\x87";

// The walker's step of its two pictures: 1..80 per drawn frame.
int s_nWalkerCount = 0;

// Counts characters as printed, so a minus sign counts too; the callers turn the result into pixel
// widths.
int Digits(int value) {
    char text[16];
    return std::snprintf(text, sizeof text, "%d", value);
}

// An index outside the switch list reads as off, so an entry with such a clear switch never counts
// as cleared.
bool SwitchOn(int index) {
    return index >= 0 && static_cast<size_t>(index) < g_Progress.m_vecSwitch.size() &&
           g_Progress.m_vecSwitch[static_cast<size_t>(index)] != 0;
}

}  // namespace

cWorldMapScene::cWorldMapScene() : cFrontScene(SCENE_WORLDMAP, 4, 1, {54, 52, 53, 49, 45, 67}) {}

// The first entry whose conditions hold wins, so the order of m_vecEntry is a priority. Null means
// that there is no event or that none of its entries applies now.
const cWorldMapEntry* cWorldMapScene::ActiveEntry(const cWorldMapEvent* event) {
    if (!event) return nullptr;
    for (const cWorldMapEntry& entry : event->m_vecEntry)
        if (entry.Holds(g_Progress.m_vecSwitch, g_Progress.m_vecVariable, g_Progress.m_nBestTotal))
            return &entry;
    return nullptr;
}

bool cWorldMapScene::IsCleared(const cWorldMapEntry* entry) {
    return entry && SwitchOn(entry->m_nClearSwitch);
}

// Clearing a stage opens the way through it, even when the entry itself is not marked passable.
bool cWorldMapScene::IsPassable(const cWorldMapEntry* entry) {
    return entry && (entry->m_bPassable || IsCleared(entry));
}

void cWorldMapScene::Init() {
    // A name longer than the record holds counts as a missing picture, never a cut one.
    DDLOADDATA& load = g_BitmapLoad[kMapSurface];
    // The strict comparison leaves room for the terminating zero that strcpy writes.
    if (g_WorldMap.m_strPicture.size() < sizeof load.szFileName) {
        std::strcpy(load.szFileName, g_WorldMap.m_strPicture.c_str());
    } else {
        load.szFileName[0] = '\0';
    }
    cFrontScene::Init();
}

void cWorldMapScene::InitScene() {
    // Entry conditions are tested against m_nBestTotal, so the totals are recounted before
    // FindEntry picks an entry.
    g_Progress.RecountScoreTotal();
    CURSORPOS& cur = *g_MenuCursor.m_pCur;
    cur.nX = g_Progress.m_nMapX;
    cur.nY = g_Progress.m_nMapY;
    cur.nScreenX = kWalkerX;
    cur.nScreenY = kWalkerY;
    SetView();
    m_nDir = g_Progress.m_nMapDir;
    FindEntry();
    // Until the first step, the cell to fall back to is the starting cell itself.
    m_SavedCursor = cur;
    if (NewSceneSurface(kRankingWidth, kRankingHeight, TRUE)) DrawRankingSurface();
    if (m_lpEntry && m_lpEntry->m_nKind == 0) PrepareEntryInfo();
    // A damaged save can name a slot outside the list: it counts as none.
    if (g_Progress.m_bAutoSave && g_SceneManager.m_nPrevScene == SCENE_PLAY && g_Progress.m_nSlot >= 0 &&
        g_Progress.m_nSlot < kSaveSlotCount)
        g_Progress.WriteStorySlot(g_Progress.m_nSlot);
    DrawMapSurface();
    m_nSubState = 0;
}

// Gives the map cell in the top left corner of the screen. For a walker at column 12 it is 3; near
// the left or top edge it goes negative, which DrawMapSurface allows for.
void cWorldMapScene::SetView() {
    m_nViewX = g_MenuCursor.m_pCur->nX - 9;
    m_nViewY = g_MenuCursor.m_pCur->nY - 7;
}

// m_lpEvent and m_lpEntry are only a cache of the cursor's cell and go stale when it moves or when
// switches change.
void cWorldMapScene::FindEntry() {
    m_lpEvent = g_WorldMap.FindEventAt(g_MenuCursor.m_pCur->nX, g_MenuCursor.m_pCur->nY);
    m_lpEntry = ActiveEntry(m_lpEvent);
}

void cWorldMapScene::PrepareEntryInfo() {
    if (!m_lpEntry) return;
    // The path is set first, as the score and the ranking below are looked up by m_strStagePath.
    g_Progress.SetStagePath(m_lpEntry->m_strStage.c_str());
    m_nBest = g_Progress.GetStageScore(g_Progress.m_strStagePath);
    if (g_SceneManager.m_bRanking) {
        LoadRankingForMode(&g_Ranking, g_SceneManager.m_nPlayMode, g_Progress.m_strStagePath.c_str());
        g_Progress.CycleRankingGenre(g_SceneManager.m_nPlayMode, 0);
    }
    DrawRankingSurface();
    // Remembers which cell the details belong to, so MoveCursor prepares them again only on
    // another cell.
    m_nInfoX = g_MenuCursor.m_pCur->nX;
    m_nInfoY = g_MenuCursor.m_pCur->nY;
}

bool cWorldMapScene::RankingEnabled(int mode) {
    return CheckedAt(g_SystemData.m_vecRankingGenre, mode).m_bEnabled != 0;
}

void cWorldMapScene::DrawScene() {
    // While a retreat is pending the stage details are held back, because FadeIn may be about to
    // move the walker off this cell.
    Draw(!g_Progress.m_bRetreat);
}

void cWorldMapScene::FadeIn() {
    if (g_nBpp == 8) DrawRankingSurface();
    if (!m_bAutoStartFailed) {
        DrawScene();
        // Everything below waits until the fade is complete.
        if (!FadeInStep()) return;
    } else {
        // The box was shown and the window is closing: the map stays as it is.
        Draw(true);
        return;
    }
    if (m_lpEntry && m_lpEntry->m_nKind == 0) {
        // After a retreat, an uncleared stage puts the walker back on the cell noted before
        // entering; a cleared one lets it stay. The flag is used up either way.
        if (g_Progress.m_bRetreat) {
            g_Progress.m_bRetreat = 0;
            if (!IsCleared(m_lpEntry)) {
                g_MenuCursor.m_pCur->nX = g_Progress.m_nRetreatX;
                g_MenuCursor.m_pCur->nY = g_Progress.m_nRetreatY;
                SetView();
                DrawMapSurface();
            }
        } else if (g_SceneManager.m_nPrevScene != SCENE_MAPMENU && !IsCleared(m_lpEntry) &&
                   !IsPassable(m_lpEntry)) {
            // An uncleared stage that bars the way starts without a question when the map opens on
            // it, except on return from the map menu, where the player would otherwise be thrown
            // straight into play.
            if (LoadStageFile(m_lpEntry->m_strStage.c_str(), 1, &g_StageStart)) {
                EnterStage();
                g_Progress.m_nRetreatX = g_MenuCursor.m_pCur->nX;
                g_Progress.m_nRetreatY = g_MenuCursor.m_pCur->nY;
                m_nSubState = 0;
                m_nState = kStateFadeOut;
                g_SceneManager.m_nNextScene = SCENE_PLAY;
                return;
            }
            ErrorBoxF(kStageFailed, m_lpEntry->m_strStage.c_str());
            PostClose();
            // The state does not change here, so this flag keeps the next frames from loading
            // again and showing another box.
            m_bAutoStartFailed = 1;
            return;
        }
    }
    m_nState = kStateMove;
}

void cWorldMapScene::RunState(int nState) {
    if (nState == kStateMove) {
        MoveCursor();
    } else if (nState == kStateConfirm) {
        ConfirmStage();
    }
}

void cWorldMapScene::StepCursor() {
    CURSORPOS& cur = *g_MenuCursor.m_pCur;
    cur.nScreenX = kWalkerX;
    cur.nScreenY = kWalkerY;
    const uint16_t dir = *Dir();
    // Returning before the cells are noted keeps the last cell left behind as the way back while
    // the walker stands still.
    if (dir == 0) return;
    g_Progress.m_nRetreatX = cur.nX;
    g_Progress.m_nRetreatY = cur.nY;
    m_SavedCursor = cur;
    int facing = m_nDir;
    // One direction is taken per step, with left and right before up and down, so a diagonal input
    // moves sideways.
    if (dir & kDirLeft) {
        facing = 2;
        cur.nX = std::max(cur.nX - 1, 0);
    } else if (dir & kDirRight) {
        facing = 3;
        // The outer max covers a map of width 0, where the upper bound would be -1. On a map 20
        // wide, column 19 stays 19.
        cur.nX = std::max(std::min(cur.nX + 1, g_WorldMap.m_nWidth - 1), 0);
    } else if (dir & kDirUp) {
        facing = 1;
        cur.nY = std::max(cur.nY - 1, 0);
    } else if (dir & kDirDown) {
        facing = 0;
        cur.nY = std::max(std::min(cur.nY + 1, g_WorldMap.m_nHeight - 1), 0);
    }
    // The walker turns even when the step is refused, but m_nMapDir takes the new direction only
    // after an accepted step.
    m_nDir = facing;
    const cWorldMapEntry* entry = ActiveEntry(g_WorldMap.FindEventAt(cur.nX, cur.nY));
    // An active entry overrides the chip beneath it: it can be entered on a blocked chip, and kind
    // 2 refuses even on an open one.
    const bool refused = entry ? entry->m_nKind == 2 : g_WorldMap.ChipAt(cur.nX, cur.nY).m_bBlocked != 0;
    if (refused) {
        cur = m_SavedCursor;
        return;
    }
    SetView();
    g_Progress.m_nMapDir = facing;
    // The map is composed again only if the view has moved; walking against the map's edge leaves
    // it as it is.
    if (m_nViewX != m_nDrawnViewX || m_nViewY != m_nDrawnViewY) DrawMapSurface();
}

void cWorldMapScene::GoToConfirmation() {
    // The cell is stored before the Push, since afterwards m_pCur is the cursor of the question
    // box.
    g_Progress.m_nMapX = g_MenuCursor.m_pCur->nX;
    g_Progress.m_nMapY = g_MenuCursor.m_pCur->nY;
    g_MenuCursor.Push(0);
    m_nSubState = 0;
    m_nState = kStateConfirm;
}

void cWorldMapScene::RankingButtons() {
    const uint16_t buttons = Buttons();
    const int mode = g_SceneManager.m_nPlayMode;
    if (buttons & kButtonRanking) {
        // Genre record 0 acts as the switch for the whole board. When it is off, the button can
        // only hide a board that is still shown.
        if (RankingEnabled(0)) {
            Sound(6);
            g_Progress.m_bShowRanking = !g_Progress.m_bShowRanking;
            DrawRankingSurface();
        } else if (g_Progress.m_bShowRanking) {
            g_Progress.m_bShowRanking = 0;
            DrawRankingSurface();
        }
    } else if ((buttons & kButtonGenre) && RankingEnabled(0)) {
        // Changing the genre needs at least two to choose from.
        if (g_SystemData.CountRankingGenres(mode) >= 2) {
            Sound(6);
            g_Progress.CycleRankingGenre(mode, 1);
        }
        DrawRankingSurface();
    }
}

void cWorldMapScene::MoveCursor() {
    StepCursor();
    CursorSound(3);
    FindEntry();
    if (m_lpEntry && m_lpEntry->m_nKind == 0) {
        if (g_MenuCursor.m_pCur->nX != m_nInfoX || g_MenuCursor.m_pCur->nY != m_nInfoY) PrepareEntryInfo();
        // A stage that bars the way asks at once, without a button press; a passable one waits for
        // Decide below.
        if (!IsPassable(m_lpEntry)) {
            GoToConfirmation();
            return;
        }
        if (Decide()) {
            // A cleared stage is offered again only if it is marked replayable.
            if (IsCleared(m_lpEntry) && !m_lpEntry->m_bReplayable) return;
            GoToConfirmation();
            return;
        }
        RankingButtons();
    }
    if (Cancel()) {
        Sound(4);
        // InitScene reads this cell back when the map opens again after the menu.
        g_Progress.m_nMapX = g_MenuCursor.m_pCur->nX;
        g_Progress.m_nMapY = g_MenuCursor.m_pCur->nY;
        m_nSubState = 0;
        m_nState = kStateFadeOut;
        g_SceneManager.m_nNextScene = SCENE_MAPMENU;
        return;
    }
    Draw(true);
}

void cWorldMapScene::ConfirmStage() {
    if (m_nSubState == 0) {
        Sound(1);
        // The stage is loaded when the question opens, so a failure is reported before the player
        // answers, and EnterStage can take its path from g_Stage.
        m_bStageLoaded = m_lpEntry && LoadStageFile(m_lpEntry->m_strStage.c_str(), 1, &g_StageStart);
        if (!m_bStageLoaded) ErrorBoxF(kStageFailed, m_lpEntry ? m_lpEntry->m_strStage.c_str() : "");
        // Starts on row 1, which declines; only row 0 enters the stage.
        g_MenuCursor.m_pCur->nY = 1;
        m_nSubState = 1;
    }
    const int x = g_SystemData.SystemTextBoxLeft(304, 10, 2, 1);
    g_MenuCursor.MoveGrid(Dir(), x, kConfirmY, 0, 16, 1, 2);
    CursorSound(2);
    bool leave = false;
    if (Decide()) {
        Sound(1);
        // If loading failed, row 0 leaves the question just as row 1 does.
        if (g_MenuCursor.m_pCur->nY == 0 && m_bStageLoaded) {
            g_Progress.m_nMapDir = m_nDir;
            EnterStage();
            m_nSubState = 0;
            m_nState = kStateFadeOut;
            g_SceneManager.m_nNextScene = SCENE_PLAY;
            return;
        }
        leave = true;
    } else if (Cancel()) {
        Sound(2);
        leave = true;
    }
    if (!leave) {
        // The ranking board can still be switched while the question is open.
        RankingButtons();
        Draw(true);
        g_SystemData.DrawSystemTextBox(&BackBuffer, x, kConfirmY, 10, 2, 1);
        DrawAccessory(g_MenuCursor.m_pCur->nScreenX, g_MenuCursor.m_pCur->nScreenY, 16, 16, 64, 0);
        return;
    }
    // The confirmation's level goes in both cases, so refusals never pile levels up;
    // a stage that bars the way sends the walker back to the cell it came from.
    const bool passable = IsPassable(m_lpEntry);
    // The Pop has to come before the walker's cell is restored, or the saved cell would be written
    // into the question's level and lost.
    g_MenuCursor.Pop(1);
    if (!passable) {
        *g_MenuCursor.m_pCur = m_SavedCursor;
        SetView();
        if (m_nViewX != m_nDrawnViewX || m_nViewY != m_nDrawnViewY) DrawMapSurface();
        // The walker has moved, so the cached entry must follow before the next frame is drawn.
        FindEntry();
    }
    m_nSubState = 0;
    m_nState = kStateMove;
}

void cWorldMapScene::EnterStage() {
    g_Progress.SetStagePath(g_Stage.m_strPath.c_str());
    g_Progress.m_nStageNo = m_lpEntry ? m_lpEntry->m_nClearSwitch : 0;
    g_Progress.m_nStagePart = 1;
    if (g_SystemData.m_bCarryLives) {
        // With carried lives the stage starts with one more than the stored count, so 2 becomes 3,
        // unless unlimited lives are set.
        g_Progress.m_nStartLives =
            CheckedAt(g_SystemData.m_vecInfiniteLives, 0) != 0 ? kUnlimitedLives : g_Progress.m_nLives + 1;
    } else {
        g_Progress.m_nStartLives = CheckedAt(g_SystemData.m_vecStartLives, 0);
    }
    // This points into the world map's own records, so it is valid only as long as those are not
    // rebuilt.
    g_Progress.m_lpMapEntry = m_lpEntry;
}

void cWorldMapScene::DrawMapSurface() {
    DDSURFACEDATA* sd = &g_Surface[kWorkSurface];
    // Noted even if the surface turns out to be unusable; Draw composes the map again when it
    // finds the surface lost.
    m_nDrawnViewX = m_nViewX;
    m_nDrawnViewY = m_nViewY;
    if (!DDSurfaceUsable(sd)) return;
    DDFillRect(sd, 0, 0, 640, 480, static_cast<DWORD>(g_WorldMap.m_nBackColour));
    // At most one of each pair of offsets is above 0. A view of -3 shifts the picture 96 pixels
    // right on the surface, while a view of 3 starts reading it 96 pixels in.
    if (g_WorldMap.m_bPicture)
        DDBltFast(sd, std::max(0, -32 * m_nViewX), std::max(0, -32 * m_nViewY), 640, 480,
                  &g_Surface[kMapSurface], std::max(0, 32 * m_nViewX), std::max(0, 32 * m_nViewY), 0);
    DDBeginBatch(FALSE);
    for (int row = 0; row < 15; ++row) {
        for (int column = 0; column < 20; ++column) {
            const int x = m_nViewX + column, y = m_nViewY + row;
            // Cells beyond the map keep the background, and ChipAt is not asked about them.
            if (x < 0 || y < 0 || x >= g_WorldMap.m_nWidth || y >= g_WorldMap.m_nHeight) continue;
            const int g = g_WorldMap.ChipAt(x, y).m_nGraphic;
            // The chip picture has five chips in a row: graphic 12 lies at column 2, row 2, so at
            // 64, 64.
            DDBltFast(sd, 32 * column, 32 * row, 32, 32, &g_Surface[kChipSurface], (g % 5) * 32, (g / 5) * 32,
                      1);
        }
    }
    // The chips are flushed before the events are begun, so that the event icons end up on top.
    DDFlushBatch();
    DDBeginBatch(FALSE);
    for (const cWorldMapEvent& event : g_WorldMap.m_vecEvent) {
        const cWorldMapEntry* entry = ActiveEntry(&event);
        if (!entry) continue;
        // Each icon has two pictures side by side, the right one for a cleared entry.
        DDBltFast(sd, (event.m_nX - m_nViewX) * 32, (event.m_nY - m_nViewY) * 32, 32, 32,
                  &g_Surface[kEventSurface], IsCleared(entry) ? 32 : 0, 32 * entry->m_nIcon, 1);
    }
    DDFlushBatch();
}

void cWorldMapScene::DrawRankingSurface() {
    DDSURFACEDATA* sd = SceneSurface();
    if (sd) DrawRankingBoard(g_Ranking, sd, 0, 0, g_Progress.m_nGenre, -1);
}

void cWorldMapScene::Draw(bool bInfo) {
    DDSURFACEDATA* map = &g_Surface[kWorkSurface];
    if (SurfaceLost(map)) DrawMapSurface();
    DDBltFast(&BackBuffer, 0, 0, 640, 480, map, 0, 0, 0);

    static constexpr int kWalkerSource[4][2] = {{0, 64}, {64, 64}, {64, 96}, {0, 96}};
    // Runs from 1 to 80 and round again: each of the two pictures shows for 40 drawn frames.
    s_nWalkerCount = s_nWalkerCount % 80 + 1;
    // The direction comes from the progress record and indexes the table below, so it is forced
    // into 0 to 3.
    const int facing = std::clamp(static_cast<int>(m_nDir), 0, 3);
    DrawAccessory(kWalkerX, kWalkerY, 32, 32, kWalkerSource[facing][0] + (s_nWalkerCount > 40 ? 32 : 0),
                  kWalkerSource[facing][1]);

    if (g_SystemData.m_bMapLives) {
        const int lives = g_Progress.m_nLives;
        const int n = lives == kUnlimitedLives ? 1 : Digits(lives);
        // Keeps the box's right edge at 621 whatever the number: 12 lives give two digits, x = 573
        // and a width of 48.
        const int x = 605 - 16 * n;
        g_Font[1].DrawBox(&BackBuffer, x, 17, (n + 1) * 16, 20);
        DrawAccessory(x, 19, 16, 16, 0, 48);
        if (lives == kUnlimitedLives) {
            g_Font[1].DrawText(&BackBuffer, x + 16, 19, kInfinity);
        } else {
            g_Font[1].DrawTextF(&BackBuffer, x + 16, 19, "%d", lives);
        }
    }

    if (bInfo && m_lpEntry && m_lpEntry->m_nKind == 0) {
        if (RankingEnabled(0) && g_Progress.m_bShowRanking) {
            DDSURFACEDATA* board = SceneSurface();
            if (board) {
                // The board is drawn once and then only copied, so a lost surface has to be filled
                // again first.
                if (SurfaceLost(board)) DrawRankingSurface();
                DDBltFast(&BackBuffer, kRankingX, kRankingY, kRankingWidth, kRankingHeight, board, 0, 0, 0);
            }
        }
        const bool score = g_SystemData.m_bMapScore && m_nBest > 0;
        // The title moves up by 20 pixels when a score line follows, which then takes the title's
        // usual place at 204.
        const int y = score ? 184 : 204;
        // Title and score are centred on 304, the middle of the walker: a title of 5 characters is
        // 80 pixels wide and starts at 264.
        const int c = MbsCharCount(m_lpEntry->m_strTitle.c_str());
        if (c > 0)
            g_Font[1].DrawTextRect(&BackBuffer, 304 - 16 * c / 2, y, 16 * c, 16,
                                   m_lpEntry->m_strTitle.c_str());
        if (score) {
            const std::string& label = CheckedAt(g_SystemData.m_vecText, 2);
            const int width = 16 * (MbsCharCount(label.c_str()) + Digits(m_nBest));
            g_Font[1].DrawTextRectF(&BackBuffer, 304 - width / 2, y + 20, width, 16, "%s%d", label.c_str(),
                                    m_nBest);
        }
    }
    AnimatePalette();
}
