// play/play_states.cpp
// The play scene's frame entry and its states: the fade-in over the frozen first
// frame and the start banner; the wait block of the display loop; taking a life.
#include <array>
#include <cstdint>
#include <cstring>

#include "content/stage_data.h"
#include "play/menu_cursor.h"
#include "records/progress_state.h"
#include "play/surface_table.h"
#include "records/system_data.h"
#include "graphics/blit.h"
#include "graphics/fade.h"
#include "graphics/fill.h"
#include "graphics/library_core.h"
#include "graphics/palette.h"
#include "graphics/strip_effects.h"
#include "objects/graphic_ref.h"
#include "play/play_graphics.h"
#include "play/play_scene.h"
#include "shell/checked_access.h"
#include "shell/input_state.h"
#include "shell/main_window_handle.h"
#include "shell/scene_manager.h"
#include "shell/win_main.h"
#include "shell/report_log.h"

namespace {

// Runs the play scene one frame at a time as a state machine. RunFrame sets the scene up when the
// state is -1, then calls the handler the state number picks from a table; a handler moves on by
// changing m_nState, which takes effect on the next frame. The fade-in leads to the banner and
// then to play, while the pause, continue and game over screens can lead to the fade-out, which
// hands over to the next scene and sets -1 again. The handlers share the stage, progress, surface
// table, menu cursor and scene manager globals.
constexpr int kWordSheetSlot = 51;  // "bmp\Word.bmp"
constexpr int kBannerFrames = 80;   // a banner shows while its count is below this

// The surface-table slots the play scene loads when it is entered from another
// scene (2-47, 49-51, 55-70), and the background layers' slots.
constexpr int kPlaySurfaceSlotCount = 65;
constexpr int kBackgroundLayers = 8;
// The three ranges give 46 + 3 + 16 = 65 slots, which must agree with kPlaySurfaceSlotCount. The
// table is built at compile time, so a slot too many fails to compile, but one too few would leave
// a 0 at the end.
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
// These slots are also in the table above, so the destructor releases them with the rest.
constexpr int kBackgroundSlots[kBackgroundLayers] = {55, 56, 57, 58, 59, 60, 61, 62};

// Null if the table is missing or too short; callers then leave out the drawing, while the banner
// counts still run.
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
    // The whole condition picks the value: 10 only for a key wait of kind 1 with nAux 0. nAux is
    // used for nothing else and isn't stored.
    nTimer = bNewWaitKey && nNewKind == 1 && nAux == 0 ? 10 : 0;
}

// The order here is the state numbering: 0 fade-in, 1 banner, 2 play, 3 pause, 4 stage clear, 5
// continue, 6 game over, 7 fade-out. The plain numbers assigned to m_nState depend on it.
const cPlayScene::StateFn cPlayScene::s_pfnState[kPlayStates] = {
    &cPlayScene::FadeIn,     &cPlayScene::StartBanner,  &cPlayScene::Play,     &cPlayScene::PauseMenu,
    &cPlayScene::StageClear, &cPlayScene::ContinueMenu, &cPlayScene::GameOver, &cPlayScene::FadeOut,
};

int cPlayScene::RunFrame() {
    // A close that came while a display loop held the game only ended the loop; the
    // frame that ran the loop may have left any state (a game wait, then a stage clear),
    // so every state closes the window from here.
    if (m_bQuit) {
        PostCloseToMainWindow();
        return 0;
    }
    // After Init the state becomes 0, so the first fade-in step runs in this same frame.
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
    // The scene is drawn anew before each fade step, and the state moves on only once DDFadeIn
    // returns true.
    if (DDFadeIn(reinterpret_cast<BYTE*>(g_ScreenPalette), 0, 255, 0, 0, 0, FadeStep(),
                 reinterpret_cast<const BYTE*>(g_Palette), FALSE))
        m_nState = 1;
}

