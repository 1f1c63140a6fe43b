// tests/play/play_states_test.cpp
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/progress_state.h"
#include "play/menu_cursor.h"
#include "records/system_data.h"
#include "graphics/fade.h"
#include "platform/keyboard.h"
#include "shell/input_state.h"
#include "shell/scene_manager.h"
#include "tests/play/play_scene_fixture.h"

namespace {

// Checks the play scene's state machine by putting a cTestPlayScene into a numbered state, running
// frames and comparing the state reached with the calls the fixture recorded. The states followed
// are 0 for the fade-in, 1 for the banners, 2 for play, 3 for the pause menu, 6 for game over and
// 7 for the fade-out, after which -1 asks for a new set-up. Much of what the scene reads is
// global, such as the stage, progress, inputs, menu cursor and scene manager, so small guard
// structs or saved copies keep one test's settings from reaching the next.
struct cBannerSettings {
    cBannerSettings(int bStage, int bStart) {
        g_Stage.m_bStageBanner = bStage;
        g_Stage.m_bStartBanner = bStart;
    }
    // Switches both banners off instead of restoring earlier values, so settings made outside this
    // guard are lost.
    ~cBannerSettings() { g_Stage.m_bStageBanner = g_Stage.m_bStartBanner = 0; }
};

// Frames of state 1 until play starts, the banner counted by the scene.
int FramesUntilPlay(cTestPlayScene& scene) {
    // The limit of 1000 turns a scene stuck in state 1 into a failed count instead of an endless
    // loop. A scene that starts in another state gives 0.
    int n = 0;
    while (scene.m_nState == 1 && n < 1000) {
        scene.RunFrame();
        ++n;
    }
    return n;
}

}  // namespace

TEST(PlayStates, TheFirstFrameStartsTheSessionAndTheStageThenFadesIn) {
    cPlayableStage stage;
    const int32_t nSavedLives = g_Progress.m_nLives, nSavedStart = g_Progress.m_nStartLives;
    // A score other than 0 is needed to show that a new session clears it, and 3 starting lives
    // become 2 once the first is taken.
    g_Progress.m_nStartLives = 3;
    g_Progress.m_nScore = 50;
    cTestPlayScene scene;
    // The fade angle is a global that outlives a scene, so it has to start at 0 for the frame
    // count below to hold.
    g_dFadeInAngleDD = 0;
    scene.RunFrame();
    // The order matters as well as the set of calls: the seed is chosen before PlaceHeroes, which
    // in the fixture already draws a random number.
    EXPECT_EQ(scene.m_vCalls,
              (std::vector<std::string>{"RemoveMessageWindows", "ClearReplays", "LoadRanking", "ChooseSeed",
                                        "RequestBgm 0 0", "PlaceHeroes", "PlaceStageObjects",
                                        "ClearDisplayObjects", "FireStartFlows", "UpdateAppearance"}));
    EXPECT_EQ(g_Progress.m_nLives, 2) << "the first life taken";
    EXPECT_EQ(g_Progress.m_nScore, 0);
    EXPECT_EQ(scene.m_nState, 0);
    // The fixture packs Draw's four flags into decimal digits, so 101 is full 0, frozen 1, advance
    // 0, caption 1.
    EXPECT_EQ(scene.m_nLastDraw, 101) << "the frozen frame with its caption";
    // Starts at 1 because the set-up frame above already belongs to the fade: frame 1 is at 0
    // degrees and frame 10 at 90.
    int nFrames = 1;
    while (scene.m_nState == 0 && nFrames < 100) {
        scene.RunFrame();
        ++nFrames;
    }
    EXPECT_EQ(nFrames, 10) << "ten-degree steps from 0 reach 90 on the tenth frame";

    // The next stage: the stage restored from its start, no new session.
    cTestPlayScene next;
    // Makes PreviousSceneWasPlay answer yes, which selects the path for a following stage. The
    // lives staying at 2 show that no further life is taken there.
    next.m_bFromPlay = 1;
    next.RunFrame();
    EXPECT_EQ(next.m_vCalls.front(), "ReloadReplay");
    EXPECT_EQ(g_Progress.m_nLives, 2);
    g_Progress.m_nLives = nSavedLives;
    g_Progress.m_nStartLives = nSavedStart;
}

