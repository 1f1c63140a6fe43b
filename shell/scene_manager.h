// shell/scene_manager.h
// The scenes and the frame step. The scene manager owns one object per scene type
// (0 title, 1 world map, 2 world-map menu, 3 stage select, 4 play, 5 option), builds
// the current one when it is missing and deletes the others, and runs one frame:
// pace, restore, poll player 1, switch, run the scene, count the frame rate, present.
// The folders above register their scenes and the drawing the frame step needs;
// until they do, a type runs a stand-in that clears the back buffer.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

class cInputState;

// The scene interface. A new scene starts with m_nState -1, so its first RunFrame
// runs Init; the base's operations do nothing.
class cSceneBase {
public:
    virtual ~cSceneBase() = default;
    virtual int RunFrame() { return 0; }
    virtual void Init() {}
    virtual void FadeIn() {}
    virtual void FadeOut() {}

    int32_t m_nState = -1;
    int32_t m_nSubState = 0;
};

// What the frame step and the main window ask of the play scene: the stage's frame
// rate (no vertical-blank wait above 60), the frames-per-second count of the frame
// step, and the quit request of a close while a display thread runs (called on the
// window thread while the game thread waits for that display). The play scene keeps
// the words itself.
class cPlaySceneBase : public cSceneBase {
public:
    virtual int StageFrameRate() const { return 60; }
    virtual void SetFpsShown(int fps) {}
    virtual void RequestQuit() {}
};

constexpr int kSceneTypes = 6;
enum : int {
    SCENE_TITLE = 0,
    SCENE_WORLDMAP = 1,
    SCENE_MAPMENU = 2,
    SCENE_STAGESELECT = 3,
    SCENE_PLAY = 4,
    SCENE_OPTION = 5,
};

// Makes a scene object of one type; null when it could not be allocated.
using SceneFactory = cSceneBase* (*)();
// Registers the maker of a type (type 4 must make a cPlaySceneBase); null puts the
// stand-in back.
void RegisterSceneFactory(int nType, SceneFactory make);

// The graphics the frame step asks for. The graphics-aware folder above fills them;
// each left null does nothing (a picture-less run, or a test).
struct cFrameGraphics {
    // 0 no back end, 1 DirectDraw, 2 Direct3D.
    int (*pfnBackEnd)() = nullptr;
    // DirectDraw: the primary surface was lost and could not be brought back: 0.
    int (*pfnRestoreDirectDraw)() = nullptr;
    // Text onto the back buffer: font 0 by position, or font 1 into a rectangle of 0 x 0.
    void (*pfnDrawText)(int nFont, int x, int y, int bRect, const char* text) = nullptr;
    // Presents the back buffer; nFps the frame rate, bNoVBlankWait for a play scene above
    // 60 frames a second. Direct3D: 0 when the device was lost in a window.
    int (*pfnPresent)(int nFps, int bNoVBlankWait) = nullptr;
    // Fills the back buffer with black (the stand-in scene).
    void (*pfnClearBackBuffer)() = nullptr;
    // 8-bit DirectDraw: rotates the eight groups of entries 208..239 by one and sends them.
    void (*pfnCyclePalette)() = nullptr;
    // The colour depth of the running back end.
    int (*pfnBpp)() = nullptr;
};
void SetFrameGraphics(const cFrameGraphics& graphics);
const cFrameGraphics& FrameGraphics();
int FrameBackEnd();  // 0, 1 DirectDraw, 2 Direct3D

class cSceneManager {
public:
    cSceneManager() = default;
    cSceneManager(const cSceneManager&) = delete;
    cSceneManager& operator=(const cSceneManager&) = delete;
    // Scenes still held at exit go with the manager.
    ~cSceneManager() { DeleteAllScenes(); }

    // One frame; states are the players' inputs the frame polls.
    int GameFrame(std::vector<cInputState>& states);
    void SwitchScene(int nType);
    void DeleteAllScenes();
    int RestoreLostSurfaces();
    void PollInput(std::vector<cInputState>& states);
    void PresentFrame();

    cSceneBase* SceneOf(int nType) const;
    // The play scene while m_lpGame holds one; null otherwise.
    cPlaySceneBase* PlayScene() const { return static_cast<cPlaySceneBase*>(m_lpGame); }

    cSceneBase* m_lpTitle = nullptr;
    cSceneBase* m_lpWorldMap = nullptr;
    cSceneBase* m_lpMapMenu = nullptr;
    cSceneBase* m_lpStageSelect = nullptr;
    cSceneBase* m_lpOption = nullptr;
    cSceneBase* m_lpGame = nullptr;
    int32_t m_nScene = 0;
    int32_t m_nNextScene = 0;
    int32_t m_nPrevScene = 0;
    int32_t m_nTitleChoice = 0;
    int32_t m_nPlayMode = 0;
    int32_t m_nSelectPos[2] = {};
    int32_t m_bRanking = 0;
    int32_t m_nFps = 0;
    int32_t m_nFadeStep = 0;
    int32_t m_nCurrentBgm = 0;

private:
    cSceneBase*& SlotOf(int nType);
    void DeleteScene(int nType);
};

extern cSceneManager g_SceneManager;
// The play mode of the running game (0 story, 1 challenge, 2 free play of a stage file):
// the scene manager's m_nPlayMode.
int32_t& CurrentPlayMode();

// The DirectDraw frame wait: sleeps in 1 ms steps until the frame may start.
void WaitFrame();

// The frame-time ring behind the frames-per-second display (tests).
void ResetFrameStats();
