// tests/frontend/front_scene_fixture.h
// A front-end scene on a headless 640 x 480 screen: a game folder of its own holding
// small system bitmaps (one plain colour per 32 x 32 cell), the main window on the
// test thread with its sound, music, name-entry and stage-file requests recorded, the
// project-wide records at their defaults, and player 1's words set frame by frame.
// Fades take two frames (a step of 90 degrees).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "content/database.h"
#include "content/palette.h"
#include "content/stage_data.h"
#include "frontend/front_scene.h"
#include "graphics/fade.h"
#include "platform/message_box.h"
#include "platform/message_queue.h"
#include "play/menu_cursor.h"
#include "play/surface_table.h"
#include "records/game_fonts.h"
#include "records/progress_state.h"
#include "records/ranking.h"
#include "records/system_data.h"
#include "records/user_options.h"
#include "records/world_map.h"
#include "shell/input_state.h"
#include "shell/main_window.h"
#include "shell/report_log.h"
#include "shell/scene_manager.h"
#include "tests/content/stage_fixtures.h"
#include "tests/graphics/drawing_session.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/temp_dir.h"

namespace frontfix {

inline std::vector<int> g_SoundRequests;
inline std::vector<int> g_MusicSlots;
inline std::vector<std::string> g_Boxes;
inline int g_nOpenStageReply = 0;
inline int g_nOpenStageRequests = 0;
inline std::string g_NameEntered = "xyz";

// A sheet of 32 x 32 cells, cell (column, row) of palette colour colour(column, row).
template <class F>
cBmpSpec CellSheet(int columns, int rows, F colour) {
    cBmpSpec s;
    s.nWidth = 32 * columns;
    s.nHeight = 32 * rows;
    s.nBitCount = 8;
    s.Palette.assign(std::begin(kColours), std::end(kColours));
    for (int y = 0; y < s.nHeight; ++y)
        for (int x = 0; x < s.nWidth; ++x) s.Pixels.push_back(static_cast<uint32_t>(colour(x / 32, y / 32)));
    return s;
}

inline bool WriteSheet(const std::string& name, const cBmpSpec& s) {
    return WriteBmp(name, s);
}

}  // namespace frontfix

class cFrontSceneTest : public ::testing::Test {
protected:
    // The drawing tests choose their back end; the others run under 32-bit DirectDraw.
    virtual cGraphicsMode Mode() const { return kAllModes[7]; }

