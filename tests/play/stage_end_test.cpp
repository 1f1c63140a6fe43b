// tests/play/stage_end_test.cpp
// The stage end: totals and extra lives, the next stage file of a course, the scene a
// challenge clear leads to, and the ranking entry of two clears written to the stage's
// ranking file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "records/progress_state.h"
#include "records/project_paths.h"
#include "records/ranking.h"
#include "records/system_data.h"
#include "records/user_options.h"
#include "shell/input_state.h"
#include "shell/scene_manager.h"
#include "shell/win_main.h"
#include "tests/play/play_scene_fixture.h"
#include "tests/records/ranking_fixtures.h"
#include "tests/support/save_failure_watch.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The display threads, the dialog and the stage load recorded instead of run.
class cEndScene : public cTestPlayScene {
public:
    // Stores each wait as one number, so kind 4 for 30 frames reads 4030, and describes the
    // message windows while the wait is on, because they are gone from m_lMessage afterwards. No
    // time passes here.
    void RunEffectWaitLoop(bool) override {
        m_vWaits.push_back(m_Wait.nKind * 1000 + m_Wait.nCount);
        for (const cMessageWindow& w : m_lMessage)
            m_vWindows.push_back(
                std::to_string(w.m_nKind) + " anchor " + std::to_string(w.m_nAnchor) + " on " +
                std::to_string(w.m_nAnchorId) + " fixed " + std::to_string(w.m_bScreenFixed) + " mode " +
                std::to_string(w.m_nDurationMode) + " frames " + std::to_string(w.m_nFramesLeft) +
                " frozen " + std::to_string(w.m_bCountFrozen));
        // Raises the quit from inside the wait, so the caller finds it set when the display
        // returns.
        if (m_bQuitInWait) m_bQuit = 1;
    }
    void RunRankingDisplay() override { ++m_nBoards; }
    // Puts m_strTyped where a name typed into the dialog would go, so a test can tell the dialog's
    // name from the one in the options.
    void RunNameEntry() override { m_strPlayerName = m_strTyped; }
    // Notes the requested file and reports 1 without reading anything, so a test can also prove
    // that no stage was asked for.
    int LoadNextStage(const std::string& name) override {
        m_vLoaded.push_back(name);
        return 1;
    }
    // The qualified name runs cPlayScene's own body and skips the virtual call, whatever a class
    // in between overrides.
    void SceneLoadRanking() { cPlayScene::LoadRanking(); }
    void Clear() { OnStageClear(); }
    int Defeat(cStageChara& c) { return OnDefeat(c); }
    // Shares m_vCalls with the other requests, number included, so Count finds it as
    // "RequestUserSound 5".
    void RequestUserSound(int n) override { m_vCalls.push_back("RequestUserSound " + std::to_string(n)); }
    // Compares whole strings: "RequestSound 1" does not count "RequestSound 14", "RequestSound 15"
    // or "RequestSound 16".
    int Count(const std::string& call) const {
        return static_cast<int>(std::count(m_vCalls.begin(), m_vCalls.end(), call));
    }

    std::vector<int> m_vWaits;            // kind * 1000 + frames of each wait
    std::vector<std::string> m_vWindows;  // the message windows seen in each wait
    int m_bQuitInWait = 0;
    int m_nBoards = 0;
    std::string m_strTyped;
    std::vector<std::string> m_vLoaded;
};