void cPlayScene::StartBanner() {
    Draw(0, 1, 0, 1);
    // At most one banner is chosen. A replay shows its own whatever the stage asks for, and a
    // stage with both flags set shows only the stage banner.
    if (!(IsEditorDirectPlay())) {
        DDSURFACEDATA* lpWords = WordSheet();
        if (IsReplayPlayback()) {
            // The count is raised before the test, so from 0 the banner is up for counts 1 to 79
            // and the 80th call goes on to play.
            if (++m_nBannerCount < kBannerFrames) {
                if (lpWords) DDBltFast(&BackBuffer, 256, 224, 128, 32, lpWords, 0, 32, 1);
                return;
            }
        } else if (g_Stage.m_bStageBanner) {
            if (++m_nBannerCount < kBannerFrames) {
                if (lpWords) {
                    DDBltFast(&BackBuffer, 256, 224, 128, 32, lpWords, 0, 0, 1);
                    // The number starts at x 384, which is 256 + 128, right where the word picture
                    // ends.
                    DDDrawNumber(&BackBuffer, 384, 224, 32, 32, lpWords, 0, 128, 1, g_Progress.m_nStagePart,
                                 1, FALSE, 0);
                }
                return;
            }
        } else if (g_Stage.m_bStartBanner) {
            // This banner has its own count, which isn't cleared on the way to play below;
            // ResetSession clears both.
            if (++m_nBanner2Count < kBannerFrames) {
                if (lpWords) DDBltFast(&BackBuffer, 280, 224, 80, 32, lpWords, 160, 0, 1);
                return;
            }
        }
    }
    // Reached when no banner applies or its count has run out. Clearing the count lets the banner
    // run in full the next time this state is entered, as after a retry.
    StartHeroAnimation();
    m_nBannerCount = 0;
    m_nState = 2;
}

// Returns 1 if the play may go on and 0 if no life is left. Direct play and a count of exactly
// 999999 cost nothing. With 1 life the call returns 1 and leaves 0; the next returns 0 and the
// count stays at 0.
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
    // Must come before the loads: it sets the file names for slots 55 to 62, which both loads
    // below include.
    SetBackgroundPaths();
    // Coming from another scene loads the full set and starts a new session. Coming from play
    // itself reloads only the background layers, so lives and score aren't reset here.
    if (!PreviousSceneWasPlay()) {
        if (!LoadSceneSurfaces(kPlaySurfaceSlots, kPlaySurfaceSlotCount)) return;
        ComposeCellSheets();
        LoadCharaExcGraphics();
        LoadSwordGraphics();
        LoadEffectGraphics();
        // The mark sheet and the work surfaces the characters and the zoom draw through.
        SelectSpriteSurfaces();
        ResetSession();
        // Comes after ResetSession, which refills the lives. The first try costs one too: 3 start
        // lives leave 2 outside direct play.
        TakeLife(g_Progress);
    } else if (!LoadSceneSurfaces(kBackgroundSlots, kBackgroundLayers)) {
        return;
    }
    SetStage(PreviousSceneWasPlay(), 1);
    g_MenuCursor.Reset();
    m_nSubState = 0;
}

cPlayScene::~cPlayScene() {
    // Everything Init and the play made: the surface-table slots it loaded, the
    // exclusive, sword and effect bitmaps, the pictures, the scene surfaces, the
    // windows with their surfaces and the sight mask's work surface.
    if (g_lpSurfaceTable && g_nSurfaceTableCount > kPlaySlotTable.back())
        for (int i : kPlaySlotTable) DDReleaseSurface(&g_lpSurfaceTable[i]);
    ReleaseLoadedGraphics();
    cPlayScene::ClearPictures();
    DDReleaseSurfaceVector(g_SceneSurfaces);
    g_SceneSurfaces.clear();
    g_SceneLoads.clear();
    cPlayScene::RemoveMessageWindows();
    DDReleaseSurface(&m_SightWork);
    // Cleared only if they still point here, so another scene that has registered itself keeps its
    // place.
    if (g_lpPlayScene == this) g_lpPlayScene = nullptr;
    if (g_lpBlockConditionSource == this) g_lpBlockConditionSource = nullptr;
}

void cPlayScene::SetBackgroundPaths() {
    if (!g_lpBitmapLoadTable || g_nSurfaceTableCount <= kBackgroundSlots[kBackgroundLayers - 1]) return;
    for (int i = 0; i < kBackgroundLayers; ++i) {
        DDLOADDATA& load = g_lpBitmapLoadTable[kBackgroundSlots[i]];
        // Emptied first, so a slot whose layer is absent or hidden doesn't keep the previous
        // stage's picture.
        load.szFileName[0] = '\0';
        if (static_cast<int>(g_Stage.m_vBackground.size()) <= i) continue;
        const cBackgroundLayer& layer = g_Stage.m_vBackground[i];
        if (!layer.m_bVisible) continue;
        const DDLOADDATA record = BitmapLoadRecord(layer.m_strPicture, 0, 0, 0);
        std::memcpy(load.szFileName, record.szFileName, sizeof load.szFileName);
        // The result of the check against 640 by 480 goes into the system-memory flag, worked out
        // anew for each visible layer.
        BOOL bTooBig = FALSE;
        DDCheckBitmapSize(&bTooBig, load.szFileName, 640, 480);
        load.bSystemMemory = bTooBig;
    }
}

