// tests/frontend/game_start_test.cpp
// A new game, a stage file opened as a game, and the file played at once at start-up.
#include "frontend/game_start.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "content/database.h"
#include "content/palette.h"
#include "content/stage_data.h"
#include "platform/message_box.h"
#include "platform/message_queue.h"
#include "records/progress_state.h"
#include "records/replay.h"
#include "records/system_data.h"
#include "records/world_map.h"
#include "shell/report_log.h"
#include "shell/scene_manager.h"
#include "shell/system_ini.h"
#include "tests/content/stage_fixtures.h"
#include "tests/records/progress_fixtures.h"
#include "tests/records/replay_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

// 「%s」の読み込みに失敗しました！ around a name.
std::string PlayFileFailed(const std::string& name) {
    return "\x81u" + name +
           "\x81v\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82"
           "\xBD"
           "\x81I";
}

std::string ReportText() {
    std::ifstream in("Report_Game.txt", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

void NoBox(const char*, const char*) {}

// A game folder as the current folder with a report log, boxes answered silently,
// default databases, the project's lives tables and fresh progress and scene words.
class GameStartTest : public ::testing::Test {
protected:
    TempDir m_Dir{true};
    void SetUp() override {
        SetWindowThread();
        ASSERT_EQ(ReportLogInit("Report_Game.txt"), 1);
        SetHeadlessBoxSink(NoBox);
        std::filesystem::create_directories("data/stg4");
        g_Database.SetDefaults();
        g_CommonPalette = cPalette();
        g_Stage.SetDefaults();
        g_StageStart.SetDefaults();
        g_SystemData.m_vecStartLives = {3, 4, 6, 8};
        g_SystemData.m_vecInfiniteLives = {0, 0, 0, 0};
        g_Progress.Reset();
        g_SceneManager.m_nScene = g_SceneManager.m_nPrevScene = g_SceneManager.m_nPlayMode = 0;
        g_SceneManager.m_nTitleChoice = g_SceneManager.m_bRanking = 0;
        g_bDirectPlay = 0;
        g_SystemIni.szFreeStage[0] = '\0';
    }
    void TearDown() override {
        SetHeadlessBoxSink(nullptr);
        g_Stage.SetDefaults();
        g_StageStart.SetDefaults();
        g_SystemData.m_vecStartLives = {5, 5, 5, 99};
        g_SystemData.m_vecInfiniteLives = {1, 1, 1, 1};
        g_WorldMap.m_nStartX = g_WorldMap.m_nStartY = 0;
        g_Progress.Reset();
        g_bDirectPlay = 0;
        g_SystemIni.szFreeStage[0] = '\0';
    }
    static void WriteStage(const std::string& nativePath) {
        ASSERT_TRUE(stagefix::SimpleStageFile(40).WriteTo(nativePath));
    }
    // A replay file: the 40-wide fixture stage, a replay image with the given seed and
    // a progress image whose score is 109.
    static void WriteReplay(const std::string& nativePath, int32_t seed) {
        cReplayFixture replay;
        replay.seed = seed;
        ASSERT_TRUE(stagefix::SimpleStageFile(40)
                        .Append(ReplayImage(replay))
                        .Append(progfix::ProgressImage(753))
                        .WriteTo(nativePath));
    }
};

TEST_F(GameStartTest, ANewGameStartsOnTheMapStartWithTheStoryLives) {
    g_WorldMap.m_nStartX = 7;
    g_WorldMap.m_nStartY = 2;
    const struct {
        int32_t nInfinite, nStart;
        int32_t nWantStart, nWantLives;
    } kCases[] = {{0, 3, 3, 2}, {0, 1, 1, 0}, {1, 3, 999999, 999999}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.nStart);
        g_SystemData.m_vecInfiniteLives[0] = c.nInfinite;
        g_SystemData.m_vecStartLives[0] = c.nStart;
        g_Progress.m_nRound = 4;
        g_Progress.m_nScore = 1234;
        g_Progress.m_vecSwitch.assign(1000, 1);
        StartNewGame();
        EXPECT_EQ(g_Progress.m_nMapX, 7);
        EXPECT_EQ(g_Progress.m_nMapY, 2);
        EXPECT_EQ(g_Progress.m_nRound, 0);
        EXPECT_EQ(g_Progress.m_nScore, 0) << "the progress is reset";
        EXPECT_EQ(g_Progress.m_vecSwitch.at(1), 0);
        EXPECT_EQ(g_Progress.m_nStartLives, c.nWantStart);
        EXPECT_EQ(g_Progress.m_nLives, c.nWantLives);
    }
}

// The free-play lives (entry 2) unless the project makes them unlimited or the file is
// played at once from the start-up.
TEST_F(GameStartTest, AnOpenedFileIsStageOnePartOneWithTheFreePlayLives) {
    WriteStage("data/stg4/s.stg4_001");
    const struct {
        int32_t bDirect, nInfinite;
        int32_t nWantStart, nWantLives;
    } kCases[] = {{0, 0, 6, 5}, {0, 1, 999999, 999999}, {1, 0, 999999, 999999}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.bDirect << " " << c.nInfinite);
        g_bDirectPlay = c.bDirect;
        g_SystemData.m_vecInfiniteLives[2] = c.nInfinite;
        g_Progress.m_nScore = 99;
        ASSERT_EQ(OpenPlayFile("data\\stg4\\s.stg4_001", 0), 1);
        EXPECT_EQ(g_Progress.m_nScore, 0);
        EXPECT_EQ(g_Progress.m_nStageNo, 1);
        EXPECT_EQ(g_Progress.m_nStagePart, 1);
        EXPECT_EQ(g_Progress.m_nStartLives, c.nWantStart);
        EXPECT_EQ(g_Progress.m_nLives, c.nWantLives);
        EXPECT_EQ(g_Progress.m_strStagePath, "data\\stg4\\s.");
        EXPECT_EQ(g_StageStart.m_nWidth, 40);
    }
}