// The progress record, settings, options and scene-manager words a test changes.
struct cEndWorld {
    // The three records are copied in the initializer list, before a test can change them. Tests
    // declare this object ahead of the scene, so it is destroyed after the scene and the globals
    // are put back last.
    cEndWorld() : m_Progress(g_Progress), m_System(g_SystemData), m_Option(g_Option) {
        m_nMode = CurrentPlayMode();
        m_nTitleChoice = g_SceneManager.m_nTitleChoice;
        m_bRanking = g_SceneManager.m_bRanking;
        m_nNextScene = g_SceneManager.m_nNextScene;
        m_bActive = g_bAppActive;
        g_bAppActive = 1;
        // One fresh input slot: tests press a key by writing to g_InputStates[0], which needs the
        // vector not to be empty.
        g_InputStates.assign(1, cInputState{});
    }
    ~cEndWorld() {
        g_Progress = m_Progress;
        g_SystemData = m_System;
        g_Option = m_Option;
        // CurrentPlayMode() returns a reference, so the saved mode can be assigned back through
        // the call.
        CurrentPlayMode() = m_nMode;
        g_SceneManager.m_nTitleChoice = m_nTitleChoice;
        g_SceneManager.m_bRanking = m_bRanking;
        g_SceneManager.m_nNextScene = m_nNextScene;
        g_bAppActive = m_bActive;
        // The direct-play flag, the input states and the ranking have no saved copy. They go to a
        // fixed state, whatever they held before the test.
        g_bDirectPlay = 0;
        g_InputStates.clear();
        g_Ranking.Reset();
    }
    cProgressState m_Progress;
    cSystemData m_System;
    cOptionData m_Option;
    int32_t m_nMode, m_nTitleChoice, m_bRanking, m_nNextScene, m_bActive;
};

// Binary mode keeps line-end translation from changing the bytes. A file that cannot be opened
// gives an empty vector, so a comparison with expected bytes fails instead of reading garbage.
std::vector<uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A stage file played directly (ranked at every clear) whose mode and stage keep genre g alone.
void RankGenreOfDirectPlay(int g) {
    g_bDirectPlay = 1;
    CurrentPlayMode() = 2;
    g_SceneManager.m_bRanking = 1;
    // Four mode records are made anew and only index 2, the play mode set above, gets a genre. The
    // assign wipes what an earlier setting left in the others.
    g_SystemData.m_vecRankingGenre.assign(4, cRankingModeRecord{});
    g_SystemData.m_vecRankingGenre[2].m_vecGenre[g] = 1;
    // Five genres, so g must be 0 to 4. The genre is switched on both here and in the mode's
    // record, and the other four stay off in both.
    g_Stage.m_vRankingGenre.assign(5, 0);
    g_Stage.m_vRankingGenre[g] = 1;
}

void Touch(const fs::path& path) {
    // An ofstream does not create directories, so the parents come first. The content does not
    // matter, only that the file exists.
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

}  // namespace