    void SetUp() override {
        using namespace frontfix;
        ASSERT_NE(CreateMainWindowForTest("FrontSceneTest"), nullptr);
        g_SoundRequests.clear();
        g_MusicSlots.clear();
        g_Boxes.clear();
        g_nOpenStageReply = 0;
        g_nOpenStageRequests = 0;
        MainWindowHooks().pfnPlaySe = [](int n) { g_SoundRequests.push_back(n); };
        MainWindowHooks().pfnPlayBgm = [](int slot, LPARAM) { g_MusicSlots.push_back(slot); };
        MainWindowHooks().pfnNameEntry = [] { g_Option.m_strName = g_NameEntered; };
        MainWindowHooks().pfnOpenStage = [] {
            ++g_nOpenStageRequests;
            return g_nOpenStageReply;
        };
        SetHeadlessBoxSink([](const char* text, const char*) { g_Boxes.push_back(text); });
        ASSERT_EQ(ReportLogInit("Report_Game.txt"), 1);
        namespace fs = std::filesystem;
        fs::create_directories("bmp");
        fs::create_directories("data/stg4");
        fs::create_directories("user_data/story");
        auto plain = [](int colour) { return [colour](int, int) { return colour; }; };
        ASSERT_TRUE(WriteSheet("bmp/Title.bmp", CellSheet(1, 1, plain(kWhite))));
        ASSERT_TRUE(WriteSheet("bmp/Window.bmp", CellSheet(1, 1, plain(kBlack))));
        ASSERT_TRUE(WriteSheet("bmp/Symbol.bmp", CellSheet(1, 1, plain(kBlack))));
        // Accessory: every sign green, so a drawn sign shows where it went.
        ASSERT_TRUE(WriteSheet("bmp/Accessory.bmp", CellSheet(4, 4, [](int, int) { return kGreen; })));
        // Chips: graphic g is red when even, blue when odd.
        ASSERT_TRUE(WriteSheet("bmp/WorldMapChip.bmp", CellSheet(5, 2, [](int c, int r) {
                                   return (r * 5 + c) % 2 == 0 ? kRed : kBlue;
                               })));
        // Events: column 0 (not cleared) white, column 1 (cleared) black.
        ASSERT_TRUE(WriteSheet("bmp/WorldEvent.bmp",
                               CellSheet(2, 2, [](int c, int) { return c == 0 ? kWhite : kBlack; })));

        m_Session = std::make_unique<cDrawingSession>(Mode(), 640, 480);
        ASSERT_TRUE(m_Session->Started());
        g_lpSurfaceTable = g_Surface;
        g_lpBitmapLoadTable = g_BitmapLoad;
        g_nSurfaceTableCount = kSurfaceTableCount;

        g_Database.SetDefaults();
        g_CommonPalette = cPalette();
        g_Stage.SetDefaults();
        g_StageStart.SetDefaults();
        g_SystemData.SetDefaults();
        g_SystemData.m_vecRankingGenre[0].m_bEnabled = 0;
        g_SystemData.m_vecRankingGenre[1].m_bEnabled = 0;
        g_Progress.Reset();
        g_WorldMap.SetDefaults();
        g_Option = cOptionData();
        g_SceneManager.m_nScene = 0;
        g_SceneManager.m_nNextScene = 0;
        g_SceneManager.m_nPrevScene = 0;
        g_SceneManager.m_nTitleChoice = 0;
        g_SceneManager.m_nPlayMode = 0;
        g_SceneManager.m_nSelectPos[0] = g_SceneManager.m_nSelectPos[1] = 0;
        g_SceneManager.m_bRanking = 0;
        g_SceneManager.m_nFadeStep = 90;
        g_SceneManager.m_nCurrentBgm = 0;
        g_MenuCursor.Reset();
        g_dFadeInAngleD3D = g_dFadeInAngleDD = g_dFadeOutAngleD3D = g_dFadeOutAngleDD = 0.0;
        g_InputStates.assign(1, cInputState());
        g_SaveSlots.assign(kSaveSlotCount, cSaveSlotInfo());
    }

    void TearDown() override {
        m_lpScene.reset();
        for (Font& font : g_Font) font.Release();
        for (DDSURFACEDATA& sd : g_Surface) DDReleaseSurface(&sd);
        DDReleaseSurfaceVector(g_SceneSurfaces);
        g_SceneSurfaces.clear();
        g_SceneLoads.clear();
        g_lpSurfaceTable = nullptr;
        g_lpBitmapLoadTable = nullptr;
        g_nSurfaceTableCount = 0;
        m_Session.reset();
        std::copy(std::begin(m_SavedLoads), std::end(m_SavedLoads), std::begin(g_BitmapLoad));
        SetHeadlessBoxSink(nullptr);
        DestroyMainWindowForTest();
        g_SystemData = m_SavedSettings;
        g_Progress = m_SavedProgress;
        g_WorldMap = m_SavedMap;
        g_Option = cOptionData();
        g_Stage.SetDefaults();
        g_StageStart.SetDefaults();
        g_SceneManager.m_nFadeStep = 0;
        g_SceneManager.m_nCurrentBgm = 0;
        g_MenuCursor.Reset();
        g_InputStates.assign(1, cInputState());
    }

