// frontend/front_scene.cpp
#include "frontend/front_scene.h"

#include <exception>
#include <new>
#include <utility>

#include "frontend/option_scene.h"
#include "frontend/stage_select_scene.h"
#include "frontend/title_scene.h"
#include "frontend/world_map_menu_scene.h"
#include "frontend/world_map_scene.h"
#include "graphics/blit.h"
#include "graphics/fade.h"
#include "graphics/fill.h"
#include "graphics/library_core.h"
#include "graphics/palette.h"
#include "platform/message_queue.h"
#include "play/menu_cursor.h"
#include "play/surface_table.h"
#include "records/system_data.h"
#include "shell/checked_access.h"
#include "shell/input_state.h"
#include "shell/main_window.h"
#include "shell/report_log.h"
#include "shell/sound.h"

namespace {

// Player 1, or a still stand-in when the input states were never made.
cInputState& Player1() {
    static cInputState s_None;
    return g_InputStates.empty() ? s_None : g_InputStates[0];
}

// The fade functions take palettes as bytes, so this and SourcePalette() give byte views of the
// two global tables without copying them.
BYTE* ScreenPalette() {
    return reinterpret_cast<BYTE*>(g_ScreenPalette);
}
const BYTE* SourcePalette() {
    return reinterpret_cast<const BYTE*>(g_Palette);
}

// Gives every scene type the same plain function shape for RegisterSceneFactory. A failed
// allocation yields null instead of throwing; an exception from the scene's constructor still gets
// through.
template <class T>
cSceneBase* Make() {
    return new (std::nothrow) T();
}

}  // namespace

cFrontScene::cFrontScene(int nType, int nStates, int nBgmSlot, std::vector<int> vecSurfaces)
    : m_nType(nType), m_nStates(nStates), m_nBgmSlot(nBgmSlot), m_vecSurfaces(std::move(vecSurfaces)) {
    // -1 means that Init has yet to run; RunFrame looks for it.
    m_nState = -1;
    m_nSubState = 0;
}

cFrontScene::~cFrontScene() {
    for (int i : m_vecSurfaces)
        if (i >= 0 && i < kSurfaceTableCount) DDReleaseSurface(&g_Surface[i]);
    // The release goes through the entries, so it has to come before the vector is cleared.
    DDReleaseSurfaceVector(g_SceneSurfaces);
    g_SceneSurfaces.clear();
    g_SceneLoads.clear();
}

// Runs one step of the state machine. With m_nStates = 4, state -1 runs Init, 0 fades in, 1 and 2
// go to RunState, and 3 fades out. Key repeat and the one-shot latch come first because Dir() and
// Buttons() read the same input state later in the frame.
int cFrontScene::RunFrame() {
    cInputState& in = Player1();
    in.ApplyKeyRepeat();
    // The ranking keys are one-shot too: held, they would show and hide the board, or
    // step its genre, on every frame.
    in.ButtonTriggered(kButtonDecide | kButtonCancel | kButtonRanking | kButtonGenre);
    if (m_nState == -1) {
        try {
            Init();
        } catch (const char* text) {
            EcLogFatal(g_hWnd, "%s", text);
        } catch (const std::exception& e) {
            EcLogFatal(g_hWnd, "%s", e.what());
        }
        // Init and the first fade-in step share one frame, since the test below sees the new state
        // at once.
        m_nState = 0;
    }
    if (m_nState == 0) {
        FadeIn();
    } else if (m_nState == FadeOutState()) {
        FadeOut();
    } else if (m_nState > 0 && m_nState < FadeOutState()) {
        RunState(m_nState);
    }
    return 0;
}

// InitScene runs even when a surface failed to load, because PostClose only queues the close.
// Scene code can tell from m_bSurfacesLoaded; an empty list counts as loaded.
void cFrontScene::Init() {
    StartMusic(m_nBgmSlot);
    m_bSurfacesLoaded = m_vecSurfaces.empty() || DDLoadSurface(g_Surface, m_vecSurfaces.data(),
                                                               static_cast<int>(m_vecSurfaces.size()));
    if (!m_bSurfacesLoaded) PostClose();
    g_MenuCursor.Reset();
    InitScene();
}

void cFrontScene::FadeIn() {
    if (g_nBpp == 8) RedrawSceneSurface();
    DrawScene();
    if (FadeInStep()) m_nState = 1;
}

bool cFrontScene::FadeInStep() {
    return DDFadeIn(ScreenPalette(), 0, 255, 0, 0, 0, g_SceneManager.m_nFadeStep, SourcePalette(), FALSE) !=
           0;
}

