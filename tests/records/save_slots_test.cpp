// tests/records/save_slots_test.cpp
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win_types.h"
#include "records/progress_state.h"
#include "records/system_data.h"
#include "shell/system_ini.h"
#include "tests/support/save_failure_watch.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// A game folder as the current folder with the story and challenge folders; the
// settings and slot summaries a test changes are put back afterwards.
class SaveSlots : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(m_Dir.Path() / "user_data" / "story");
        fs::create_directories(m_Dir.Path() / "user_data" / "challenge");
        // The slot summaries are global, so each test starts from a full list of blank entries
        // that can be indexed up to kSaveSlotCount - 1.
        g_SaveSlots.assign(kSaveSlotCount, cSaveSlotInfo{});
    }
    void TearDown() override {
        g_SystemData = m_SavedSettings;
        g_SaveSlots.assign(kSaveSlotCount, cSaveSlotInfo{});
    }
    // Takes the number in the file name, which is one more than the index the slot methods take:
    // WriteStorySlot(0) makes Slot(1), "Story01.dat".
    fs::path Slot(int n) const {
        char name[32];
        std::snprintf(name, sizeof name, "Story%02d.dat", n);
        return m_Dir.Path() / "user_data" / "story" / name;
    }

    TempDir m_Dir{true};
    // The copy is taken when the fixture is built, before SetUp and the test body, so TearDown
    // restores the settings as they were before the test.
    cSystemData m_SavedSettings = g_SystemData;
};

cProgressState PlayedState() {
    cProgressState p;
    // This has to come first: it sizes m_vecChallenge, and entry 2 is written below.
    p.Normalize();  // one challenge result per project stage
    p.m_vecSwitch[12] = 1;
    p.m_vecVariable[255] = -77;
    p.RecordStageScore("stg4\\a.", 900);
    p.m_vecChallenge[2].m_bCleared = 1;
    p.m_vecChallenge[2].m_nBest = 40;
    p.m_nLives = 3;
    p.m_nSlot = 0;
    // Taken last, so the checkpoint holds the values set above and a reader that restored it from
    // a slot file would be noticed.
    p.SaveCheckpoint();
    return p;
}

}  // namespace

TEST_F(SaveSlots, SlotPathsAreNumberedFromOne) {
    char path[MAX_PATH];
    StorySlotPath(path, 0);
    EXPECT_STREQ(path, "user_data\\story\\Story01.dat");
    // The index is zero-based and the number has two digits, so index 98 is the last that fits, as
    // Story99.
    StorySlotPath(path, 98);
    EXPECT_STREQ(path, "user_data\\story\\Story99.dat");
}

TEST_F(SaveSlots, SlotReadsBackWithoutTheCheckpoint) {
    cProgressState saved = PlayedState();
    // Writing also stamps m_SaveTime in the state itself and updates the summary of the slot in
    // g_SaveSlots, without a new scan.
    saved.WriteStorySlot(0);
    ASSERT_TRUE(fs::exists(Slot(1)));
    EXPECT_EQ(g_SaveSlots[0].m_bPresent, 1);
    EXPECT_EQ(g_SaveSlots[0].m_Time.wYear, saved.m_SaveTime.wYear);
    EXPECT_GE(saved.m_SaveTime.wYear, 2000);

    // With infinite lives on in story mode, the read would give kUnlimitedLives in place of the
    // stored 3.
    g_SystemData.m_vecInfiniteLives[0] = 0;
    cProgressState back;
    EXPECT_EQ(back.ReadStorySlot(0), 1);
    EXPECT_EQ(back.m_vecSwitch, saved.m_vecSwitch);
    EXPECT_EQ(back.m_vecVariable, saved.m_vecVariable);
    EXPECT_EQ(back.GetStageScore("stg4\\a."), 900);
    ASSERT_EQ(back.m_vecChallenge.size(), saved.m_vecChallenge.size());
    EXPECT_EQ(back.m_vecChallenge[2].m_nBest, 40);
    EXPECT_EQ(back.m_nLives, 3);
    EXPECT_TRUE(back.m_vecVariableCp.empty());
    EXPECT_EQ(back.m_nLivesCp, 0);
}

