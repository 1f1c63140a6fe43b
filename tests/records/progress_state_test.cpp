// tests/records/progress_state_test.cpp
#include "records/progress_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "records/project_switches.h"
#include "records/system_data.h"
#include "records/world_map.h"
#include "shell/scene_manager.h"
#include "tests/content/record_image_helpers.h"
#include "tests/records/progress_fixtures.h"

namespace {

// The project settings and world map as a test changed them are put back afterwards.
class ProgressTest : public ::testing::Test {
protected:
    // The tests write straight into these globals, and googletest runs this even after a fatal
    // assertion, so no test starts with another's settings. The play mode and the direct play flag
    // go back to 0, not to a saved value.
    void TearDown() override {
        g_SystemData = m_SavedSettings;
        g_WorldMap = m_SavedMap;
        g_bDirectPlay = 0;
        CurrentPlayMode() = 0;
    }

    // Copied while the fixture object is constructed. Googletest builds a new one for each test,
    // so the copies hold the state from before the test body changed anything.
    cSystemData m_SavedSettings = g_SystemData;
    cWorldMap m_SavedMap = g_WorldMap;
};

using namespace progfix;

// Gives the value the fixture image stores for a named scalar. The number follows the position in
// the full table, even when a version leaves out earlier scalars: m_nGenre is at index 27, so it
// is 127 in each version. The map cell is the exception, as the image stores 2 for both
// coordinates.
int32_t Scalar(const char* name) {
    for (int i = 0; i < static_cast<int>(std::size(kScalars)); ++i) {
        if (std::string(kScalars[i].name) == name) return 100 + i;
    }
    return -1;
}

}  // namespace

TEST_F(ProgressTest, NewGameState) {
    cProgressState p;
    EXPECT_EQ(p.m_vecValue, std::vector<int32_t>(25, 0));
    EXPECT_EQ(p.m_vecCarryOver.size(), 1u);
    ASSERT_EQ(p.m_vecSwitch.size(), 1000u);
    EXPECT_EQ(p.m_vecSwitch[0], 1);
    EXPECT_EQ(p.m_vecSwitch[1], 0);
    EXPECT_EQ(p.m_vecVariable, std::vector<int32_t>(256, 0));
    EXPECT_EQ(p.m_nChallengeOpen, 1);
    EXPECT_EQ(p.m_nSlot, -1);
    EXPECT_EQ(p.m_strRankName, "aaa");
}

TEST_F(ProgressTest, EachVersionReadsItsOwnFields) {
    // The versions lie on both sides of the format changes. For example 168 lacks m_bAutoSave
    // (from 169) while 181 has it, 500 and 501 differ in the stored carried values, and 723 and
    // 753 differ in the reserved string.
    for (int32_t v : {165, 168, 181, 190, 193, 500, 501, 678, 723, 753}) {
        SCOPED_TRACE(v);
        cProgressState p;
        // A field missing from an old file must be reset by the read, not left as it was. Starting
        // from 77 tells the two apart: version 165 has to turn all four into 0.
        p.m_nMapDir = p.m_nRetreatX = p.m_bAutoSave = p.m_nTotalHp = 77;
        ASSERT_TRUE(ReadRecordImage(p, v, ProgressImage(v))) << RecordReadError();
        EXPECT_EQ(p.m_nGenre, Scalar("m_nGenre"));
        EXPECT_EQ(p.m_nMapX, 2);
        // Unlike the other late scalars, this one falls back to 1 when the file is older than the
        // field.
        EXPECT_EQ(p.m_nBgmValue, v >= 166 ? Scalar("m_nBgmValue") : 1);
        EXPECT_EQ(p.m_nMapDir, v >= 194 ? Scalar("m_nMapDir") : 0);
        EXPECT_EQ(p.m_bRetreat, v >= 190 ? Scalar("m_bRetreat") : 0);
        EXPECT_EQ(p.m_nRetreatX, v >= 191 ? Scalar("m_nRetreatX") : 0);
        EXPECT_EQ(p.m_bAutoSave, v >= 169 ? Scalar("m_bAutoSave") : 0);
        EXPECT_EQ(p.m_nTotalHp, v >= 182 ? Scalar("m_nTotalHp") : 0);
        EXPECT_EQ(p.m_strReserved, v >= 724 ? "kept" : "");
        EXPECT_EQ(p.m_strRankName, "bob");
        EXPECT_EQ(p.m_SaveTime.wYear, 2026);
        EXPECT_EQ(p.m_SaveTime.wMilliseconds, 500);
        // Up to 500 the carried values are all held; later files store them.
        EXPECT_EQ(p.m_vecValue, (v > 500 ? std::vector<int32_t>{1, 0} : std::vector<int32_t>(25, 1)));
        EXPECT_EQ(p.GetStageScore("stg4\\w."), 700);
        // The stored count replaces the 1000 switches of a new object, so the list shrinks to the
        // three in the file.
        EXPECT_EQ(p.m_vecSwitch, (std::vector<int32_t>{1, 0, 5}));
        EXPECT_EQ(p.m_vecVariable, (std::vector<int32_t>{-4, 9}));
        // The image holds 103 in the slot named "entry", yet the pointer must stay null: a number
        // from a file is no usable address.
        EXPECT_EQ(p.m_lpMapEntry, nullptr);
    }
}