void cFrontScene::FadeOut() {
    BeforeFadeOutStep();
    // Until the fade reports its end, each frame leaves here and the scene stays current.
    if (!DDFadeOut(ScreenPalette(), 0, 255, 0, 0, 0, g_SceneManager.m_nFadeStep, SourcePalette(), FALSE))
        return;
    DDFillSurface(&BackBuffer, 16);
    // Called before m_nNextScene is read below, so a scene can still choose its successor in this
    // hook.
    OnFadeOutEnd();
    if (ResetsCursorOnLeave()) {
        g_MenuCursor.Reset();
    } else {
        // Makes RunFrame start again with Init if this same object is run once more.
        m_nState = -1;
    }
    g_SceneManager.m_nScene = g_SceneManager.m_nNextScene;
    g_SceneManager.m_nPrevScene = m_nType;
}

const uint16_t* cFrontScene::Dir() {
    return &Player1().m_wDir;
}

uint16_t cFrontScene::Buttons() {
    return Player1().m_wButton;
}

// Sounds reach the sound table on the window thread, as every other request does.
void cFrontScene::Sound(int n) {
    SendMessageA(g_hWnd, UM_PLAYSE, static_cast<WPARAM>(n), 0);
}

void cFrontScene::CursorSound(int nAxes) {
    DS_PlayCursorSound(Dir(), nAxes, 0);
}

void cFrontScene::PostClose() {
    PostMessageA(g_hWnd, WM_CLOSE, 0, 0);
}

// Compares table entries, not slots: if slots 2 and 5 both hold entry 7, going from one to the
// other sends no request. Entry 0 is never skipped. The message carries the slot, not the entry.
void cFrontScene::StartMusic(int nSlot) {
    const int32_t entry = CheckedAt(g_SystemData.m_vecSceneBgm, nSlot);
    if (entry != 0 && entry == g_SceneManager.m_nCurrentBgm) return;
    g_SceneManager.m_nCurrentBgm = entry;
    SendMessageA(g_hWnd, UM_PLAYBGM, static_cast<WPARAM>(nSlot), 0);
}

DDSURFACEDATA* cFrontScene::SceneSurface() {
    if (g_SceneSurfaces.empty() || !DDSurfaceUsable(&g_SceneSurfaces[0])) return nullptr;
    return &g_SceneSurfaces[0];
}

// The pointer returned leads into g_SceneSurfaces, so the next call, which empties that vector,
// makes it invalid.
DDSURFACEDATA* cFrontScene::NewSceneSurface(int nWidth, int nHeight, int bColorKey) {
    DDReleaseSurfaceVector(g_SceneSurfaces);
    g_SceneSurfaces.clear();
    g_SceneLoads.clear();
    if (!DDAddSurface(g_SceneSurfaces, g_SceneLoads, nWidth, nHeight, bColorKey, TRUE,
                      DTMEMORYTYPE_SYSTEM, FALSE)) {
        DDReleaseSurfaceVector(g_SceneSurfaces);
        g_SceneSurfaces.clear();
        g_SceneLoads.clear();
        PostClose();
        return nullptr;
    }
    return &g_SceneSurfaces[0];
}

// Direct3D marks the surfaces it made again after a device reset; under DirectDraw the
// surface itself reports the loss and is restored here, empty.
bool cFrontScene::SurfaceLost(DDSURFACEDATA* sd) {
    // A null or unusable surface counts as not lost, so the owner isn't told to draw on it.
    if (!sd || !DDSurfaceUsable(sd)) return false;
    bool bLost = sd->bLost != 0;
    if (!IsDirect3D() && sd->lpDDS && sd->lpDDS->lpDDSurface &&
        sd->lpDDS->lpDDSurface->IsLost() == DDERR_SURFACELOST) {
        sd->lpDDS->lpDDSurface->Restore();
        bLost = true;
    }
    // Clearing the mark makes each loss reported once; a caller that ignores a true result won't
    // be told again.
    sd->bLost = 0;
    return bLost;
}

void cFrontScene::DrawAccessory(int x, int y, int w, int h, int sx, int sy) {
    DDBltFast(&BackBuffer, x, y, w, h, &g_Surface[49], sx, sy, 1);
}

// Only the Make functions are handed over here; no scene object is built by this code itself.
void RegisterFrontScenes() {
    RegisterSceneFactory(SCENE_TITLE, Make<cTitleScene>);
    RegisterSceneFactory(SCENE_WORLDMAP, Make<cWorldMapScene>);
    RegisterSceneFactory(SCENE_MAPMENU, Make<cWorldMapMenuScene>);
    RegisterSceneFactory(SCENE_STAGESELECT, Make<cStageSelectScene>);
    RegisterSceneFactory(SCENE_OPTION, Make<cOptionScene>);
}
