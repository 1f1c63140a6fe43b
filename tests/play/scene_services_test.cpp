// tests/play/scene_services_test.cpp
// The play scene as the scene manager makes it, and its own answers to the objects:
// the hero of the player list, erasing a character, sounds and music.
#include <gtest/gtest.h>

#include <vector>

#include "platform/message_queue.h"
#include "platform/window.h"
#include "records/progress_state.h"
#include "shell/input_state.h"
#include "shell/main_window.h"
#include "shell/scene_manager.h"
#include "shell/win_main.h"
#include "tests/play/play_scene_fixture.h"

namespace {

// These tests call cPlayScene's own methods instead of the recording fixture's overrides. Sound
// and music requests leave the scene through the main window's hooks, which append to the two
// vectors here. The window fixture empties both vectors when it is built. Because the scene also
// works on globals such as g_CharaList and g_Progress, the tests put back or clear what they
// change there.
std::vector<int> g_vSounds;
std::vector<std::pair<int, LPARAM>> g_vMusic;

// A main window on this thread whose sound and music hooks record their requests.
struct cRecordingMainWindow {
    cRecordingMainWindow() {
        SetWindowThread();
        ResetWindowTable();
        WNDCLASSEXA wc;
        wc.lpfnWndProc = MainWndProc;
        wc.lpszClassName = "PlayServicesMain";
        RegisterClassExA(&wc);
        g_hWnd = CreateWindowExA(0, "PlayServicesMain", "", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr);
        g_vSounds.clear();
        g_vMusic.clear();
        // The hooks capture nothing, so they record into file-level vectors.
        MainWindowHooks().pfnPlaySe = [](int n) { g_vSounds.push_back(n); };
        MainWindowHooks().pfnPlayBgm = [](int slot, LPARAM l) { g_vMusic.emplace_back(slot, l); };
    }
    // Default hooks go back in first, so later tests do not write to these vectors. Both global
    // handles are cleared before the window table they refer to is reset.
    ~cRecordingMainWindow() {
        MainWindowHooks() = cMainWindowHooks{};
        g_hWnd = nullptr;
        g_MainWindow.m_hWnd = nullptr;
        ResetWindowTable();
    }
};

}  // namespace

TEST(PlaySceneServices, TheSceneManagerMakesAndRunsThePlayScene) {
    cPlayableStage stage;
    RegisterPlayScene();
    {
        // The inner scope destroys the manager while the play scene's factory is still registered.
        cSceneManager manager;
        manager.m_nScene = SCENE_PLAY;
        manager.GameFrame(g_InputStates);
        auto* lpScene = dynamic_cast<cPlayScene*>(manager.SceneOf(SCENE_PLAY));
        ASSERT_NE(lpScene, nullptr);
        EXPECT_EQ(g_lpPlayScene, lpScene);
        EXPECT_EQ(g_lpBlockConditionSource, lpScene);
        EXPECT_EQ(lpScene->m_nState, 0) << "Init ran on the first frame and the fade-in follows";
        EXPECT_EQ(lpScene->m_vStageVar.size(), 256u) << "the stage was set up";
        // Changing the scene number does nothing by itself; the next GameFrame drops the play
        // scene, which must also clear g_lpPlayScene.
        manager.m_nScene = SCENE_TITLE;
        manager.GameFrame(g_InputStates);
        EXPECT_EQ(manager.SceneOf(SCENE_PLAY), nullptr);
        EXPECT_EQ(g_lpPlayScene, nullptr);
    }
    RegisterSceneFactory(SCENE_PLAY, nullptr);
}

TEST(PlaySceneServices, SoundsAndMusicGoToTheMainWindow) {
    cRecordingMainWindow window;
    cPlayScene scene;
    const int32_t nSavedValue = g_Progress.m_nBgmValue;
    // No message loop runs here, so each request has to reach its hook before the call returns.
    // User sound 5 arrives as 16 + 5 = 21.
    scene.RequestSound(3);
    scene.RequestUserSound(0);
    scene.RequestUserSound(5);
    EXPECT_EQ(g_vSounds, (std::vector<int>{3, 21}))
        << "user sounds follow the 16 system sounds; 0 plays nothing";
    // The two arguments part ways: 7 travels to the hook as the LPARAM, while 40 is kept in
    // g_Progress.
    scene.RequestBgm(7, 40);
    ASSERT_EQ(g_vMusic.size(), 1u);
    EXPECT_EQ(g_vMusic[0].first, 4) << "slot 4 plays a Bgm entry";
    EXPECT_EQ(g_vMusic[0].second, 7);
    EXPECT_EQ(g_Progress.m_nBgmValue, 40);
    g_Progress.m_nBgmValue = nSavedValue;
}

TEST(PlaySceneServices, TheHeroIsThePlayerListsFirst) {
    cPlayScene scene;
    cCommandDef cmd;
    EXPECT_EQ(scene.Hero(), nullptr);
    EXPECT_EQ(scene.HeroInput(), nullptr);
    scene.QueueHeroCommand(cmd);  // no hero: nothing to queue on
    cInputState input;
    scene.m_vPlayer.resize(1);
    scene.m_vPlayer[0].m_lpInput = &input;
    EXPECT_EQ(scene.Hero(), &scene.m_vPlayer[0]);
    EXPECT_EQ(scene.HeroInput(), &input);
    scene.QueueHeroCommand(cmd);
    // Queuing the same command again adds a second entry; duplicates are not merged.
    scene.QueueHeroCommand(cmd);
    EXPECT_EQ(scene.m_vPlayer[0].m_vPendingFlowChange.size(), 2u);
}

TEST(PlaySceneServices, ErasingACharacterUnlinksItEverywhere) {
    cPlayScene scene;
    g_CharaList.clear();
    cStageChara& a = g_CharaList.emplace_back();
    cStageChara& b = g_CharaList.emplace_back();
    a.m_nPassValue = 2;
    b.m_nPassValue = 2;
    // The group index matches the pass value of 2 given to both characters.
    scene.m_vCharaGroup[2] = {&a, &b};
    // A target link has two sides, the pointer in a and the back reference in b, so both are set
    // by hand.
    a.m_lpTarget = &b;
    b.m_vTargetedBy.push_back(&a);
    // From here b refers to an erased element, so the checks read only a.
    scene.EraseCharacter(b);
    ASSERT_EQ(g_CharaList.size(), 1u);
    EXPECT_EQ(&g_CharaList.front(), &a);
    EXPECT_EQ(scene.m_vCharaGroup[2], (std::list<cChara*>{&a}));
    EXPECT_EQ(a.m_lpTarget, nullptr) << "no object keeps the erased one as its target";
    g_CharaList.clear();
}