TEST_F(GameStartTest, ANumberedOpenTakesTheNewestFileAndAnAbsolutePathBecomesRelative) {
    for (const char* name : {"data/stg4/w.stg4_002", "data/stg4/w.stg4_010", "data/stg4/w.stg4_003"})
        WriteStage(name);
    std::string absolute = (m_Dir.Path() / "data" / "stg4" / "w.stg4_002").string();
    for (char& ch : absolute)
        if (ch == '/') ch = '\\';
    ASSERT_EQ(OpenPlayFile(absolute.c_str(), 1), 1);
    // Relative as the path helper writes it, from the current folder.
    EXPECT_EQ(g_Stage.m_strPath, ".\\data\\stg4\\w.stg4_010");
    EXPECT_EQ(g_Progress.m_strStagePath, ".\\data\\stg4\\w.");
}

// Neither is cut nor silently dropped: each gives its line and 0.
TEST_F(GameStartTest, APathTooLongAndAMissingNumberedFileAreRefusedWithALine) {
    WriteStage("data/stg4/s.stg4_001");
    const std::string longName = "data\\stg4\\" + std::string(250, 'x') + "s.stg4_001";
    const struct {
        std::string path;
        int bNumbered;
    } kCases[] = {{longName, 0}, {"data\\stg4\\none.rep4", 1}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.path);
        g_Progress.m_nStageNo = 5;
        EXPECT_EQ(OpenPlayFile(c.path.c_str(), c.bNumbered), 0);
        EXPECT_NE(ReportText().find(PlayFileFailed(c.path)), std::string::npos) << ReportText();
    }
}

TEST_F(GameStartTest, TheFileAtStartIsPlayedAtOnceAsTheNewestStageOfItsName) {
    WriteStage("data/stg4/c-1.stg4_001");
    WriteStage("data/stg4/c-1.stg4_004");
    // A replay with numbered stages of its name beside it plays the newest stage.
    WriteReplay("data/stg4/c-1.rpl4_753", 5);
    std::snprintf(g_SystemIni.szFreeStage, sizeof g_SystemIni.szFreeStage, "%s", "data\\stg4\\c-1.rpl4_753");
    ASSERT_TRUE(StartFileToPlay());
    EXPECT_STREQ(g_SystemIni.szFreeStage, "data\\stg4\\c-1.stg4_004");
    EXPECT_EQ(g_Stage.m_strPath, "data\\stg4\\c-1.stg4_004");
    EXPECT_EQ(g_bDirectPlay, 1);
    EXPECT_EQ(g_Progress.m_nLives, 999999);
    EXPECT_EQ(g_Progress.m_bSeriesStart, 0) << "cleared after the stage path set it";
    EXPECT_EQ(g_SceneManager.m_nPlayMode, 2);
    EXPECT_EQ(g_SceneManager.m_bRanking, 1);
    EXPECT_EQ(g_SceneManager.m_nTitleChoice, 3);
    EXPECT_EQ(g_SceneManager.m_nScene, 4);
    EXPECT_EQ(g_SceneManager.m_nPrevScene, 0);
}