TEST_F(SaveSlots, AFailedSaveIsToldNamingTheSlotAndLeavesItAbsent) {
    struct Case {
        const char* what;
        bool bFolderGone;  // else a folder stands where the slot file goes
        int32_t nEnglish;
    };
    const Case cases[] = {{"slot file a folder", false, 0},
                          {"story folder missing", true, 0},
                          {"slot file a folder, English", false, 1}};
    // TearDown does not restore g_SystemIni, so the test saves it here and puts it back after the
    // loop.
    const SYSTEMINI savedIni = g_SystemIni;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case begins without the story folder, which clears away what the case before it
        // left.
        fs::remove_all(m_Dir.Path() / "user_data" / "story");
        // A folder with the slot's name keeps the file from being opened for writing.
        // create_directories makes the story folder on the way.
        if (!c.bFolderGone) fs::create_directories(Slot(5));
        g_SystemIni.nEnglish = c.nEnglish;
        cSaveFailureWatch watch;
        cProgressState p;
        p.WriteStorySlot(4);
        // The expected text depends on the path and the language. It must appear once as a box and
        // once in the log.
        const std::string told = cSaveFailureWatch::Told("user_data\\story\\Story05.dat", c.nEnglish != 0);
        EXPECT_EQ(cSaveFailureWatch::Boxes(), std::vector<std::string>{told});
        EXPECT_EQ(cSaveFailureWatch::LogLines(told), 1);
        EXPECT_EQ(g_SaveSlots[4].m_bPresent, 0);
        if (!c.bFolderGone) {
            EXPECT_TRUE(fs::is_directory(Slot(5)));
        }
    }
    g_SystemIni = savedIni;
}

TEST_F(SaveSlots, LivesRuleOfTheStoryMode) {
    struct Case {
        int32_t infinite, stored, lives, startLives;
    };
    // Infinite lives override the stored 3. With them off, a stored 3 stays 3, while a stored
    // kUnlimitedLives falls back to the 7 start lives of the settings.
    const Case kCases[] = {
        {1, 3, kUnlimitedLives, kUnlimitedLives}, {0, 3, 3, 0}, {0, kUnlimitedLives, 7, 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.infinite << " " << c.stored);
        // Entry 0 of both lists belongs to the story mode; the challenge test below sets entry 1.
        g_SystemData.m_vecInfiniteLives[0] = c.infinite;
        g_SystemData.m_vecStartLives[0] = 7;
        cProgressState saved;
        saved.m_nLives = c.stored;
        saved.WriteStorySlot(1);
        cProgressState back;
        back.ReadStorySlot(1);
        EXPECT_EQ(back.m_nLives, c.lives);
        EXPECT_EQ(back.m_nStartLives, c.startLives);
    }
}

TEST_F(SaveSlots, DamagedSlotIsNeitherTakenNorListed) {
    cProgressState saved = PlayedState();
    saved.WriteStorySlot(0);
    saved.WriteStorySlot(2);
    // Slot(3) is the file of index 2. It still exists but lacks its last 10 bytes, so finding the
    // file is not enough to list the slot.
    fs::resize_file(Slot(3), fs::file_size(Slot(3)) - 10);

    std::vector<cSaveSlotInfo> slots(kSaveSlotCount);
    // Slot 5 is marked present though it has no file, so the scan must also clear old marks.
    slots[5].m_bPresent = 1;
    ScanSaveSlots(slots);
    for (int i = 0; i < kSaveSlotCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(slots[i].m_bPresent, i == 0 ? 1 : 0);
    }
    EXPECT_EQ(slots[0].m_Time.wMinute, saved.m_SaveTime.wMinute);

    cProgressState p;
    p.m_nScore = 12;
    // The call returns 1 for the damaged slot too. That nothing was taken shows in the state: the
    // score is still 12 and switch 12 still 0.
    EXPECT_EQ(p.ReadStorySlot(2), 1);
    EXPECT_EQ(p.m_nScore, 12);
    EXPECT_EQ(p.m_vecSwitch[12], 0);
}

TEST_F(SaveSlots, ChallengeSaveIsTakenOnlyWhole) {
    cProgressState p;
    p.m_nScore = 12;
    // No challenge file exists yet, so the call returns 0 and leaves the state alone.
    EXPECT_EQ(p.ReadChallengeSave(), 0);
    EXPECT_EQ(p.m_nScore, 12);

    cProgressState saved = PlayedState();
    saved.m_nLives = kUnlimitedLives;
    ASSERT_TRUE(saved.Save("user_data\\challenge\\Challenge.dat"));
    g_SystemData.m_vecInfiniteLives[1] = 0;
    g_SystemData.m_vecStartLives[1] = 4;
    // Set only after PlayedState, which needs at least three challenge results. The read then fits
    // the list to the current project, so two are left.
    g_SystemData.m_nStageCount = 2;
    EXPECT_EQ(p.ReadChallengeSave(), 1);
    EXPECT_EQ(p.m_nLives, 4);
    EXPECT_EQ(p.m_vecChallenge.size(), 2u);
    EXPECT_EQ(p.m_nChallengeOpen, 1);
}