TEST_F(ProgressTest, EntryReferenceIsNeverStored) {
    cWorldMapEntry entry;
    cProgressState p;
    p.m_lpMapEntry = &entry;
    std::vector<uint8_t> image = WrittenImage(p);
    ASSERT_GE(image.size(), 20u);
    // Bytes 16 to 19 are the entry slot: a 4-byte field count and three 4-byte scalars
    // (m_bCarryOver, m_nMapX, m_nMapY) come before it.
    EXPECT_EQ(std::vector<uint8_t>(image.begin() + 16, image.begin() + 20), std::vector<uint8_t>(4, 0));
    ByteWriter w;
    for (uint8_t b : image) w.U8(b);
    // Reads back into the same object, whose pointer still refers to entry, so the null below must
    // come from the read itself.
    ASSERT_TRUE(ReadRecordImage(p, DATA_VERSION, w));
    EXPECT_EQ(p.m_lpMapEntry, nullptr);
}

TEST_F(ProgressTest, NormalizeKeepsMapAndChallengesInsideTheProject) {
    g_SystemData.m_nStageCount = 3;
    cProgressState p;
    p.m_nMapX = 20;  // the default map is 20 x 15
    p.m_nMapY = -1;
    p.m_nChallengeOpen = 5;
    p.m_vecChallenge.resize(6);
    p.Normalize();
    // The valid columns are 0 to 19, so 20 is one too far and falls back to the start column. The
    // row is judged separately, and -1 is kept.
    EXPECT_EQ(p.m_nMapX, g_WorldMap.m_nStartX);
    EXPECT_EQ(p.m_nMapY, -1);
    EXPECT_EQ(p.m_vecChallenge.size(), 3u);
    EXPECT_EQ(p.m_nChallengeOpen, 3);
    // A negative stage count acts as zero: the list is emptied and the open count drops to 0.
    g_SystemData.m_nStageCount = -2;
    p.Normalize();
    EXPECT_TRUE(p.m_vecChallenge.empty());
    EXPECT_EQ(p.m_nChallengeOpen, 0);
}

TEST_F(ProgressTest, StagePathGivesTheBaseName) {
    struct Case {
        const char* path;
        const char* base;
        int series;
    };
    // The name is cut after its last dot, which is kept, so "a.b.c" gives "a.b." and a name
    // without a dot gives an empty one. A "-1" part is removed along with what follows it up to
    // the dot and marks a series; "-2" stays in the name.
    const Case kCases[] = {
        {"data\\stg4\\w-1.stg4_753", "data\\stg4\\w.", 1},
        {"w.stg4_753", "w.", 0},
        {"a-1b.stg4_753", "a.", 1},
        {"a.b.c", "a.b.", 0},
        {"abc", "", 0},
        {nullptr, "", 0},
        {"x-2.stg4", "x-2.", 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.path ? c.path : "null");
        cProgressState p;
        // The 7 shows that the flag is written in both outcomes, not just set when a series is
        // found.
        p.m_bSeriesStart = 7;
        p.SetStagePath(c.path);
        EXPECT_EQ(p.m_strStagePath, c.base);
        EXPECT_EQ(p.m_bSeriesStart, c.series);
    }
}

