// frontend/front_scene.h
// The frame every front-end scene shares (title, world map, world-map menu, stage
// select, options): key repeat; decide, cancel and the ranking keys acting once a press
// (one latch for the four: a button pressed while another is held does nothing); Init
// once with its music and system surfaces, the fade in and fade out around the scene's
// own states, and the one drawn surface a scene keeps in g_SceneSurfaces.
// RegisterFrontScenes makes the five scene types known to the scene manager.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/surface.h"
#include "play/surface_table.h"
#include "shell/scene_manager.h"

// Bits of player 1's button word in the menus.
constexpr uint16_t kButtonDecide = 1;
constexpr uint16_t kButtonCancel = 2;
constexpr uint16_t kButtonRanking = 4;
constexpr uint16_t kButtonGenre = 8;

class cFrontScene : public cSceneBase {
public:
    // nType the scene's own type, nStates the length of its state table (fade in, its
    // own states, fade out), nBgmSlot its music slot, the system surfaces it loads.
    cFrontScene(int nType, int nStates, int nBgmSlot, std::vector<int> vecSurfaces);
    // Releases the scene's system surfaces and g_SceneSurfaces.
    ~cFrontScene() override;
    cFrontScene(const cFrontScene&) = delete;
    cFrontScene& operator=(const cFrontScene&) = delete;

    int RunFrame() override;
    // Music, system surfaces and the cursor, then the scene's own set-up.
    void Init() override;
    void FadeIn() override;
    void FadeOut() override;

    int FadeOutState() const { return m_nStates - 1; }

protected:
    virtual void InitScene() = 0;
    // The states between the fade in and the fade out.
    virtual void RunState(int nState) = 0;
    // The picture the fade in shows.
    virtual void DrawScene() = 0;
    // 8-bit colour: the scene's surface holds palette indices, drawn again before the fade.
    virtual void RedrawSceneSurface() {}
    // Before each fade-out step (the world map draws itself).
    virtual void BeforeFadeOutStep() {}
    // At the end of the fade out, after the back buffer was filled.
    virtual void OnFadeOutEnd() {}
    // The world-map menu keeps the menu cursor for the map.
    virtual bool ResetsCursorOnLeave() const { return true; }

    // Player 1's words after key repeat and the one-shot latch.
    static const uint16_t* Dir();
    static uint16_t Buttons();
    static bool Decide() { return (Buttons() & kButtonDecide) != 0; }
    static bool Cancel() { return (Buttons() & kButtonCancel) != 0; }
    // System sound n through the main window; the cursor sound for the axes moved.
    static void Sound(int n);
    static void CursorSound(int nAxes);
    static void PostClose();
    // One fade-in step from black; true on the step that ends it.
    static bool FadeInStep();
    // Sends UM_PLAYBGM for the slot unless its music already plays.
    static void StartMusic(int nSlot);
    // The scene's drawn surface (g_SceneSurfaces[0]) or null.
    static DDSURFACEDATA* SceneSurface();
    // Empties g_SceneSurfaces and adds one surface in system memory; a failure posts
    // WM_CLOSE and leaves no surface.
    static DDSURFACEDATA* NewSceneSurface(int nWidth, int nHeight, int bColorKey);
    // True when the surface lost its picture (it is made usable again first), so its
    // owner draws it again.
    static bool SurfaceLost(DDSURFACEDATA* sd);
    // A 16 x 16 or 32 x 32 cell of bmp\Accessory.bmp, keyed, onto the back buffer.
    static void DrawAccessory(int x, int y, int w, int h, int sx, int sy);

    int m_nType;
    int m_nStates;
    int m_nBgmSlot;
    std::vector<int> m_vecSurfaces;
    // Every system surface of the scene was loaded. A failed load stops at the file
    // at fault and the game closes: the surfaces after it were never tried.
    bool m_bSurfacesLoaded = false;
};

// Scene types 0, 1, 2, 3 and 5.
void RegisterFrontScenes();