    // Makes the scene the test drives (the previous one goes first, as in the manager).
    template <class T>
    T& Start() {
        m_lpScene.reset();
        m_lpScene = std::make_unique<T>();
        return static_cast<T&>(*m_lpScene);
    }

    // One frame with player 1's words; then the close requests are counted.
    void Frame(uint16_t dir = 0, uint16_t buttons = 0) {
        g_InputStates[0].m_wDir = dir;
        g_InputStates[0].m_wButton = buttons;
        m_lpScene->RunFrame();
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) m_nCloses += msg.message == WM_CLOSE;
    }
    // A press and its release: a direction or a button acts once.
    void Press(uint16_t dir, uint16_t buttons = 0) {
        Frame(dir, buttons);
        Frame();
    }
    // A button held for nFrames frames, then released.
    void Hold(uint16_t buttons, int nFrames) {
        for (int i = 0; i < nFrames; ++i) Frame(0, buttons);
        Frame();
    }
    // The ranking board of play mode nMode on, with three genres to switch between.
    static void EnableRanking(int nMode) {
        cRankingModeRecord& r = g_SystemData.m_vecRankingGenre[static_cast<size_t>(nMode)];
        r.m_bEnabled = 1;
        r.m_vecGenre = {1, 1, 1, 0, 0};
        g_Progress.m_bShowRanking = 0;
        g_Progress.m_nGenre = 0;
    }
    // C held for 1 to 10 frames shows or hides the board once, V steps its genre once,
    // each with one sound, and the scene stays in its state.
    void ExpectRankingKeysActOncePerPress() {
        const int nState = m_lpScene->m_nState;
        for (int frames = 1; frames <= 10; ++frames) {
            SCOPED_TRACE(frames);
            Sounds();
            const int32_t shown = g_Progress.m_bShowRanking;
            Hold(kButtonRanking, frames);
            EXPECT_EQ(g_Progress.m_bShowRanking, !shown);
            const int32_t genre = g_Progress.m_nGenre;
            Hold(kButtonGenre, frames);
            EXPECT_EQ(g_Progress.m_nGenre, (genre + 1) % 3);
            EXPECT_EQ(Sounds(), (std::vector<int>{6, 6}));
            EXPECT_EQ(m_lpScene->m_nState, nState);
        }
    }
    // Frames until the scene's state is nState (at most 8).
    bool RunTo(int nState) {
        for (int i = 0; i < 8 && m_lpScene->m_nState != nState; ++i) Frame();
        return m_lpScene->m_nState == nState;
    }
    // The sounds requested since the last call.
    static std::vector<int> Sounds() {
        std::vector<int> out;
        out.swap(frontfix::g_SoundRequests);
        return out;
    }
    static std::string ReportLogText() {
        std::ifstream in("Report_Game.txt");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static std::vector<uint32_t> Picture() {
        std::vector<uint32_t> pixels;
        int w = 0, h = 0;
        DDReadBackBufferPicture(pixels, w, h);
        for (uint32_t& p : pixels) p &= 0xFFFFFF;
        return pixels;
    }
    static uint32_t Pixel(const std::vector<uint32_t>& p, int x, int y) {
        return p.at(static_cast<size_t>(y) * 640 + x);
    }
    // A loadable stage file under the name a world-map entry or a stage-select row uses.
    static void WriteStage(const std::string& nativeBase) {
        ASSERT_TRUE(stagefix::SimpleStageFile(20).WriteTo(nativeBase + "_753"));
    }

    TempDir m_Dir{true};
    std::unique_ptr<cDrawingSession> m_Session;
    std::unique_ptr<cSceneBase> m_lpScene;
    int m_nCloses = 0;
    cSystemData m_SavedSettings = g_SystemData;
    cProgressState m_SavedProgress = g_Progress;
    cWorldMap m_SavedMap = g_WorldMap;
    std::vector<DDLOADDATA> m_SavedLoads{std::begin(g_BitmapLoad), std::end(g_BitmapLoad)};
};