TEST_F(ProgressTest, BestScoresAndTheirTotal) {
    cProgressState p;
    p.RecordStageScore("a.", 0);
    // A score of 0 still creates the stage's entry.
    EXPECT_EQ(p.m_vecStageScore.size(), 1u);
    p.RecordStageScore("a.", 50);
    p.RecordStageScore("b.", 20);
    EXPECT_EQ(p.m_nBestTotal, 70);
    p.RecordStageScore("a.", 50);
    p.RecordStageScore("a.", 10);
    p.RecordStageScore("A.", 5);
    // Repeating 50 and then scoring 10 leaves the best for "a." alone. "A." counts as another
    // stage because case matters, so the total is 50 + 20 + 5 = 75.
    EXPECT_EQ(p.m_nBestTotal, 75);
    EXPECT_EQ(p.GetStageScore("a."), 50);
    EXPECT_EQ(p.GetStageScore("c."), 0);

    g_WorldMap.m_vecEvent.resize(1);
    // The recount takes only stages placed on the world map, matched by base name. "b-1.stg4_753"
    // becomes "b.", so its 20 remains and the scores of "a." and "A." drop out.
    g_WorldMap.m_vecEvent[0].m_vecEntry[0].m_strStage = "b-1.stg4_753";
    p.RecountScoreTotal();
    EXPECT_EQ(p.m_nBestTotal, 20);
}

TEST_F(ProgressTest, CheckpointFollowsTheModeSettings) {
    struct Case {
        int mode;
        int direct;
        bool variablesBack;
    };
    g_SystemData.m_bRestoreStory = 0;
    g_SystemData.m_bRestoreChallenge = 1;
    g_SystemData.m_bRestoreFree = 0;
    g_SystemData.m_bRestoreDirect = 1;
    // Direct play overrides the mode: mode 0 alone follows the story setting and keeps the changed
    // variables, but with direct play on it follows the direct setting and gets them back.
    const Case kCases[] = {{0, 0, false}, {1, 0, true}, {2, 0, false}, {3, 0, true}, {0, 1, true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.direct);
        CurrentPlayMode() = c.mode;
        g_bDirectPlay = c.direct;
        cProgressState p;
        p.m_vecVariable[4] = 1;
        p.m_nLives = 3;
        p.m_nTotalScore = 100;
        p.SaveCheckpoint();
        p.m_vecVariable[4] = 2;
        p.m_nLives = 1;
        p.m_nTotalScore = 150;
        // With 0 the call returns the total score saved at the checkpoint, 100 and not the current
        // 150, and leaves the lives alone. Only the variables depend on the mode settings.
        EXPECT_EQ(p.RestoreCheckpoint(0), 100);
        EXPECT_EQ(p.m_vecVariable[4], c.variablesBack ? 1 : 2);
        EXPECT_EQ(p.m_nLives, 1);
        // Changed again because the first restore may already have put 1 back. With argument 1 the
        // variables and lives return whatever the settings say, and the same checkpoint serves a
        // second time.
        p.m_vecVariable[4] = 2;
        EXPECT_EQ(p.RestoreCheckpoint(1), 100);
        EXPECT_EQ(p.m_vecVariable[4], 1);
        EXPECT_EQ(p.m_nLives, 3);
    }
}

TEST_F(ProgressTest, CarryOverRestoresOnlySwitchedOnHeldItems) {
    g_SystemData.m_vecCarryOver.assign(25, 0);
    for (int i : {0, 4, 11, 12, 22, 23, 24}) g_SystemData.m_vecCarryOver[i] = 1;
    g_SystemData.m_vecClearValue.assign(25, 0);
    g_SystemData.m_vecClearValue[12] = 1;
    cProgressState p;
    cCharaDef hero;
    hero.m_byGraphicKind = 0;
    hero.m_nGraphic = 12;
    hero.m_nMaxHp = 55;  // item 13, switched off
    // After the hero come HP 40, SP 30, start effect 7 with variant 1 and value 2, time 90, lives
    // 4 and music 3.
    p.StoreCarryOver(0, hero, 40, 30, 7, 1, 2, 90, 4, 3);
    EXPECT_EQ(p.m_bCarryOver, 1);

    cCharaDef next;
    cStageData stage;
    p.m_nLives = 0;
    p.ApplyCarryOver(0, next, stage);
    EXPECT_EQ(next.m_nGraphic, 12);
    EXPECT_EQ(next.m_byGraphicKind, 1);  // a carried kind 0 shows as kind 1
    EXPECT_EQ(next.m_nStartEffect, 7);
    EXPECT_EQ(next.m_chStartEffectVariant, 1);
    EXPECT_EQ(next.m_byStartEffectValue, 2);
    // 10 is the value next already had; the hero's 55 is not carried because its item is off.
    EXPECT_EQ(next.m_nMaxHp, 10);
    EXPECT_EQ(stage.m_nTimeLimit, 90);
    EXPECT_EQ(stage.m_nBgm, 3);
    EXPECT_EQ(p.m_nLives, 4);

    p.ClearFlaggedValues();  // the SP value is no longer held
    // The -1 marks a value nobody wrote: HP is still held and becomes 40, while SP was cleared and
    // must stay untouched.
    int hp = -1, sp = -1;
    p.ApplyRemainingHpSp(0, &hp, &sp);
    EXPECT_EQ(hp, 40);
    EXPECT_EQ(sp, -1);

    cProgressState fresh;  // nothing stored: nothing applied
    hp = -1;
    fresh.ApplyRemainingHpSp(0, &hp, &sp);
    EXPECT_EQ(hp, -1);
}