// The numbered file found at start is the one read, even for a name without the dot
// that the stage extension replaces (looked up again, its number would be taken as
// part of the name).
TEST_F(GameStartTest, TheStageFoundAtStartIsTheOneRead) {
    WriteStage("data/stg4/plain_002");
    std::snprintf(g_SystemIni.szFreeStage, sizeof g_SystemIni.szFreeStage, "%s", "data\\stg4\\plain");
    ASSERT_TRUE(StartFileToPlay()) << ReportText();
    EXPECT_STREQ(g_SystemIni.szFreeStage, "data\\stg4\\plain_002");
    EXPECT_EQ(g_Stage.m_strPath, "data\\stg4\\plain_002");
    EXPECT_EQ(g_Stage.m_bFindNumbered, 1);
    EXPECT_EQ(g_StageStart.m_nWidth, 40);
    EXPECT_EQ(g_SceneManager.m_nScene, 4);
}

TEST_F(GameStartTest, AMissingFileAtStartLeadsToTheTitle) {
    std::snprintf(g_SystemIni.szFreeStage, sizeof g_SystemIni.szFreeStage, "%s", "data\\stg4\\gone.stg4");
    EXPECT_TRUE(StartFileToPlay());
    EXPECT_STREQ(g_SystemIni.szFreeStage, "");
    EXPECT_NE(ReportText().find(PlayFileFailed("data\\stg4\\gone.stg4")), std::string::npos);
    EXPECT_EQ(g_SceneManager.m_nScene, 0);
    EXPECT_EQ(g_bDirectPlay, 0);
}

// A replay with no stage of its name beside it is played back from its own stage,
// seed and progress (any letter case of its extension).
TEST_F(GameStartTest, AReplayAloneAtStartIsPlayedBack) {
    const int32_t bRankingWas = g_SystemData.m_vecRankingGenre[3].m_bEnabled;
    g_SystemData.m_vecRankingGenre[3].m_bEnabled = 0;
    for (const char* name : {"r.rpl4_753", "R.RPL4_700"}) {
        SCOPED_TRACE(name);
        WriteReplay(std::string("data/stg4/") + name, 31);
        g_Replay.Clear();
        g_Stage.SetDefaults();
        g_Progress.Reset();
        const std::string path = std::string("data\\stg4\\") + name;
        std::snprintf(g_SystemIni.szFreeStage, sizeof g_SystemIni.szFreeStage, "%s", path.c_str());
        ASSERT_TRUE(StartFileToPlay()) << ReportText();
        EXPECT_EQ(g_Stage.m_strPath, path) << "each set-up reads the replay again from here";
        EXPECT_EQ(g_Replay.m_nSeed, 31);
        EXPECT_EQ(g_Progress.m_nScore, 109);
        EXPECT_EQ(g_StageStart.m_nWidth, 40);
        EXPECT_EQ(g_bDirectPlay, 1);
        EXPECT_EQ(g_Progress.m_bSeriesStart, 0);
        EXPECT_EQ(g_SceneManager.m_nTitleChoice, 4);
        EXPECT_EQ(g_SceneManager.m_nPlayMode, 3);
        EXPECT_EQ(g_SceneManager.m_bRanking, 0) << "the replay mode's ranking switch";
        EXPECT_EQ(g_SceneManager.m_nScene, 4);
        EXPECT_EQ(g_SceneManager.m_nPrevScene, 0);
    }
    g_SystemData.m_vecRankingGenre[3].m_bEnabled = bRankingWas;
}

// A damaged replay ends the start with its line; a file of another kind with no stage
// of its name is opened as a numbered stage, which fails with the loader's line.
TEST_F(GameStartTest, AnUnreadableFileAtStartEndsTheStartWithALine) {
    ASSERT_TRUE(stagefix::SimpleStageFile(8).WriteTo("data/stg4/bad.rpl4_753"));
    ASSERT_TRUE(stagefix::SimpleStageFile(8).WriteTo("data/stg4/other.rep4"));
    const struct {
        const char* path;
        std::string line;
    } kCases[] = {{"data\\stg4\\bad.rpl4_753", "data\\stg4\\bad.rpl4_753 : "},
                  {"data\\stg4\\other.rep4", PlayFileFailed("data\\stg4\\other.rep4")}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.path);
        std::snprintf(g_SystemIni.szFreeStage, sizeof g_SystemIni.szFreeStage, "%s", c.path);
        EXPECT_FALSE(StartFileToPlay());
        EXPECT_NE(ReportText().find(c.line), std::string::npos) << ReportText();
        EXPECT_EQ(g_SceneManager.m_nScene, 0);
    }
}

TEST_F(GameStartTest, NoFileAtStartChangesNothing) {
    g_SceneManager.m_nScene = 0;
    EXPECT_TRUE(StartFileToPlay());
    EXPECT_EQ(g_bDirectPlay, 0);
    EXPECT_EQ(g_SceneManager.m_nScene, 0);
    EXPECT_EQ(ReportText(), "");
}

}  // namespace