// A missing surface table counts as success. A failed load posts the window's close and returns
// false, which makes Init stop before SetStage.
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
    // Playback needs the recordings, so they are dropped only outside it.
    if (!IsReplayPlayback()) ClearReplays();
    if (g_bDirectPlay) g_Progress.m_nStagePart = 1;
    LoadRanking();
}

namespace {

constexpr uint16_t kDecide = 1;     // button bit 0
constexpr uint16_t kCancel = 2;     // button bit 1
constexpr int kAccessorySlot = 49;  // "bmp\Accessory.bmp"

// Player 1's buttons after the one-shot filter and the key repeat of the menus.
cInputState& MenuInput() {
    cInputState& in = CheckedAt(g_InputStates, 0);
    // Both calls work on the shared input state, and the menus read the buttons and directions
    // after them.
    in.ButtonTriggered(0);
    in.ApplyKeyRepeat();
    return in;
}

}  // namespace

// Mode 2 offers a retry without conditions; modes 0 and 1 need the system setting and the stage's
// own mark. Mode 0 uses the stage number as the index, mode 1 one less, so stage 1 reads entry 0.
// The range is tested before the lookup, so a number outside the list gives 0.
int cPlayScene::RetryOffered() const {
    const int32_t nStage = g_Progress.m_nStageNo;
    switch (CurrentPlayMode()) {
        case 2:
            return 1;
        case 0:
            return g_SystemData.m_bRetryStory && nStage >= 0 &&
                           nStage < static_cast<int32_t>(g_Progress.m_vecSwitch.size()) &&
                           g_Progress.m_vecSwitch[nStage]
                       ? 1
                       : 0;
        case 1:
            return g_SystemData.m_bRetryChallenge && nStage >= 1 &&
                           nStage - 1 < static_cast<int32_t>(g_Progress.m_vecChallenge.size()) &&
                           g_Progress.m_vecChallenge[nStage - 1].m_bCleared
                       ? 1
                       : 0;
        default:
            return 0;
    }
}

// Returns 1 for decide, 2 for cancel and 0 for neither; decide wins if both are pressed. The x
// position is stored in the shared window table, where DrawMenu reads it, so this must run before
// DrawMenu in a frame.
int cPlayScene::RunMenu(int nWindow, int nFirstText, int nRows) {
    cInputState& in = MenuInput();
    cPlayWindowPos& pos = g_PlayWindowPos[nWindow];
    pos.x = g_SystemData.SystemTextBoxLeft(320, nFirstText, nRows, 1);
    g_MenuCursor.MoveGrid(&in.m_wDir, pos.x, pos.y, 0, 16, 1, nRows);
    PlayCursorSound(&in.m_wDir);
    if (in.m_wButton & kDecide) return 1;
    if (in.m_wButton & kCancel) return 2;
    return 0;
}

// Painted back to front: the scene, the text box, then the cursor.
void cPlayScene::DrawMenu(int nWindow, int nFirstText, int nRows) {
    Draw(0, 1, 0, 1);
    const cPlayWindowPos& pos = g_PlayWindowPos[nWindow];
    g_SystemData.DrawSystemTextBox(&BackBuffer, pos.x, pos.y, nFirstText, nRows, 1);
    if (g_lpSurfaceTable && g_nSurfaceTableCount > kAccessorySlot)
        DDBltFast(&BackBuffer, g_MenuCursor.m_pCur->nScreenX, g_MenuCursor.m_pCur->nScreenY, 16, 16,
                  &g_lpSurfaceTable[kAccessorySlot], 64, 0, 1);
}

// Relies on the paused state and sub-state having been stored before the menu opened; PauseMenu
// itself doesn't set them.
void cPlayScene::ResumePausedState() {
    m_bSwallowKey = 1;
    m_nState = m_nPausedState;
    m_nSubState = m_nPausedSubState;
}

void cPlayScene::PauseMenu() {
    if (CheckReplaySaveKeys()) return;
    const int nRows = RetryOffered() ? 3 : 2;
    // Sub-state 0 marks the menu's first frame. The cursor starts on row 1, resume, so pressing
    // decide at once goes back to the game; later frames leave the cursor where the player moved
    // it.
    if (m_nSubState == 0) {
        g_MenuCursor.m_pCur->nX = 0;
        g_MenuCursor.m_pCur->nY = 1;
        m_nSubState = 1;
    }
    const int nChoice = RunMenu(0, 19, nRows);
    if (nChoice == 1) {
        RequestSound(1);
        switch (g_MenuCursor.m_pCur->nY) {
            case 0:
                m_nState = 7;
                if (g_bDirectPlay) {
                    PostCloseToMainWindow();
                } else {
                    QuitToTitle();
                    m_nSubState = 0;
                }
                return;
            case 1:
                ResumePausedState();
                return;
            default:
                m_bSwallowKey = 1;
                // The checkpoint is restored before SetStage, so the stage is set up from the
                // restored progress. State 1 goes straight to the banner without a fade-in, and
                // TakeLife isn't called.
                g_Progress.RestoreCheckpoint(1);
                SetStage(1, 0);
                m_nSubState = 0;
                m_nState = 1;
                return;
        }
    }
    if (nChoice == 2) {
        RequestSound(2);
        ResumePausedState();
        return;
    }
    DrawMenu(0, 19, nRows);
}