TEST_F(ProgressTest, NewGameCarriesNothingOfTheLastGame) {
    g_SystemData.m_vecCarryOver.assign(25, 1);
    cProgressState p;
    cCharaDef hero;
    hero.m_nGraphic = 12;
    p.StoreCarryOver(0, hero, 40, 30, 7, 1, 2, 90, 4, 3);
    // Extra entries are added so that Reset has to shrink the list to one as well as clear its
    // first entry.
    p.m_vecCarryOver.resize(3);
    p.Reset();

    const cCarryOver fresh;
    ASSERT_EQ(p.m_vecCarryOver.size(), 1u);
    const cCarryOver& c = p.m_vecCarryOver[0];
    EXPECT_EQ(c.m_Def.m_nGraphic, fresh.m_Def.m_nGraphic);
    EXPECT_EQ(c.m_nHp, 0);
    EXPECT_EQ(c.m_nSp, 0);
    EXPECT_EQ(c.m_nTime, 0);
    EXPECT_EQ(c.m_nLives, 0);
    EXPECT_EQ(c.m_nBgm, 0);
    EXPECT_EQ(p.m_bCarryOver, 0);
}

TEST_F(ProgressTest, RankingGenreMovesOverTheModesGenres) {
    g_SystemData.m_vecRankingGenre[0].m_vecGenre = {0, 0, 0, 1, 0};
    g_SystemData.m_vecRankingGenre[1].m_vecGenre = {1, 0, 1, 0, 1};
    g_SystemData.m_vecRankingGenre[2].m_vecGenre = {0, 0, 0, 0, 0};
    struct Case {
        int mode, genre, steps, expected;
    };
    // Steps count only genres switched on for the mode, and wrap. In mode 1 (genres 0, 2 and 4)
    // two steps from 0 give 4, and one step back also gives 4. Zero steps from the disabled genre
    // 1 move on to 2. Mode 2 has none, so the genre stays as it was.
    const Case kCases[] = {
        {0, 3, 1, 3},  {0, 0, 0, 3}, {0, 4, -1, 3}, {1, 0, 1, 2}, {1, 0, 2, 4},
        {1, 0, -1, 4}, {1, 1, 0, 2}, {1, 2, 0, 2},  {2, 1, 1, 1}, {2, 1, -3, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.genre << " " << c.steps);
        cProgressState p;
        p.m_nGenre = c.genre;
        p.CycleRankingGenre(c.mode, c.steps);
        EXPECT_EQ(p.m_nGenre, c.expected);
    }
}

TEST_F(ProgressTest, NextRoundClearsSwitchesAndReturnsToTheStart) {
    cProgressState p;
    p.m_vecSwitch[0] = p.m_vecSwitch[9] = 1;
    p.m_nMapX = p.m_nMapY = 1;
    p.StartNextRound();
    EXPECT_EQ(p.m_nRound, 1);
    // Switch 0 goes to 0 too, unlike in a new game, where it starts as 1.
    EXPECT_EQ(p.m_vecSwitch, std::vector<int32_t>(1000, 0));
    EXPECT_EQ(p.m_nMapX, g_WorldMap.m_nStartX);
    EXPECT_EQ(p.m_nMapY, g_WorldMap.m_nStartY);
}

TEST(ProgressText, AppendFormatAppends) {
    std::string s = "a";
    AppendFormat(s, "%d-%s", 5, "b");
    EXPECT_EQ(s, "a5-b");
    AppendFormat(s, "%s", std::string(6000, 'x').c_str());
    // One call adds at most 5119 characters: the 6000 are cut, and the 4 already in the string
    // stay.
    EXPECT_EQ(s.size(), 4u + 5119u);
}

TEST(ProgressGlobal, ObjectsScoreIsTheGameInProgress) {
    // Comparing addresses proves that the function hands out the field itself, so a score added
    // through it lands in the game in progress.
    EXPECT_EQ(&ProgressScore(), &g_Progress.m_nScore);
}