TEST(StageEnd, ExtraLivesForEveryScoreStepCrossed) {
    struct Case {
        const char* what;
        int32_t nLives, nOldTotal, nScore, bExtraLife, nStep;
        int32_t nLivesAfter;
        int nShown;
    };
    // A life is due for each multiple of the step passed by the new total: 900 + 1600 = 2500
    // passes 1000 and 2000, so 3 lives become 5. From 98 the first step gives 99 and the second
    // adds nothing but is still shown. A count of 120 is not pulled down to 99. In the last row
    // 1000 + 999 = 1999 passes nothing, as the 1000 already reached does not count again.
    const Case kCases[] = {
        {"900 to 2500 in steps of 1000", 3, 900, 1600, 1, 1000, 5, 2},
        {"never above 99", 98, 900, 1600, 1, 1000, 99, 2},
        {"lives above 99 are kept", 120, 900, 1600, 1, 1000, 120, 2},
        {"unlimited lives", 999999, 900, 1600, 1, 1000, 999999, 0},
        {"the setting off", 3, 900, 1600, 0, 1000, 3, 0},
        {"a step of 0", 3, 900, 1600, 1, 0, 3, 0},
        {"no step crossed", 3, 1000, 999, 1, 1000, 3, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Made anew for every case, so lives, score and settings of one row cannot reach the next.
        cEndWorld world;
        cEndScene scene;
        cChara hero;
        // The id comes back in the expected window text as "on 7", which proves that the icon is
        // anchored to this hero.
        hero.m_nId = 7;
        scene.m_lpHero = &hero;
        g_Progress.m_nLives = c.nLives;
        g_Progress.m_nTotalScore = c.nOldTotal;
        g_Progress.m_nScore = c.nScore;
        g_SystemData.m_bExtraLife = c.bExtraLife;
        g_SystemData.m_nExtraLifeScore = c.nStep;
        scene.CheckExtraLife();
        // The score joins the total in every row, including those where the setting is off or the
        // step is 0.
        EXPECT_EQ(g_Progress.m_nTotalScore, c.nOldTotal + c.nScore);
        EXPECT_EQ(g_Progress.m_nLives, c.nLivesAfter);
        // The sound goes with the display and not with the gain, so the capped row still expects
        // two.
        EXPECT_EQ(scene.Count("RequestSound 15"), c.nShown);
        // Each life has its own display: kind 4 for 30 frames.
        EXPECT_EQ(scene.m_vWaits, std::vector<int>(static_cast<size_t>(c.nShown), 4030));
        // ... showing the rising extra-life icon over the hero, gone once the wait ends.
        EXPECT_EQ(scene.m_vWindows,
                  std::vector<std::string>(static_cast<size_t>(c.nShown),
                                           "3 anchor 4 on 7 fixed 1 mode 2 frames 30 frozen 1"));
        EXPECT_TRUE(scene.m_lMessage.empty());
    }
}

TEST(StageEnd, TotalsAndAQuitDuringTheExtraLifeDisplay) {
    cEndWorld world;
    cEndScene scene;
    g_Progress.m_nLives = 3;
    g_Progress.m_nScore = 2500;
    g_Progress.m_nTotalTime = 10;
    g_Progress.m_nTotalClearTime = 100;
    g_SystemData.m_bExtraLife = 1;
    g_SystemData.m_nExtraLifeScore = 1000;
    // The remaining time goes to the total time, 10 + 40 = 50, and the play time to the total
    // clear time, 100 + 1234 = 1334.
    scene.m_nTime = 40;
    scene.m_nPlayTime = 1234;
    // The first wait raises the quit, so a score of 2500 gives one life and one wait here, though
    // it spans more than one step of 1000.
    scene.m_bQuitInWait = 1;
    scene.CheckExtraLife();
    EXPECT_EQ(g_Progress.m_nTotalTime, 50);
    EXPECT_EQ(g_Progress.m_nTotalClearTime, 1334);
    EXPECT_EQ(g_Progress.m_nLives, 4);  // the quit ends the steps after the first
    EXPECT_EQ(scene.m_vWaits.size(), 1u);
    // Without a time limit the remaining time is not counted.
    scene.m_bQuitInWait = 0;
    // The first call left m_bQuit raised by the wait; it is lowered so that the second call starts
    // like a normal one.
    scene.m_bQuit = 0;
    scene.m_bNoTimeLimit = 1;
    // A score of 0 passes no step, so the second call changes nothing but the times.
    g_Progress.m_nScore = 0;
    scene.CheckExtraLife();
    EXPECT_EQ(g_Progress.m_nTotalTime, 50);
    // The play time counts even without a time limit: 1334 + 1234 = 2568, while the total time
    // above stays at 50.
    EXPECT_EQ(g_Progress.m_nTotalClearTime, 2568);
}

TEST(StageEnd, TheNextStageFileOfACourse) {
    TempDir dir(true);
    Touch(dir.Path() / "stg4" / "w-2.stg4_752");
    Touch(dir.Path() / "stg4" / "w-2.stg4_753");
    Touch(dir.Path() / "stg4" / "boss.stg4_753");
    // The files were made a moment ago, so a directory listing cached earlier must be dropped for
    // the search to see them.
    FlushDirectoryCache();
    struct Case {
        const char* what;
        const char* lpBase;
        int32_t bSeries, nKind;
        const char* lpNamed;
        const char* lpExpected;  // null: no next stage
    };
    // The base ends in a dot. For kind 2 "stg4\w." turns into "stg4\w-2." and takes the extension
    // of the file found, with _753 preferred to _752. A stage named by the command wins over the
    // number, and if its file is missing the search does not fall back to the numbered stage,
    // although w-2 exists.
    const Case kCases[] = {
        {"the numbered stage, newest file", "stg4\\w.", 1, 2, "", "stg4\\w-2.stg4_753"},
        {"a number without a file", "stg4\\w.", 1, 3, "", nullptr},
        {"a stage named by the command", "stg4\\w.", 1, 2, "stg4\\boss.", "stg4\\boss.stg4_753"},
        {"a named stage without a file", "stg4\\w.", 1, 2, "stg4\\none.", nullptr},
        {"no request", "stg4\\w.", 1, 0, "", nullptr},
        {"not a course", "stg4\\w.", 0, 2, "", nullptr},
        {"an empty base", "", 1, 2, "", nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        cEndWorld world;
        cEndScene scene;
        g_Progress.m_strStagePath = c.lpBase;
        g_Progress.m_bSeriesStart = c.bSeries;
        scene.m_nNextStageKind = c.nKind;
        scene.m_strNextStage = c.lpNamed;
        // Filled beforehand to show that a failed search empties the name and does not leave the
        // caller's old text in it.
        std::string name = "stale";
        EXPECT_EQ(scene.NextStageFileName(name, c.nKind), c.lpExpected ? 1 : 0);
        EXPECT_EQ(name, c.lpExpected ? c.lpExpected : "");
        // IsFinalStage must give the opposite answer to NextStageFileName for the same request: no
        // next file means that this stage is the last.
        EXPECT_EQ(scene.IsFinalStage(c.nKind), c.lpExpected ? 0 : 1);
    }
}

TEST(StageEnd, AChallengeClearRecordsItsResultAndOpensTheNextStage) {
    TempDir dir(true);
    // The save file goes into this folder, which is created first so that the write can succeed.
    fs::create_directories(dir.Path() / "user_data" / "challenge");
    FlushDirectoryCache();
    cEndWorld world;
    cEndScene scene;
    // Title choice 2 is what sends GoToNextStage down the challenge path, with stage select as the
    // scene that follows.
    g_SceneManager.m_nTitleChoice = 2;
    g_SystemData.m_nStageCount = 3;
    g_Progress.m_vecChallenge.assign(3, cChallengeResult{});
    g_Progress.m_vecChallenge[1].m_nBest = 300;
    g_Progress.m_nBestTotal = 300;
    g_Progress.m_nStageNo = 2;  // the second stage: entry 1
    // Stage 2 is also the highest open one, so clearing it has to open stage 3.
    g_Progress.m_nChallengeOpen = 2;
    g_Progress.m_nTotalScore = 700;
    // An arbitrary value that the clear must leave alone.
    g_Progress.m_nStagePart = 5;
    EXPECT_EQ(scene.GoToNextStage(), SCENE_STAGESELECT);
    EXPECT_EQ(g_Progress.m_vecChallenge[1].m_bCleared, 1);
    // The run's total of 700 beats the stored 300 and replaces it. No other entry holds a score,
    // so the best total becomes 700 as well.
    EXPECT_EQ(g_Progress.m_vecChallenge[1].m_nBest, 700);
    EXPECT_EQ(g_Progress.m_nBestTotal, 700);
    EXPECT_EQ(g_Progress.m_nChallengeOpen, 3);
    EXPECT_EQ(g_Progress.m_nStagePart, 5);
    // The file is read into a separate record, so the 3 checked below comes from the disk and not
    // from g_Progress.
    cProgressState saved;
    EXPECT_TRUE(saved.Load(ProjectPathTable[PATH_CHALLENGE_SAVE]));
    EXPECT_EQ(saved.m_nChallengeOpen, 3);
    // The last stage opens no stage beyond the project's count.
    g_Progress.m_nStageNo = 3;
    // With all three stages open, a clear of the third would give 4 if the project's stage count
    // did not hold it back.
    g_Progress.m_nChallengeOpen = 3;
    scene.GoToNextStage();
    EXPECT_EQ(g_Progress.m_nChallengeOpen, 3);
    // Neither clear may ask for a stage file: a challenge clear goes back to the selection.
    EXPECT_TRUE(scene.m_vLoaded.empty());
}

TEST(StageEnd, AChallengeSaveThatCannotBeWrittenIsToldAndTheClearCountsAllTheSame) {
    TempDir dir(true);
    // A directory takes the save file's own name, so opening it for writing fails whatever rights
    // the test runs with.
    fs::create_directories(dir.Path() / "user_data" / "challenge" / "Challenge.dat");
    FlushDirectoryCache();
    cEndWorld world;
    // Has to be in place before GoToNextStage, since the failure is reported during that call.
    cSaveFailureWatch watch;
    cEndScene scene;
    g_SceneManager.m_nTitleChoice = 2;
    g_SystemData.m_nStageCount = 3;
    g_Progress.m_vecChallenge.assign(3, cChallengeResult{});
    g_Progress.m_nStageNo = 1;
    g_Progress.m_nChallengeOpen = 1;
    g_Progress.m_nTotalScore = 200;
    EXPECT_EQ(scene.GoToNextStage(), SCENE_STAGESELECT);
    const std::string told = cSaveFailureWatch::Told("user_data\\challenge\\Challenge.dat");
    // Exactly one box, with the same text as the single log line below.
    EXPECT_EQ(cSaveFailureWatch::Boxes(), std::vector<std::string>{told});
    EXPECT_EQ(cSaveFailureWatch::LogLines(told), 1);
    // The result is kept in memory although the write failed: stage 1 is entry 0, its best is 200,
    // and the open count goes from 1 to 2.
    EXPECT_EQ(g_Progress.m_vecChallenge[0].m_bCleared, 1);
    EXPECT_EQ(g_Progress.m_vecChallenge[0].m_nBest, 200);
    EXPECT_EQ(g_Progress.m_nChallengeOpen, 2);
    // The failed save must not have removed or replaced what stood at its path.
    EXPECT_TRUE(fs::is_directory(dir.Path() / "user_data" / "challenge" / "Challenge.dat"));
}

TEST(StageEnd, TwoClearsEnterTheirRanksUnderTheOptionsName) {
    TempDir dir(true);
    fs::create_directories(dir.Path() / "user_data" / "free");
    FlushDirectoryCache();
    cEndWorld world;
    cPlayableStage stage;
    g_bDirectPlay = 1;  // a stage file played directly: ranked at every clear
    CurrentPlayMode() = 2;
    g_SceneManager.m_nTitleChoice = 3;
    g_SceneManager.m_bRanking = 1;
    // Only the record of play mode 2 is enabled, and only for genre 0, which the stage's own list
    // allows too. This is why the other four ranks stay at -1 below.
    g_SystemData.m_vecRankingGenre.assign(4, cRankingModeRecord{});
    g_SystemData.m_vecRankingGenre[2].m_bEnabled = 1;
    g_SystemData.m_vecRankingGenre[2].m_vecGenre[0] = 1;
    g_Stage.m_vRankingGenre = {1, 0, 0, 0, 0};
    g_Stage.m_bClearBanner = 0;
    g_Option.m_strName = "aaa";
    g_Progress.m_strStagePath = "stg4\\Stage1.";
    // A name left from an earlier entry. It must not reach the file, since entry modes 1 and 3
    // take the option's name.
    g_Progress.m_strRankName = "zzz";

    // The first clear, 500: entry mode 1 takes the rank (F3) without the dialog.
    {
        cEndScene scene;
        scene.SceneLoadRanking();
        g_Option.m_nRankEntryMode = 1;
        g_Progress.m_nTotalScore = 0;
        g_Progress.m_nScore = 500;
        scene.Clear();
        EXPECT_EQ(scene.m_bNewRecord, 1);
        // Ranks count from 0, so 0 is first place and -1 means no rank in that genre.
        EXPECT_EQ(scene.m_vNewRank, (std::vector<int32_t>{0, -1, -1, -1, -1}));
        scene.EnterRanking();
        scene.EnterRanking();  // made once per clear
        EXPECT_EQ(scene.m_nBoards, 1);
        EXPECT_EQ(scene.Count("RequestSound 16"), 1);
    }
    // The second clear, 800, in a new session: the rank is taken on leaving the result
    // (entry mode 3), still under the option's name.
    {
        cEndScene scene;
        // The ranking is loaded anew, as at the start of a play. The 500 of the first clear has to
        // be in it, because the expected file lists it second.
        scene.SceneLoadRanking();
        g_Option.m_nRankEntryMode = 3;
        // Back to 0 so that nothing of the first clear can enter the second result, which must be
        // 800 and not 1300.
        g_Progress.m_nTotalScore = 0;
        g_Progress.m_nScore = 800;
        scene.Clear();
        EXPECT_EQ(scene.m_vNewRank[0], 0);
        // State 4 is the clear result, and sub-state 0 starts it from its beginning.
        scene.m_nState = 4;
        scene.m_nSubState = 0;
        scene.RunFrame();  // the result shows at once without the banner
        EXPECT_EQ(scene.m_nState, 4);
        // Entry mode 3 waits until the result is left, so showing the result alone must not bring
        // up the board.
        EXPECT_EQ(scene.m_nBoards, 0);
        // The decide button leaves the result. The same frame takes the rank, shows the board and
        // moves on to state 7.
        g_InputStates[0].m_wButton = 1;
        scene.RunFrame();
        EXPECT_EQ(scene.m_nBoards, 1);
        EXPECT_EQ(scene.m_nState, 7);
        EXPECT_EQ(scene.m_vCalls.back(), "SetNextScene 4");  // the played file again
    }
    // Starts from the default tables and changes only the first two entries of genre 0. The file
    // is compared byte for byte, so a change in any other entry or genre fails too.
    std::vector<cRankingFixtureTable> tables = DefaultRankingTables();
    tables[0].entries[0] = {1, 800, "aaa"};
    tables[0].entries[1] = {1, 500, "aaa"};
    EXPECT_EQ(ReadAll(dir.Path() / "user_data" / "free" / "Stage1.rkg"),
              RankingFileBytes(753, tables).Data());
}

TEST(StageEnd, TheNameEntryDialogNamesTheRankInEntryModesZeroAndTwo) {
    struct Case {
        int32_t nMode;
        const char* lpName;
    };
    // Modes 0 and 2 ask for a name and get "xyz" from the scene's RunNameEntry; modes 1 and 3 take
    // "aaa" from the options without asking.
    for (const Case& c : {Case{0, "xyz"}, Case{2, "xyz"}, Case{1, "aaa"}, Case{3, "aaa"}}) {
        SCOPED_TRACE(c.nMode);
        TempDir dir(true);
        fs::create_directories(dir.Path() / "user_data" / "free");
        FlushDirectoryCache();
        cEndWorld world;
        cPlayableStage stage;
        // Genre 1 ranks the remaining time, so the 12 set as m_nTime below is expected as the
        // entry's score.
        RankGenreOfDirectPlay(1);
        g_Option.m_strName = "aaa";
        g_Option.m_nRankEntryMode = c.nMode;
        g_Progress.m_strStagePath = "Stage1.";
        cEndScene scene;
        scene.m_strTyped = "xyz";
        scene.m_nTime = 12;
        scene.Clear();
        // Called directly for every mode, including 3, which would otherwise wait until the result
        // is left.
        scene.EnterRanking();
        EXPECT_EQ(g_Ranking.m_vTables[1].m_vEntries[0].m_strName, c.lpName);
        EXPECT_EQ(g_Ranking.m_vTables[1].m_vEntries[0].m_nScore, 12);
        // A typed name is also kept in the progress record. For modes 1 and 3 the test says
        // nothing about that field.
        if (c.nMode == 0 || c.nMode == 2) {
            EXPECT_EQ(g_Progress.m_strRankName, "xyz");
        }
    }
}

TEST(StageEnd, ARankingThatCannotBeWrittenIsToldAndTheBoardStillFollows) {
    TempDir dir(true);
    // A directory stands where the ranking file should go, so the write has to fail.
    fs::create_directories(dir.Path() / "user_data" / "free" / "Stage1.rkg");
    FlushDirectoryCache();
    cEndWorld world;
    cSaveFailureWatch watch;
    cPlayableStage stage;
    RankGenreOfDirectPlay(0);
    g_Option.m_nRankEntryMode = 1;
    g_Option.m_strName = "aaa";
    g_Progress.m_strStagePath = "stg4\\Stage1.";
    g_Progress.m_nScore = 500;
    cEndScene scene;
    scene.Clear();
    scene.EnterRanking();
    const std::string told = cSaveFailureWatch::Told("user_data\\free\\Stage1.rkg");
    EXPECT_EQ(cSaveFailureWatch::Boxes(), std::vector<std::string>{told});
    EXPECT_EQ(cSaveFailureWatch::LogLines(told), 1);
    EXPECT_EQ(g_Ranking.m_vTables[0].m_vEntries[0].m_nScore, 500) << "the board shows the run";
    // The entry counts as done despite the failed write. The board and its sound follow once, just
    // as after a successful save.
    EXPECT_EQ(scene.m_bRankingDone, 1);
    EXPECT_EQ(scene.m_nBoards, 1);
    EXPECT_EQ(scene.Count("RequestSound 16"), 1);
}

TEST(StageEnd, NoRankIsTakenInAPlayStartedByTheEditor) {
    cEndWorld world;
    cPlayableStage stage;
    // Everything a ranked clear needs is set, so the editor flag alone is what can hold the rank
    // back.
    RankGenreOfDirectPlay(0);
    g_bFromEditor = 1;
    g_Progress.m_nScore = 500;
    cEndScene scene;
    scene.Clear();
    // cEndWorld does not restore this flag, so it is lowered by hand, before the checks.
    g_bFromEditor = 0;
    // The clear still works out its result; only the new record and the five ranks stay unset.
    EXPECT_EQ(scene.m_vResult[0], 500);
    EXPECT_EQ(scene.m_bNewRecord, 0);
    EXPECT_EQ(scene.m_vNewRank, std::vector<int32_t>(5, -1));
}

TEST(StageEnd, ADefeatRunsTheDeathOnceAndAClearFromItEndsTheStage) {
    struct Case {
        const char* what;
        int32_t bDying, nEndRequest;
        int nResult, nScoreAfter, nState;
    };
    // The defeat is worth 50: 100 becomes 150 unless the character was already dying, which keeps
    // its score from being counted twice. Only a pending end request of 1 makes the defeat return
    // 1, and the scene then goes from state 2 to the result in state 4.
    const Case kCases[] = {
        {"a plain defeat", 0, 0, 0, 150, 2},
        {"already dying: no second death", 1, 0, 0, 100, 2},
        {"its death flows clear the stage", 0, 1, 1, 150, 4},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        cEndWorld world;
        cPlayableStage stage;
        cEndScene scene;
        g_Progress.m_nScore = 100;
        cCharaDef def;
        def.m_nScore = 50;
        cStageChara chara;
        chara.InitFromPlacement(1, &def, nullptr, 48, 48, 0);
        chara.m_bDying = c.bDying;
        // Set before the defeat in place of a death flow that would ask for the clear.
        scene.m_nEndRequest = c.nEndRequest;
        scene.m_nState = 2;
        EXPECT_EQ(scene.Defeat(chara), c.nResult);
        // When the defeat ends the stage, the test leaves the character's dying flag open.
        if (c.nResult != 1) {
            EXPECT_EQ(chara.m_bDying, 1);
        }
        EXPECT_EQ(g_Progress.m_nScore, c.nScoreAfter);
        EXPECT_EQ(scene.m_nState, c.nState);
        // Sound 14 belongs to the clear, so it is expected once with state 4 and not at all
        // otherwise.
        EXPECT_EQ(scene.Count("RequestSound 14"), c.nState == 4 ? 1 : 0);
    }
}

TEST(StageEnd, AnItemActsOnlyWhenActiveAndTakeable) {
    struct Case {
        const char* what;
        int32_t bActive;
        uint8_t byPickup;
        int nSounds;
    };
    // The two refusals are kept apart: the second row fails on the active flag alone, with the
    // pickup value of the taken item, and the third on the pickup value alone, with an active
    // item.
    const Case kCases[] = {{"taken", 1, 0, 1}, {"not set up", 0, 0, 0}, {"inert", 1, 2, 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        cPlayableStage stage;
        cEndScene scene;
        cHero hero;
        hero.m_nHp = 10;
        cItemObject item;
        item.m_Def.m_nSound = 5;
        item.m_Def.m_byPickup = c.byPickup;
        item.m_bActive = c.bActive;
        // Calls cPlayScene's body directly. The return value is 0 in every row, so only the item's
        // sound tells whether it acted.
        EXPECT_EQ(scene.cPlayScene::ApplyItemEffect(item, hero), 0);
        EXPECT_EQ(scene.Count("RequestUserSound 5"), c.nSounds);
    }
}

// A defeated character hands the hero what it carries; one placed without an item
// carries one that was never set up, which does nothing however its record reads.
TEST(StageEnd, ADefeatAppliesOnlyACarriedItemThatWasSetUp) {
    // Defeat reaches ApplyItemEffect through the virtual call, so this override passes it on to
    // cPlayScene's real body; the item's sound then lands in m_vCalls.
    class cItemScene : public cEndScene {
    public:
        int ApplyItemEffect(cItemObject& item, cChara& hero) override {
            return cPlayScene::ApplyItemEffect(item, hero);
        }
    };
    struct Case {
        const char* what;
        bool bCarries, bSetUp;
        int nSounds;
    };
    const Case kCases[] = {{"an item carried", true, true, 1},
                           {"no item", false, false, 0},
                           {"an item never set up", true, false, 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        cEndWorld world;
        cPlayableStage stage;
        cItemScene scene;
        cHero hero;
        hero.m_nHp = 10;
        scene.m_lpHero = &hero;
        scene.m_nState = 2;
        cItemDef itemDef;
        itemDef.m_nSound = 5;
        cItemObject item;
        if (c.bSetUp) {
            item.InitFromPlacement(9, &itemDef, 1);
        } else {
            // The same definition, sound included, but without InitFromPlacement. An effect that
            // looked at the record alone would play sound 5 here.
            item.m_Def = itemDef;
        }
        cCharaDef def;
        cStageChara chara;
        chara.InitFromPlacement(1, &def, c.bCarries ? &item : nullptr, 48, 48, 0);
        // The defeat returns 0 and state 2 remains in every row, so a carried item does not end
        // the stage.
        EXPECT_EQ(scene.Defeat(chara), 0);
        EXPECT_EQ(scene.Count("RequestUserSound 5"), c.nSounds);
        EXPECT_EQ(scene.m_nState, 2);
    }
}

TEST(StageEnd, TheClearResultIsLeftOnceItsBannerHasSlidIn) {
    struct Case {
        const char* what;
        int32_t bBanner, bAuto;
        int nLeavingFrame;
        int nDecideSounds;
    };
    // With the banner, frames 1 to 50 slide it in and a press counts from frame 51. Without it,
    // frame 1 shows the result and frame 2 can leave. Automatic advance leaves on the same frame
    // 51, but without the decide sound.
    const Case kCases[] = {
        {"the banner slides in for 50 frames", 1, 0, 51, 1},
        {"without the banner, on the second frame", 0, 0, 2, 1},
        {"automatic advance, without a key", 1, 1, 51, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        cEndWorld world;
        cPlayableStage stage;
        g_Stage.m_bClearBanner = c.bBanner;
        g_Stage.m_bAutoClear = c.bAuto;
        g_SceneManager.m_nTitleChoice = 4;  // replay playback: the play scene again
        cEndScene scene;
        scene.m_nState = 4;
        scene.m_nSubState = 0;
        int nFrame = 0;
        // The limit of 100 frames turns a result that is never left into a failed check instead of
        // an endless loop.
        while (scene.m_nState == 4 && nFrame < 100) {
            cInputState& in = g_InputStates[0];
            in.m_wButton = c.bAuto ? 0 : 1;  // decide pressed anew every frame
            in.m_bButtonLatch = 0;
            scene.RunFrame();
            ++nFrame;
        }
        EXPECT_EQ(nFrame, c.nLeavingFrame);
        EXPECT_EQ(scene.m_nState, 7);
        EXPECT_EQ(scene.Count("RequestSound 1"), c.nDecideSounds);
        EXPECT_EQ(scene.m_vCalls.back(), "SetNextScene 4");
    }
}