void cPlayScene::ContinueMenu() {
    if (CheckReplaySaveKeys()) return;
    if (m_nSubState == 0) {
        g_MenuCursor.m_pCur->nX = 0;
        g_MenuCursor.m_pCur->nY = 0;
        m_nSubState = 1;
    }
    // Only decide ends this menu: cancel returns 2, which falls through to the drawing. Row 0 sets
    // the stage up again, and row 1 marks a retreat and leaves for the world map.
    if (RunMenu(1, 22, 2) == 1) {
        RequestSound(1);
        if (g_MenuCursor.m_pCur->nY == 0) {
            SetStage(1, 0);
            m_nState = 1;
        } else {
            g_Progress.m_bRetreat = 1;
            GiveUpToWorldMap();
            m_nSubState = 0;
            m_nState = 7;
        }
        return;
    }
    DrawMenu(1, 22, 2);
}

void cPlayScene::GameOver() {
    if (CheckPauseKey()) {
        // Sub-state 0 makes PauseMenu place its cursor on its first frame.
        m_nSubState = 0;
        m_nState = 3;
        return;
    }
    if (CheckReplaySaveKeys()) return;
    if (CheckedAt(g_InputStates, 0).m_wButton & kDecide) {
        RequestSound(1);
        SetNextScene(0);
        m_nState = 7;
        return;
    }
    Draw(0, 1, 0, 1);
    DDSURFACEDATA* lpWords = WordSheet();
    if (g_Stage.m_bGameOverBanner && lpWords) DDBltFast(&BackBuffer, 248, 224, 144, 32, lpWords, 0, 96, 1);
}

void cPlayScene::FadeOut() {
    Draw(0, 1, 0, 1);
    if (!DDFadeOut(reinterpret_cast<BYTE*>(g_ScreenPalette), 0, 255, 0, 0, 0, FadeStep(),
                   reinterpret_cast<const BYTE*>(g_Palette), FALSE))
        return;
    // Reached once the fade is complete. The next scene must have been chosen before the fade, as
    // QuitToTitle and GiveUpToWorldMap do, because FinishSceneChange only copies it. The -1 makes
    // RunFrame call Init on the next entry.
    DDFillSurface(&BackBuffer, 16);
    ReopenPlayedFile();
    FinishSceneChange();
    m_nState = -1;
}

// The scene manager's words.
int cPlayScene::PreviousSceneWasPlay() {
    // FinishSceneChange stores SCENE_PLAY as the previous scene, so this gives 1 when play leads
    // straight into play again.
    return g_SceneManager.m_nPrevScene == SCENE_PLAY ? 1 : 0;
}

int cPlayScene::IsReplayPlayback() {
    return g_SceneManager.m_nTitleChoice == 4 ? 1 : 0;
}

int cPlayScene::IsEditorDirectPlay() {
    // Both flags are needed: direct play not started from the editor still shows its banners.
    return g_bFromEditor && g_bDirectPlay ? 1 : 0;
}

double cPlayScene::FadeStep() {
    return g_SceneManager.m_nFadeStep;
}

void cPlayScene::SetNextScene(int nScene) {
    g_SceneManager.m_nNextScene = nScene;
}

void cPlayScene::QuitToTitle() {
    SetNextScene(SCENE_TITLE);
    // The cursor is reset first and then placed on the row of the last title choice.
    g_MenuCursor.Reset();
    g_MenuCursor.m_pCur->nY = g_SceneManager.m_nTitleChoice;
}

void cPlayScene::GiveUpToWorldMap() {
    SetNextScene(SCENE_WORLDMAP);
    g_MenuCursor.Reset();
    g_MenuCursor.m_pCur->nY = g_SceneManager.m_nTitleChoice;
}

void cPlayScene::FinishSceneChange() {
    // The play frame rate goes back to 60, so a changed rate doesn't carry over into the next
    // scene.
    g_nPlayFrameRate = 60;
    g_SceneManager.m_nScene = g_SceneManager.m_nNextScene;
    g_SceneManager.m_nPrevScene = SCENE_PLAY;
}
