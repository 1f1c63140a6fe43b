// tests/play/replay_frame_test.cpp
// The replays inside the play frame: player 1's words recorded frame by frame, played
// back into the input with the numpad direction, the stage set up again once the
// replay has no frame left; and a shot that goes leaves the group list it was filed
// under.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "objects/shot.h"
#include "play/play_replay.h"
#include "records/replay.h"
#include "records/system_data.h"
#include "shell/input_state.h"
#include "tests/play/play_scene_fixture.h"

namespace {

// A stage in play (state 2) with a floating hero in the middle of the view, the
// replays empty and the project's replay switch as the test sets it.
struct cReplayStage {
    cReplayStage() {
        g_InputStates.assign(1, cInputState{});
        g_Replay.Clear();
        StartPlayWithFloatingHero(scene);
    }
    ~cReplayStage() {
        g_SystemData.m_bReplay = m_nSavedReplay;
        g_Replay.Clear();
        g_InputStates.clear();
        g_BlockMap.clear();
    }
    int32_t m_nSavedReplay = g_SystemData.m_bReplay;
    cPlayableStage stage;
    cTestPlayScene scene;
};

struct cWords {
    uint16_t wDir, wButton;
};

}  // namespace

TEST(ReplayFrame, PlayedFramesAreRecordedAsRunsOfEachWord) {
    struct Case {
        const char* name;
        std::vector<cWords> frames;  // one entry per frame
        std::vector<int16_t> dir, button;
        std::vector<int32_t> dirRun, buttonRun;
    };
    std::vector<cWords> idle(100, cWords{0, 0});
    std::vector<cWords> press = idle;
    press[50].wButton = 4;
    std::vector<cWords> walk(30, cWords{kDirRight, 0});
    walk.resize(40, cWords{kDirRight | kDirUp, 1});
    const Case cases[] = {
        {"100 idle frames", idle, {0}, {0}, {100}, {100}},
        {"a one-frame press", press, {0}, {0, 4, 0}, {100}, {50, 1, 49}},
        {"direction and button change together",
         walk,
         {kDirRight, kDirRight | kDirUp},
         {0, 1},
         {30, 10},
         {30, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cReplayStage play;
        g_SystemData.m_bReplay = 1;
        for (const cWords& w : c.frames) {
            g_InputStates[0].m_wDir = w.wDir;
            g_InputStates[0].m_wButton = w.wButton;
            play.scene.RunFrame();
        }
        ASSERT_EQ(play.scene.m_nState, 2);
        EXPECT_EQ(g_Replay.m_vecDir, c.dir);
        EXPECT_EQ(g_Replay.m_vecButton, c.button);
        EXPECT_EQ(g_Replay.m_vecDirRun, c.dirRun);
        EXPECT_EQ(g_Replay.m_vecButtonRun, c.buttonRun);
    }
}

TEST(ReplayFrame, NothingIsRecordedWithTheProjectsReplaysOff) {
    cReplayStage play;
    g_SystemData.m_bReplay = 0;
    for (int i = 0; i < 10; ++i) play.scene.RunFrame();
    EXPECT_TRUE(g_Replay.m_vecDir.empty());
    EXPECT_TRUE(g_Replay.m_vecButton.empty());
}

TEST(ReplayFrame, PlaybackFeedsTheRecordedWordsThenSetsTheStageUpAgain) {
    std::vector<cWords> frames(100, cWords{0, 0});
    for (int i = 20; i < 35; ++i) frames[static_cast<size_t>(i)] = {kDirLeft | kDirDown, 2};
    cReplayStage play;
    for (const cWords& w : frames) {
        const uint16_t words[2] = {w.wDir, w.wButton};
        g_Replay.RecordFrame(words);
    }
    play.scene.m_bReplay = 1;
    cInputState& in = g_InputStates[0];
    for (size_t i = 0; i < frames.size(); ++i) {
        // Live input is thrown away in playback.
        in.m_wDir = kDirUp;
        in.m_wButton = 0x80;
        play.scene.RunFrame();
        ASSERT_EQ(play.scene.m_nState, 2) << "frame " << i;
        EXPECT_EQ(in.m_wDir, frames[i].wDir) << "frame " << i;
        EXPECT_EQ(in.m_wButton, frames[i].wButton) << "frame " << i;
        EXPECT_EQ(in.m_nDir, frames[i].wDir ? 7 : 5) << "frame " << i;
    }
    EXPECT_EQ(play.scene.m_nPlayFrames, 100);
    const int nDraws = play.scene.m_nDraws;
    play.scene.m_vCalls.clear();
    play.scene.RunFrame();
    EXPECT_EQ(play.scene.m_nState, 1) << "the replay plays again from the banner";
    EXPECT_EQ(play.scene.m_nDraws, nDraws) << "the frame that found no input is not drawn";
    EXPECT_EQ(play.scene.m_nPlayFrames, 0) << "the stage was set up anew";
    EXPECT_NE(std::find(play.scene.m_vCalls.begin(), play.scene.m_vCalls.end(), "ReloadReplay"),
              play.scene.m_vCalls.end());
}

TEST(ReplayFrame, AShotThatGoesLeavesTheGroupListItWasFiledUnder) {
    struct Case {
        int8_t nSide;
        int32_t nPassValue;
        int nFiled;  // the group list AppendShot files it under
    };
    for (const Case& c : {Case{2, 5, 2}, Case{9, 3, 0}, Case{-1, 4, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.nSide));
        cReplayStage play;
        cShot shot;
        shot.m_Shot.m_bySide = c.nSide;
        shot.m_nPassValue = c.nPassValue;
        // Outside the stage: gone in the first step, whatever ends it first.
        shot.m_dX = shot.m_dRight = -200;
        AppendShot(play.scene.m_lShot, shot);
        ASSERT_EQ(play.scene.m_vShotGroup[static_cast<size_t>(c.nFiled)].size(), 1u);
        play.scene.RunFrame();
        EXPECT_TRUE(play.scene.m_lShot.empty());
        for (const auto& group : play.scene.m_vShotGroup) EXPECT_TRUE(group.empty());
    }
}

namespace {

// The scene's own seed choice in place of the fixture's recorder.
class cSeedScene : public cTestPlayScene {
public:
    void ChooseSeed() override { cPlayScene::ChooseSeed(); }
};

}  // namespace

TEST(ReplayFrame, AFixedSeedIsTakenAndRecordedInPlaceOfTheClock) {
    const int32_t nSavedReplay = g_SystemData.m_bReplay;
    struct Case {
        int32_t bRecording;
        int bPlayback;
        int32_t nReplaySeed;
        int32_t nSeed;  // what the set-up takes
    };
    for (const Case& c : {Case{1, 0, 5, 1234}, Case{0, 0, 5, 1234}, Case{1, 1, 5, 5}}) {
        SCOPED_TRACE(c.bRecording * 10 + c.bPlayback);
        cPlayableStage stage;
        g_SystemData.m_bReplay = c.bRecording;
        g_Replay.Clear();
        g_Replay.m_nSeed = c.nReplaySeed;
        SetPlaySeedOverride(1, 1234);
        {
            cSeedScene scene;
            scene.m_bReplay = c.bPlayback;
            scene.SetStage(0, 1);
            EXPECT_EQ(scene.m_nSeed, c.nSeed);
            EXPECT_EQ(g_Replay.m_nSeed, c.bRecording && !c.bPlayback ? 1234 : c.nReplaySeed);
        }
        SetPlaySeedOverride(0, 0);
        g_BlockMap.clear();
    }
    g_SystemData.m_bReplay = nSavedReplay;
    g_Replay.Clear();
}
