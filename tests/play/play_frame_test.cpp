// tests/play/play_frame_test.cpp
// The play frame: its timing (time limit, play time, logic steps, one draw per frame)
// and the frame ending undrawn at a time-out.
#include <gtest/gtest.h>

#include <algorithm>

#include "shell/input_state.h"
#include "tests/play/play_scene_fixture.h"

namespace {

// A set-up stage in play (state 2) with a hero, the first input state present.
struct cPlayingStage {
    explicit cPlayingStage(int32_t nTimeLimit) {
        g_InputStates.assign(1, cInputState{});
        g_Stage.m_bTimeLimit = nTimeLimit > 0;
        g_Stage.m_nTimeLimit = nTimeLimit;
        scene.SetStage(0, 1);
        // A floating hero with HP in the middle of the view: it neither falls, leaves nor dies.
        cHero& hero = scene.m_vPlayer.at(0);
        hero.m_bFloat = 1;
        hero.m_nHp = 10;
        hero.m_dX = scene.m_ScrollX.m_dPos + 320;
        hero.m_dY = scene.m_ScrollY.m_dPos + 240;
        scene.m_lpHero = &hero;
        scene.m_nState = 2;
        scene.m_vCalls.clear();
    }
    ~cPlayingStage() {
        g_InputStates.clear();
        g_BlockMap.clear();
    }
    int Sounds(int n) const {
        return static_cast<int>(
            std::count(scene.m_vCalls.begin(), scene.m_vCalls.end(), "RequestSound " + std::to_string(n)));
    }
    cPlayableStage stage;
    cTestPlayScene scene;
};

}  // namespace

TEST(PlayFrame, AThreeSecondLimitRunsOutInFrame180) {
    cPlayingStage play(3);
    for (int frame = 1; frame <= 179; ++frame) play.scene.RunFrame();
    EXPECT_EQ(play.scene.m_nTime, 1);
    EXPECT_EQ(play.scene.m_nDraws, 179) << "every frame is drawn once";
    EXPECT_EQ(play.scene.m_nLastDraw, 1011);
    EXPECT_EQ(play.Sounds(8), 0);
    play.scene.RunFrame();
    EXPECT_EQ(play.scene.m_nTime, 0);
    EXPECT_EQ(play.scene.m_nDraws, 179) << "the time-out frame is not drawn";
    EXPECT_EQ(play.Sounds(8), 1);
    EXPECT_EQ(play.scene.m_vPlayer[0].m_bDying, 1);
    EXPECT_EQ(play.scene.m_nPlayTime, 300) << "180 frames of 100/60";
    // The limit stays at 0; a hero already dying is not defeated again.
    for (int frame = 1; frame <= 60; ++frame) play.scene.RunFrame();
    EXPECT_EQ(play.scene.m_nTime, 0);
    EXPECT_EQ(play.Sounds(8), 1);
}

TEST(PlayFrame, EveryFrameRunsTheStageLogicStepsThenDrawsOnce) {
    cPlayingStage play(0);
    ASSERT_GT(g_Stage.m_nStepsPerFrame, 0);
    const int nBefore = play.scene.m_nDraws;
    int nAppearances = 0;
    for (int frame = 1; frame <= 2; ++frame) {
        play.scene.m_vCalls.clear();
        play.scene.RunFrame();
        nAppearances += static_cast<int>(
            std::count(play.scene.m_vCalls.begin(), play.scene.m_vCalls.end(), "UpdateAppearance"));
        EXPECT_EQ(play.scene.m_nStep, g_Stage.m_nStepsPerFrame);
    }
    EXPECT_EQ(nAppearances, 2 * g_Stage.m_nStepsPerFrame) << "appearance once per logic step";
    EXPECT_EQ(play.scene.m_nDraws - nBefore, 2);
    EXPECT_EQ(play.scene.m_nFrame, 2);
    EXPECT_EQ(play.scene.m_nTime, 999) << "no limit: nothing counts down";
    EXPECT_EQ(play.scene.m_nPlayTime, 3);
}

TEST(PlayFrame, AButtonThatClosedAWindowIsSwallowedUntilReleased) {
    cPlayingStage play(0);
    cInputState& in = g_InputStates[0];
    play.scene.m_bSwallowKey = 1;
    in.m_wButton = 1;
    play.scene.RunFrame();
    EXPECT_EQ(in.m_wButton, 0);
    EXPECT_EQ(play.scene.m_bSwallowKey, 1);
    in.m_wButton = 0;
    play.scene.RunFrame();
    EXPECT_EQ(play.scene.m_bSwallowKey, 0);
    in.m_wButton = 1;
    play.scene.RunFrame();
    EXPECT_EQ(in.m_wButton, 1);
}
