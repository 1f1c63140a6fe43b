// tests/play/play_states_test.cpp
#include <gtest/gtest.h>

#include "frontend/progress_state.h"
#include "graphics/fade.h"
#include "tests/play/play_scene_fixture.h"

namespace {

struct cBannerSettings {
    cBannerSettings(int bStage, int bStart) {
        g_Stage.m_bStageBanner = bStage;
        g_Stage.m_bStartBanner = bStart;
    }
    ~cBannerSettings() { g_Stage.m_bStageBanner = g_Stage.m_bStartBanner = 0; }
};

// Frames of state 1 until play starts, the banner counted by the scene.
int FramesUntilPlay(cTestPlayScene& scene) {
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
    g_Progress.m_nStartLives = 3;
    g_Progress.m_nScore = 50;
    cTestPlayScene scene;
    g_dFadeInAngleDD = 0;
    scene.RunFrame();
    EXPECT_EQ(scene.m_vCalls, (std::vector<std::string>{
                                  "RemoveMessageWindows", "ClearReplays", "LoadRanking", "ClearStageObjects",
                                  "ChooseSeed", "RequestBgm 0 0", "PlaceHeroes", "PlaceStageObjects",
                                  "ClearDisplayObjects", "FireStartFlows", "UpdateAppearance"}));
    EXPECT_EQ(g_Progress.m_nLives, 2) << "the first life taken";
    EXPECT_EQ(g_Progress.m_nScore, 0);
    EXPECT_EQ(scene.m_nState, 0);
    EXPECT_EQ(scene.m_nLastDraw, 101) << "the frozen frame with its caption";
    int nFrames = 1;
    while (scene.m_nState == 0 && nFrames < 100) {
        scene.RunFrame();
        ++nFrames;
    }
    EXPECT_EQ(nFrames, 10) << "ten-degree steps from 0 reach 90 on the tenth frame";

    // The next stage: the stage restored from its start, no new session.
    cTestPlayScene next;
    next.m_bFromPlay = 1;
    next.RunFrame();
    EXPECT_EQ(next.m_vCalls.front(), "ClearStageObjects");
    EXPECT_EQ(next.m_vCalls[1], "ReloadReplay");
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
        scene.m_nState = 1;
        EXPECT_EQ(FramesUntilPlay(scene), c.nFrames);
        EXPECT_EQ(scene.m_nState, 2);
        EXPECT_EQ(scene.m_nBannerCount, 0);
        EXPECT_EQ(scene.m_nDraws, c.nFrames);
        EXPECT_EQ(scene.m_vCalls, std::vector<std::string>{"StartHeroAnimation"});
    }
}

TEST(PlayStates, ADisplayWaitLocksKeysOutOnlyForAFirstMessage) {
    struct Case {
        int nKind, bWaitKey, nAux;
        int32_t nTimer;
    };
    for (const Case& c : {Case{1, 1, 0, 10}, Case{1, 1, 1, 0}, Case{1, 0, 0, 0}, Case{2, 1, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.nKind << " " << c.bWaitKey << " " << c.nAux);
        cWaitInfo w;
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
