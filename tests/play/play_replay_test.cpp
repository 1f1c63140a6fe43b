// tests/play/play_replay_test.cpp
// The play scene's replay steps of the set-up: the seed a recorded attempt takes and
// the previous attempt it keeps, and the seed and cursors of a playback.
#include <gtest/gtest.h>

#include "records/progress_state.h"
#include "records/replay.h"
#include "records/system_data.h"
#include "shell/scene_manager.h"
#include "tests/play/play_scene_fixture.h"

namespace {

// The scene's own replay steps in place of the fixture's recorders.
class cReplayScene : public cTestPlayScene {
public:
    // Naming cPlayScene skips the versions in cTestPlayScene, which would otherwise answer these
    // calls.
    void ChooseSeed() override { cPlayScene::ChooseSeed(); }
    void ClearReplays() override { cPlayScene::ClearReplays(); }
    int IsReplayPlayback() override { return cPlayScene::IsReplayPlayback(); }
};

class PlayReplayTest : public ::testing::Test {
protected:
    // The settings, progress, replays and title choice are globals that the tests change. Both
    // replay copies of the progress are also set to the value g_Progress had when the fixture was
    // built.
    void TearDown() override {
        g_SystemData = m_SavedSettings;
        g_Progress = m_SavedProgress;
        g_ReplayProgress = m_SavedProgress;
        g_ReplayProgressPrev = m_SavedProgress;
        g_Replay.Clear();
        g_ReplayPrev.Clear();
        g_SceneManager.m_nTitleChoice = 0;
    }
    // Frame i stores i as its first word, so a word played back tells which frame it came from.
    static cReplay Recorded(int32_t seed, int frames) {
        cReplay r;
        r.m_nSeed = seed;
        for (int i = 0; i < frames; ++i) {
            const uint16_t words[2] = {static_cast<uint16_t>(i), 0};
            r.RecordFrame(words);
        }
        return r;
    }

    cSystemData m_SavedSettings = g_SystemData;
    cProgressState m_SavedProgress = g_Progress;
};

}  // namespace

TEST_F(PlayReplayTest, ARecordedSetUpKeepsThePreviousAttemptAndStoresItsNewSeed) {
    g_SystemData.m_bReplay = 1;
    g_Replay = Recorded(11, 3);
    // Different scores show which way the copies go: the old attempt's 1 must move to the previous
    // slot before the current 2 takes its place.
    g_ReplayProgress.m_nScore = 1;
    g_Progress.m_nScore = 2;
    cReplayScene scene;
    // A known starting seed, so that the check below can tell that a new one was chosen.
    scene.m_nSeed = 0x7FFF0000;
    scene.ChooseSeed();
    EXPECT_EQ(g_ReplayPrev.m_nSeed, 11);
    EXPECT_EQ(g_ReplayPrev.m_vecDir.size(), 3u);
    EXPECT_TRUE(g_Replay.m_vecDir.empty());
    EXPECT_EQ(g_Replay.m_nSeed, scene.m_nSeed);
    EXPECT_NE(scene.m_nSeed, 0x7FFF0000);
    EXPECT_EQ(g_ReplayProgressPrev.m_nScore, 1);
    EXPECT_EQ(g_ReplayProgress.m_nScore, 2);

    // Recording off: the seed stays and the replays are untouched.
    g_SystemData.m_bReplay = 0;
    scene.m_nSeed = 5;
    scene.ChooseSeed();
    EXPECT_EQ(scene.m_nSeed, 5);
    EXPECT_EQ(g_ReplayPrev.m_nSeed, 11);

    scene.ClearReplays();
    EXPECT_TRUE(g_ReplayPrev.m_vecDir.empty());
    EXPECT_EQ(g_ReplayPrev.m_nSeed, 0);
}

TEST_F(PlayReplayTest, APlaybackSetUpTakesTheReplaysSeedAndPlaysFromTheStart) {
    g_SystemData.m_bReplay = 1;
    // With the replay setting on, title choice 4 makes this set-up a playback, so the seed is read
    // from g_Replay and the previous attempt stays as it was.
    g_SceneManager.m_nTitleChoice = 4;
    g_Replay = Recorded(321, 2);
    g_ReplayPrev = Recorded(9, 1);
    uint16_t words[2];
    // Moves the cursor past frame 0. If ChooseSeed did not rewind it, the next PlayFrame would
    // give the word 1 instead of 0.
    g_Replay.PlayFrame(words);
    cReplayScene scene;
    scene.ChooseSeed();
    EXPECT_EQ(scene.m_nSeed, 321);
    EXPECT_EQ(g_ReplayPrev.m_nSeed, 9);
    ASSERT_EQ(g_Replay.PlayFrame(words), 0);
    EXPECT_EQ(words[0], 0);
}
