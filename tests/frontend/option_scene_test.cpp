// tests/frontend/option_scene_test.cpp
// The options: values edited with wrap-around and applied at once (the effect volume
// reaches the mix), cancel giving the old value back, the name entry, and the music
// switch with "Option.dat" at the end.
#include "frontend/option_scene.h"

#include <gtest/gtest.h>

#include "frontend/title_scene.h"
#include "platform/audio_device.h"
#include "records/project_paths.h"
#include "shell/music.h"
#include "shell/sound.h"
#include "tests/frontend/front_scene_fixture.h"
#include "tests/support/save_failure_watch.h"
#include "tests/support/wave_fixture.h"

namespace {

// Drives the options scene through simulated button presses, frame by frame, and checks the global
// option record, the sound mix, the music manager and the saved file. Open starts the scene and
// runs it until it takes input; Edit then walks down to a row and opens its value, after which a
// test changes, confirms or cancels it. Option values must be set before Open and sounds are
// discarded there, so later checks see only what the edit itself caused. Leaving the scene is what
// saves the options and applies the music switch.
class OptionScene : public cFrontSceneTest {
protected:
    cOptionScene& Open() {
        auto& scene = Start<cOptionScene>();
        EXPECT_TRUE(RunTo(1));
        Frame();
        Sounds();
        return scene;
    }
    // Opens the value of a row (the six default records are all shown, row = code).
    void Edit(int row) {
        // Counts from the top row, so the cursor must still be there, as it is right after Open.
        for (int i = 0; i < row; ++i) Press(kDirDown);
        Press(0, kButtonDecide);
    }
    // Mixes a single stereo frame by hand and returns its left and right sample.
    static std::vector<int16_t> MixNow() {
        std::vector<int16_t> out(2);
        AudioDeviceMixer().Mix(out.data(), 1);
        return out;
    }
};

TEST_F(OptionScene, ValuesWrapAroundAndCancelGivesTheOldOneBack) {
    struct Case {
        int code, start;
        uint16_t dir;
        int changed;
    };
    // The cases show the ranges by stepping over their ends: palette 0 to 23, music 0 to 1, effect
    // volume 0 to 10, rank entry 0 to 3. Palette 5 to 6 is the plain step without a wrap.
    const Case cases[] = {
        {OPTION_PALETTE, 23, kDirUp, 0},  {OPTION_PALETTE, 0, kDirDown, 23},
        {OPTION_PALETTE, 5, kDirUp, 6},   {OPTION_BGM, 1, kDirUp, 0},
        {OPTION_SEVOLUME, 10, kDirUp, 0}, {OPTION_SEVOLUME, 0, kDirDown, 10},
        {OPTION_RANKENTRY, 3, kDirUp, 0},
    };
    for (const Case& c : cases) {
        // Packs the case into one number for the failure text: code 2 starting at 10 reads as 210.
        SCOPED_TRACE(c.code * 100 + c.start);
        g_Option = cOptionData();
        // Indexed by the option code, so the order of these pointers must match the codes.
        int32_t* fields[] = {&g_Option.m_nPalette, &g_Option.m_bBgm, &g_Option.m_nSeVolume,
                             &g_Option.m_nRankEntryMode};
        *fields[c.code] = c.start;
        auto& scene = Open();
        Edit(c.code);
        ASSERT_EQ(scene.m_nSubState, 2);
        Press(c.dir);
        // The new value is already in the global record before anything is confirmed, which is why
        // cancel has to put the old one back.
        EXPECT_EQ(*fields[c.code], c.changed);
        Press(0, kButtonCancel);
        EXPECT_EQ(Sounds(), (std::vector<int>{1, 2}));
        EXPECT_EQ(*fields[c.code], c.start);
        EXPECT_EQ(scene.m_nSubState, 1);
        EXPECT_EQ(g_MenuCursor.m_pCur->nY, c.code) << "back on the item";
        EXPECT_EQ(g_MenuCursor.m_vStack.size(), 1u);
    }
}

TEST_F(OptionScene, VolumeReachesTheMixAtOnce) {
    ASSERT_TRUE(DS_Init(nullptr, 22050, 8, 1));
    // Keeps the device from pulling the mix itself, so the sound advances only when the test asks
    // for a frame.
    AudioDevicePause(true);
    ByteWriter samples;
    // Opposite signs on left and right would reveal swapped channels as well as a wrong level.
    for (int i = 0; i < 64; ++i) samples.I16(1000).I16(-1000);
    // Written at the device's own rate, so no resampling alters the samples and the mix can be
    // compared exactly.
    ASSERT_TRUE(PcmWave(2, AudioDeviceRate(), 16, samples).WriteTo("beep.wav"));
    g_Sounds.assign(1, SOUNDENTRY{});
    ASSERT_TRUE(DS_CreateSound(&g_Sounds[0], "beep.wav", 1, 0));
    g_Option.m_nSeVolume = 10;
    Open();
    Edit(OPTION_SEVOLUME);
    // One step up from 10 wraps to 0, so a single press takes the volume from full to silent.
    Press(kDirUp);
    DS_Play(&g_Sounds[0], 0);
    EXPECT_EQ(MixNow(), (std::vector<int16_t>{0, 0})) << "silent at volume 0";
    Press(0, kButtonCancel);
    DS_Play(&g_Sounds[0], 0);
    // Cancel brought back volume 10, at which the samples pass through unchanged.
    EXPECT_EQ(MixNow(), (std::vector<int16_t>{1000, -1000}));
    DS_ReleaseSound(&g_Sounds[0]);
    DS_Release();
    AudioDevicePause(false);
    g_Sounds.clear();
}

TEST_F(OptionScene, NameEntryChangesOnlyTheName) {
    g_Option.m_nPalette = 7;
    auto& scene = Open();
    Edit(OPTION_NAME);
    EXPECT_EQ(g_Option.m_strName, "xyz");
    EXPECT_EQ(g_Option.m_nPalette, 7);
    EXPECT_EQ(g_Option.m_bBgm, 1);
    EXPECT_EQ(g_Option.m_nSeVolume, 7);
    EXPECT_EQ(g_Option.m_nRankEntryMode, 0);
    EXPECT_EQ(scene.m_nSubState, 1);
    EXPECT_EQ(scene.m_nState, 1);
}

TEST_F(OptionScene, MusicSwitchIsAppliedAndSavedOnLeaving) {
    g_SystemData.m_vecSceneBgm.assign(4, 3);
    ASSERT_EQ(g_Music.Init(1, BgmTrackTable.szOgg, BgmTrackTable.szMidi, kBgmTrackCount), 1);
    // The record carries over between rounds: the first press turns the music off, and the second
    // round starts from off and turns it on again.
    for (int bBgm : {0, 1}) {
        SCOPED_TRACE(bBgm);
        g_SceneManager.m_nCurrentBgm = 3;
        Open();
        Edit(OPTION_BGM);
        Press(kDirUp);
        Press(0, kButtonDecide);
        ASSERT_EQ(g_Option.m_bBgm, bBgm);
        Frame(0, kButtonCancel);
        for (int i = 0; i < 4 && g_SceneManager.m_nScene != SCENE_TITLE; ++i) Frame();
        // The scene number may already be the title's before the scene has finished leaving.
        // Setting it to another value means the check below passes only if leaving the options
        // really changes it.
        g_SceneManager.m_nScene = SCENE_OPTION;
        for (int i = 0; i < 4 && g_SceneManager.m_nScene != SCENE_TITLE; ++i) Frame();
        ASSERT_EQ(g_SceneManager.m_nScene, SCENE_TITLE);
        EXPECT_EQ(g_Music.m_bInit, bBgm);
        EXPECT_EQ(g_SceneManager.m_nCurrentBgm, 0) << "the next scene asks for its music again";
        cOptionData saved;
        ASSERT_TRUE(saved.Load(ProjectPathTable[PATH_OPTION]));
        EXPECT_EQ(saved.m_bBgm, bBgm);

        // Requests made so far are dropped, so the one slot expected below comes from the title
        // scene. It is asked for in both rounds, even with the music off.
        frontfix::g_MusicSlots.clear();
        Start<cTitleScene>();
        Frame();
        EXPECT_EQ(frontfix::g_MusicSlots, std::vector<int>{0});
    }
    // Nothing changed: the music goes on.
    g_SceneManager.m_nCurrentBgm = 3;
    Open();
    // Leaves at once without an edit; the current music number must stay 3 and not be reset to 0.
    Press(0, kButtonCancel);
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_EQ(g_SceneManager.m_nCurrentBgm, 3);
    g_Music.Release();
}

}  // namespace

TEST_F(OptionScene, OptionsThatCannotBeWrittenAreToldOnLeaving) {
    // A directory in the file's place makes the save fail.
    std::filesystem::create_directories("user_data/Option.dat");
    Open();
    g_SceneManager.m_nScene = SCENE_OPTION;
    Edit(OPTION_SEVOLUME);
    Press(kDirDown);
    Press(0, kButtonDecide);
    Frame(0, kButtonCancel);
    for (int i = 0; i < 4 && g_SceneManager.m_nScene != SCENE_TITLE; ++i) Frame();
    EXPECT_EQ(g_SceneManager.m_nScene, SCENE_TITLE);
    const std::string told = cSaveFailureWatch::Told("user_data\\Option.dat");
    EXPECT_EQ(frontfix::g_Boxes, std::vector<std::string>{told});
    EXPECT_EQ(cSaveFailureWatch::LogLines(told), 1);
    // The edit took the default 7 down to 6, and the failed save must not roll it back.
    EXPECT_EQ(g_Option.m_nSeVolume, 6) << "the options stay as edited";
    EXPECT_EQ(m_nCloses, 0);
}