TEST(PlayStates, BannersShowForSeventyNineFramesThenPlayStarts) {
    struct Case {
        const char* name;
        int bReplay, bEditorPlay, bStageBanner, bStartBanner;
        int nFrames;
    };
    // A banner costs 80 frames, 79 showing it and one more that enters play; without one the first
    // frame enters play. Playing from the editor wins over both the replay flag and the stage's
    // banners.
    const Case kCases[] = {
        {"the stage banner", 0, 0, 1, 0, 80},
        {"the second banner", 0, 0, 0, 1, 80},
        {"the replay banner whatever the stage says", 1, 0, 0, 0, 80},
        {"no banner", 0, 0, 0, 0, 1},
        {"a file played from the editor", 1, 1, 1, 1, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        cBannerSettings settings(c.bStageBanner, c.bStartBanner);
        cTestPlayScene scene;
        scene.m_bReplay = c.bReplay;
        scene.m_bEditorPlay = c.bEditorPlay;
        // Entering state 1 directly skips the set-up, so StartHeroAnimation is the only call left
        // to be recorded.
        scene.m_nState = 1;
        EXPECT_EQ(FramesUntilPlay(scene), c.nFrames);
        EXPECT_EQ(scene.m_nState, 2);
        EXPECT_EQ(scene.m_nBannerCount, 0);
        // The frame that switches to play is drawn too, so draws and frames agree.
        EXPECT_EQ(scene.m_nDraws, c.nFrames);
        EXPECT_EQ(scene.m_vCalls, std::vector<std::string>{"StartHeroAnimation"});
    }
}

TEST(PlayStates, ADisplayWaitLocksKeysOutOnlyForAFirstMessage) {
    struct Case {
        int nKind, bWaitKey, nAux;
        int32_t nTimer;
    };
    // Only kind 1 with a key wait and a last argument of 0 gets the timer of 10. Each other row
    // changes one of these three and gets 0.
    for (const Case& c : {Case{1, 1, 0, 10}, Case{1, 1, 1, 0}, Case{1, 0, 0, 0}, Case{2, 1, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.nKind << " " << c.bWaitKey << " " << c.nAux);
        cWaitInfo w;
        // A value left from before, to show that Set clears it.
        w.nReserved = 5;
        w.Set(c.nKind, c.bWaitKey, 30, c.nAux);
        EXPECT_EQ(w.nKind, c.nKind);
        EXPECT_EQ(w.bWaitKey, c.bWaitKey);
        EXPECT_EQ(w.nCount, 30);
        EXPECT_EQ(w.nTimer, c.nTimer);
        EXPECT_EQ(w.nReserved, 0);
    }
}

TEST(PlayStates, TakingALife) {
    struct Case {
        int32_t bDirect, nLives;
        int expected;
        int32_t nLivesAfter;
    };
    const int32_t nSavedDirect = g_bDirectPlay;
    // The last life can still be taken, going from 1 to 0, but with 0 the call refuses and the
    // count doesn't go negative. A count of 999999 is never reduced, and direct play succeeds
    // without touching the lives.
    for (const Case& c : {Case{0, 3, 1, 2}, Case{0, 1, 1, 0}, Case{0, 0, 0, 0}, Case{0, 999999, 1, 999999},
                          Case{1, 0, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << c.bDirect << " " << c.nLives);
        cProgressState progress;
        progress.m_nLives = c.nLives;
        g_bDirectPlay = c.bDirect;
        EXPECT_EQ(cPlayScene::TakeLife(progress), c.expected);
        EXPECT_EQ(progress.m_nLives, c.nLivesAfter);
    }
    g_bDirectPlay = nSavedDirect;
}

namespace {

// Player 1's input and the system texts of the menus, put back afterwards.
struct cMenuWorld {
    cMenuWorld() : m_nSavedMode(CurrentPlayMode()), m_SavedTexts(g_SystemData.m_vecText) {
        g_InputStates.assign(1, cInputState{});
        // Every menu text gets the same short string, so menus can be opened without loading a
        // project's texts.
        g_SystemData.m_vecText.assign(30, "abc");
        g_MenuCursor.Reset();
    }
    // Only the texts and the play mode return to their saved values; the retry settings, switches,
    // challenges and stage number are reset to empty or 0.
    ~cMenuWorld() {
        g_InputStates.clear();
        g_SystemData.m_vecText = m_SavedTexts;
        g_SystemData.m_bRetryStory = g_SystemData.m_bRetryChallenge = 0;
        g_Progress.m_vecSwitch.clear();
        g_Progress.m_vecChallenge.clear();
        g_Progress.m_nStageNo = 0;
        CurrentPlayMode() = m_nSavedMode;
    }
    // Needs the one input state the constructor creates. The button stays set until the next Press
    // or until something else clears it.
    static void Press(uint16_t wButton) { g_InputStates[0].m_wButton = wButton; }
    int32_t m_nSavedMode;
    std::vector<std::string> m_SavedTexts;
};

}  // namespace

TEST(PlayStates, RetryIsOfferedByPlayMode) {
    struct Case {
        const char* name;
        int32_t nMode, bStorySetting, bSwitch, bChallengeSetting, bCleared;
        int expected;
    };
    const Case kCases[] = {
        {"free play always", 2, 0, 0, 0, 0, 1},
        {"story with the setting and the stage passed", 0, 1, 1, 0, 0, 1},
        {"story without the setting", 0, 0, 1, 0, 0, 0},
        {"story, stage not passed", 0, 1, 0, 0, 0, 0},
        {"challenge with the setting and the stage cleared", 1, 0, 0, 1, 1, 1},
        {"challenge, stage not cleared", 1, 0, 0, 1, 0, 0},
        {"another mode", 3, 1, 1, 1, 1, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        cMenuWorld world;
        cTestPlayScene scene;
        CurrentPlayMode() = c.nMode;
        g_SystemData.m_bRetryStory = c.bStorySetting;
        g_SystemData.m_bRetryChallenge = c.bChallengeSetting;
        g_Progress.m_nStageNo = 2;
        g_Progress.m_vecSwitch.assign(4, 0);
        // Story switches are indexed by the stage number itself, challenges by the number less
        // one: stage 2 uses switch 2 and challenge 1.
        g_Progress.m_vecSwitch[2] = c.bSwitch;
        g_Progress.m_vecChallenge.resize(4);
        g_Progress.m_vecChallenge[1].m_bCleared = c.bCleared;
        EXPECT_EQ(scene.RetryOffered(), c.expected);
    }
}

TEST(PlayStates, ThePauseMenuReturnsToTheInterruptedState) {
    for (uint16_t wButton : {uint16_t{1}, uint16_t{2}}) {  // decide on "resume", cancel
        SCOPED_TRACE(wButton);
        cMenuWorld world;
        cTestPlayScene scene;
        scene.m_nState = 4;  // the stage-clear result
        scene.m_nSubState = 1;
        // The key goes down while the scene is in state 4, sub-state 1, because that is the place
        // the menu must later return to. It is released before any frame runs.
        KeyboardKeyEvent(44, true, false);
        EXPECT_EQ(scene.CheckPauseKey(), 1);
        KeyboardKeyEvent(44, false, false);
        scene.m_nState = 3;
        scene.m_nSubState = 0;
        // No button is set yet, so this frame opens the menu without also deciding on an item.
        scene.RunFrame();  // the menu opens on "resume"
        EXPECT_EQ(scene.m_nState, 3);
        EXPECT_EQ(g_MenuCursor.m_pCur->nY, 1);
        cMenuWorld::Press(wButton);
        scene.RunFrame();
        EXPECT_EQ(scene.m_nState, 4);
        EXPECT_EQ(scene.m_nSubState, 1);
        // Both ways out, deciding and cancelling, must leave this flag set; they differ only in
        // the sound requested.
        EXPECT_EQ(scene.m_bSwallowKey, 1);
        EXPECT_EQ(scene.m_vCalls.back(), wButton == 1 ? "RequestSound 1" : "RequestSound 2");
    }
}

TEST(PlayStates, GameOverLeadsToTheTitleThroughTheFadeOut) {
    cMenuWorld world;
    cTestPlayScene scene;
    scene.m_nState = 6;
    // Without a button the game-over state holds, so the move to state 7 below is due to the press
    // alone.
    scene.RunFrame();
    EXPECT_EQ(scene.m_nState, 6);
    cMenuWorld::Press(1);
    scene.RunFrame();
    EXPECT_EQ(scene.m_nState, 7);
    EXPECT_EQ(scene.m_vCalls, (std::vector<std::string>{"RequestSound 1", "SetNextScene 0"}));
    // Also a global, set by hand so that the fade has a known start. With the fixture's step of 10
    // degrees it then takes ten frames.
    g_dFadeOutAngleDD = 90;
    int nFrames = 0;
    while (scene.m_nState == 7 && nFrames < 100) {
        scene.RunFrame();
        ++nFrames;
    }
    EXPECT_EQ(nFrames, 10);
    EXPECT_EQ(scene.m_nState, -1) << "Init runs again when the play scene comes back";
    EXPECT_EQ(scene.m_vCalls.back(), "FinishSceneChange");
}

TEST(PlayStates, TheSceneChangeGoesThroughTheSceneManager) {
    cTestPlayScene scene;
    // The calls below reach the real scene manager instead of the fixture's recording overrides,
    // so its fields are saved here and written back at the end.
    const int32_t nScene = g_SceneManager.m_nScene, nNext = g_SceneManager.m_nNextScene,
                  nPrev = g_SceneManager.m_nPrevScene, nChoice = g_SceneManager.m_nTitleChoice;
    g_SceneManager.m_nPrevScene = SCENE_TITLE;
    g_SceneManager.m_nTitleChoice = 4;
    EXPECT_EQ(scene.ScenePreviousWasPlay(), 0);
    EXPECT_EQ(scene.SceneReplayPlayback(), 1);
    // Set to something other than 60, so that the 60 StageFrameRate gives after the scene change
    // can't be this value carried over.
    g_nPlayFrameRate = 30;
    scene.SceneQuitToTitle();
    EXPECT_EQ(g_MenuCursor.m_pCur->nY, 4) << "on the title-menu item that began the game";
    // Written directly because the fixture's SetNextScene only records the request and leaves the
    // manager alone.
    g_SceneManager.m_nNextScene = SCENE_STAGESELECT;
    scene.SceneFinishChange();
    EXPECT_EQ(g_SceneManager.m_nScene, SCENE_STAGESELECT);
    EXPECT_EQ(g_SceneManager.m_nPrevScene, SCENE_PLAY);
    EXPECT_EQ(scene.StageFrameRate(), 60);
    // The same question gave 0 while the previous scene was the title; finishing the change has
    // now recorded play as the previous scene.
    EXPECT_EQ(scene.ScenePreviousWasPlay(), 1);
    g_SceneManager.m_nScene = nScene;
    g_SceneManager.m_nNextScene = nNext;
    g_SceneManager.m_nPrevScene = nPrev;
    g_SceneManager.m_nTitleChoice = nChoice;
    g_nPlayFrameRate = 60;
    g_MenuCursor.Reset();
}
