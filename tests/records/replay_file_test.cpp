// tests/records/replay_file_test.cpp
// Replay files, their proposed names, the save keys and the two window-thread
// services. The test thread is the window thread, so the requests the code under test
// sends run at once through the main window's handler.
#include "records/replay_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "content/database.h"
#include "content/palette.h"
#include "content/record_file.h"
#include "content/stage_data.h"
#include "platform/keyboard.h"
#include "platform/message_box.h"
#include "platform/message_queue.h"
#include "platform/window.h"
#include "records/progress_state.h"
#include "records/system_data.h"
#include "shell/main_window.h"
#include "shell/report_log.h"
#include "shell/scene_manager.h"
#include "tests/content/record_image_helpers.h"
#include "tests/content/stage_fixtures.h"
#include "tests/records/progress_fixtures.h"
#include "tests/records/replay_fixtures.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/temp_dir.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace replay_file_test {

namespace fs = std::filesystem;

namespace {

constexpr int kScancodeF1 = 58;
constexpr int kScancodeF2 = 59;
// Game code is given the backslash form; the tests read the same file with forward slashes through
// the standard library.
constexpr const char* kPath = "user_data\\rpl4\\t.rpl4_753";

// The hooks are plain functions without captures, so what they see and what they answer has to
// pass through variables at file level. SetUp resets them because they outlive a single test.
std::vector<std::string> g_Boxes;
std::vector<int> g_Sounds;
std::vector<int> g_SaveRequests;
std::string g_ProposedName;
std::string g_DialogFolder;
std::string g_ChosenPath;  // what the dialogs answer; "" cancels

int SaveDialog(char* pPath, const char* folder, const char*, const char*, const char*, const char*) {
    // The buffer works both ways: it comes in with the proposed name and goes out with the chosen
    // path. The proposal has to be copied before the next write covers it.
    g_ProposedName = pPath;
    g_DialogFolder = folder;
    std::snprintf(pPath, MAX_PATH, "%s", g_ChosenPath.c_str());
    // An empty choice returns 0, which the caller takes as a cancelled dialog.
    return !g_ChosenPath.empty();
}
int OpenDialog(char* pPath, const char*, const char*, const char*, const char*) {
    std::snprintf(pPath, MAX_PATH, "%s", g_ChosenPath.c_str());
    return !g_ChosenPath.empty();
}

// A game folder with its replay folder as the current folder, a report log, boxes
// recorded, the main window with its replay services, and the replay globals reset.
class ReplayFileTest : public ::testing::Test {
protected:
    TempDir m_Dir{true};
    // The temporary folder is a member and so is already the current folder here, which lets the
    // report log and the replay folder use relative paths. The globals are reset because the tests
    // share them within one process.
    void SetUp() override {
        ASSERT_NE(CreateMainWindowForTest("ReplayTest"), nullptr);
        MainWindowHooks().pfnPlaySe = [](int n) { g_Sounds.push_back(n); };
        MainWindowHooks().pfnSaveReplay = SaveReplayService;
        MainWindowHooks().pfnOpenReplay = OpenReplayService;
        ReplayDialogHooks() = {SaveDialog, OpenDialog};
        ASSERT_EQ(ReportLogInit("Report_Game.txt"), 1);
        fs::create_directories("user_data/rpl4");
        SetHeadlessBoxSink([](const char* text, const char*) { g_Boxes.push_back(text); });
        g_Boxes.clear();
        g_Sounds.clear();
        g_SaveRequests.clear();
        g_ProposedName.clear();
        // By default both dialogs answer with the same file, so a test can save and then open it
        // without setting a path. A test that wants a cancel clears this.
        g_ChosenPath = kPath;
        g_Database.SetDefaults();
        g_CommonPalette = cPalette();
        g_Stage.SetDefaults();
        g_StageStart.SetDefaults();
        g_Replay.Clear();
        g_ReplayPrev.Clear();
        // The wait between two refusals is global. If it were left over from an earlier test, it
        // would delay the first refusal sound that the key test counts.
        g_nReplayKeyWait = 0;
        // The save keys act only while recording is on and the title choice is not playback, so
        // both are put in the state for ordinary play.
        g_SystemData.m_bReplay = 1;
        g_SceneManager.m_nTitleChoice = 0;
    }
    void TearDown() override {
        // Some tests end with F1 still held down, which would count as a pressed save key in the
        // next test.
        KeyboardReleaseAll();
        SetHeadlessBoxSink(nullptr);
        ReplayDialogHooks() = {};
        DestroyMainWindowForTest();
        g_SystemData = m_SavedSettings;
        g_Progress = m_SavedProgress;
        g_ReplayProgress = m_SavedProgress;
        g_ReplayProgressPrev = m_SavedProgress;
        g_Stage.SetDefaults();
        g_StageStart.SetDefaults();
        g_Replay.Clear();
        g_ReplayPrev.Clear();
        g_SceneManager.m_nTitleChoice = 0;
    }

    // The close requests posted to the main window since the last call.
    static int CloseRequests() {
        int n = 0;
        MSG msg;
        // The loop empties the queue of this thread and drops every other message too, so each
        // call counts only what was posted since the one before. Only a WM_CLOSE meant for the
        // main window adds 1.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            n += msg.message == WM_CLOSE && msg.hwnd == g_hWnd;
        return n;
    }
    static std::vector<uint8_t> FileBytes(const std::string& nativePath) {
        std::ifstream in(nativePath, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static std::string ReportLogText() {
        std::ifstream in("Report_Game.txt");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // A stage read from the fixture stage file (a 20-block map with a hero).
    static void LoadFixtureStage(cStageData& stage) {
        // A failed ASSERT leaves only this helper, not the test that called it, so the test goes
        // on with the stage as it was. The first failure printed is then the one to look at.
        ASSERT_TRUE(stagefix::SimpleStageFile(20).WriteTo("s.stg4"));
        ASSERT_TRUE(stage.Load("s.stg4")) << RecordReadError();
    }

    // These copies are taken when the fixture is constructed, before SetUp changes the settings,
    // and TearDown puts them back.
    cSystemData m_SavedSettings = g_SystemData;
    cProgressState m_SavedProgress = g_Progress;
};

// Thirty frames with few changes, so the stored runs are easy to work out. The first word is 0 for
// 10 frames and then 4 for 20. The second is 0 for 20 frames, the button for the single frame 20,
// and 0 for the last 9. That gives runs of {10, 20} and {20, 1, 9}.
cReplay RecordedReplay(int32_t seed, uint16_t button) {
    cReplay r;
    r.m_nSeed = seed;
    for (int i = 0; i < 30; ++i) {
        const uint16_t words[2] = {static_cast<uint16_t>(i < 10 ? 0 : 4),
                                   static_cast<uint16_t>(i == 20 ? button : 0)};
        r.RecordFrame(words);
    }
    return r;
}

}  // namespace

TEST_F(ReplayFileTest, TheFileIsVersionStageImageReplayImageAndProgressImage) {
    cStageData stage;
    LoadFixtureStage(stage);
    cStageData start;
    // The start stage takes the settings only; the placed characters stay with the stage itself.
    start.CopySettingsFrom(stage);
    cReplay replay = RecordedReplay(777, 0x10);
    cProgressState progress;
    progress.m_nScore = 4321;
    ASSERT_EQ(replay.SaveReplayFile(kPath, stage, start, progress), 1);

    // The stage image is the stage's own (its layout is the stage file's, tested with
    // the stage); the replay image around it comes from the byte writer.
    FILE* f = RecordFileOpenWrite("stage.bin");
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(stage.WriteForReplay(f, start));
    // The file must be closed before it is read back, or bytes still held in the stream's buffer
    // could be absent from the image.
    ASSERT_TRUE(RecordFileClose(f));
    const std::vector<uint8_t> stageImage = FileBytes("stage.bin");
    ByteWriter expected;
    expected.U32(753);
    // The separately written stage file opens with its own 4-byte version word. It is skipped
    // because the replay file has a single version word at its front, written just above.
    expected.Bytes(std::string(stageImage.begin() + 4, stageImage.end()));
    // The lists are the values of both words, then their run lengths, as RecordedReplay makes
    // them: 0 and 4 for 10 and 20 frames, and 0, 0x10 and 0 for 20, 1 and 9.
    expected.Append(ReplayImage({777, {0, 4}, {0, 0x10, 0}, {10, 20}, {20, 1, 9}}));
    const std::vector<uint8_t> progressImage = WrittenImage(progress);
    expected.Bytes(std::string(progressImage.begin(), progressImage.end()));
    EXPECT_EQ(FileBytes("user_data/rpl4/t.rpl4_753"), expected.Data());
}

TEST_F(ReplayFileTest, ALoadedReplayPlaysTheRecordedWordsWithItsSeed) {
    cStageData stage;
    LoadFixtureStage(stage);
    // One copy is saved and this one is kept as the reference, so the loaded replay is compared
    // with something that has not been through the file.
    const cReplay recorded = RecordedReplay(-99, 0x200);
    cReplay saved = recorded;
    cProgressState progress;
    progress.m_nScore = 55;
    ASSERT_EQ(saved.SaveReplayFile(kPath, stage, stage, progress), 1);

    cStageData loadedStage, settings;
    cProgressState loadedProgress;
    cReplay loaded;
    ASSERT_EQ(loaded.LoadReplayFile(kPath, loadedStage, settings, loadedProgress), 1);
    EXPECT_EQ(loaded.m_nSeed, -99);
    EXPECT_EQ(loadedProgress.m_nScore, 55);
    // The stage comes back with its hero, while the settings copy gets the width but no placed
    // characters.
    EXPECT_EQ(loadedStage.m_vPlacedChara.size(), 1u);
    EXPECT_EQ(settings.m_nWidth, 20);
    EXPECT_TRUE(settings.m_vPlacedChara.empty());
    cReplay expected = recorded;
    // There are 30 recorded frames, so the 31st call asks past the end. There too the loaded
    // replay must return the same value and leave the same words as the original.
    for (int frame = 0; frame < 31; ++frame) {
        SCOPED_TRACE(frame);
        // Both pairs start alike at 1, so a call that writes nothing still compares equal, while
        // one that writes on one side only shows up unless it writes a 1.
        uint16_t want[2] = {1, 1}, got[2] = {1, 1};
        ASSERT_EQ(loaded.PlayFrame(got), expected.PlayFrame(want));
        EXPECT_EQ(got[0], want[0]);
        EXPECT_EQ(got[1], want[1]);
    }
}

TEST_F(ReplayFileTest, AFileOfVersion172KeepsTheProgressAsItWas) {
    stagefix::Tail tail;
    tail.charas.push_back(stagefix::HeroImage(172));
    // The tail is built without its trailer, and the replay image is put straight after the stage
    // file.
    tail.bTrailer = false;
    const ByteWriter stageFile = stagefix::StageFile(172,
                                                     stagefix::SettingsImage(172,
                                                                             [](size_t i) -> int32_t {
                                                                                 // Rows are looked up by name and not by position, so
                                                                                 // the values stay right if the order of the settings
                                                                                 // changes. Each row not named here is 0.
                                                                                 const std::string name =
                                                                                     stagefix::Rows()[i].name;
                                                                                 if (name == "m_nWidth")
                                                                                     return 30;
                                                                                 if (name == "m_nHeight")
                                                                                     return 15;
                                                                                 if (name == "m_nSpeedLevel")
                                                                                     return 10;
                                                                                 if (name == "m_nFrameRate")
                                                                                     return 60;
                                                                                 return 0;
                                                                             }),
                                                     tail);
    ByteWriter file;
    // No progress image follows the replay. For version 172 that is a complete file: the load
    // returns 1 and the caller's score of 31 stays. A version 753 file that ends inside its
    // progress image is refused.
    file.Append(stageFile).Append(ReplayImage({5, {0}, {0}, {9}, {9}}));
    ASSERT_TRUE(file.WriteTo("user_data/rpl4/old.rpl4_172"));

    cStageData stage, settings;
    cProgressState progress;
    progress.m_nScore = 31;
    cReplay r;
    ASSERT_EQ(r.LoadReplayFile("user_data\\rpl4\\old.rpl4_172", stage, settings, progress), 1)
        << RecordReadError();
    EXPECT_EQ(r.m_nSeed, 5);
    EXPECT_EQ(r.m_vecDirRun, std::vector<int32_t>{9});
    EXPECT_EQ(settings.m_nWidth, 30);
    EXPECT_EQ(progress.m_nScore, 31);
}

TEST_F(ReplayFileTest, ADamagedFileChangesNothingAndIsNamedInTheLog) {
    cStageData stage;
    LoadFixtureStage(stage);
    cProgressState progress;
    ASSERT_EQ(RecordedReplay(1, 1).SaveReplayFile(kPath, stage, stage, progress), 1);
    const std::vector<uint8_t> good = FileBytes("user_data/rpl4/t.rpl4_753");
    // Cut inside the progress image: the stage and the replay before it read whole.
    ByteWriter cut;
    // Progress is the last part of the file, so the load fails only after the stage and the replay
    // have been read. The targets can stay unchanged only if nothing is handed over before the
    // last part is in.
    cut.Bytes(std::string(good.begin(), good.end() - 6));
    ASSERT_TRUE(cut.WriteTo("user_data/rpl4/cut.rpl4_753"));

    cStageData target, settings;
    // Each target gets a value of its own, 77, 78, 12 and the seed 3, so a partial load shows
    // which object it touched.
    target.m_nWidth = 77;
    settings.m_nWidth = 78;
    cProgressState targetProgress;
    targetProgress.m_nScore = 12;
    cReplay r = RecordedReplay(3, 3);
    EXPECT_EQ(r.LoadReplayFile("user_data\\rpl4\\cut.rpl4_753", target, settings, targetProgress), 0);
    EXPECT_EQ(r.LoadReplayFile("user_data\\rpl4\\none.rpl4_753", target, settings, targetProgress), 0);
    EXPECT_EQ(target.m_nWidth, 77);
    EXPECT_EQ(settings.m_nWidth, 78);
    EXPECT_EQ(targetProgress.m_nScore, 12);
    EXPECT_EQ(r.m_nSeed, 3);
    EXPECT_NE(ReportLogText().find("cut.rpl4_753"), std::string::npos) << ReportLogText();
}

// A replay's stage is refused as a stage file is when its map would be too large.
TEST_F(ReplayFileTest, AReplayOfAStageTooLargeForItsMapIsRefusedByName) {
    const ByteWriter settings = stagefix::SettingsImage(753, [](size_t i) -> int32_t {
        const std::string name = stagefix::Rows()[i].name;
        // At 1000000 x 15 the map would need 15 million blocks. The log line must give both
        // numbers after the file name, so the reason for the refusal can be read there.
        if (name == "m_nWidth") return 1000000;
        if (name == "m_nHeight") return 15;
        return name == "m_nSpeedLevel" ? 10 : 0;
    });
    stagefix::Tail tail;
    tail.charas.push_back(stagefix::HeroImage());
    // A replay image and a progress image follow the stage, so the file is not refused for being
    // cut short.
    ASSERT_TRUE(stagefix::StageFile(753, settings, tail)
                    .Append(ReplayImage({}))
                    .Append(progfix::ProgressImage(753))
                    .WriteTo("user_data/rpl4/big.rpl4_753"));
    cStageData stage, start;
    cProgressState progress;
    cReplay r;
    EXPECT_EQ(r.LoadReplayFile("user_data\\rpl4\\big.rpl4_753", stage, start, progress), 0);
    EXPECT_NE(stage.m_nWidth, 1000000);
    EXPECT_NE(ReportLogText().find("big.rpl4_753 : a stage of 1000000 x 15"), std::string::npos)
        << ReportLogText();
}

TEST_F(ReplayFileTest, TheProposedNameTakesTheFirstFreeSuffixWithoutTheDigit9) {
    struct Case {
        int existing;  // the first files in proposal order that exist
        const char* proposed;
    };
    // Both digits run from 0 to 8, so the suffix counts in nines: after 08 comes 10. With 81 files
    // 00 to 88 are all taken, and the last name is proposed although it exists.
    const Case cases[] = {{0, "w_00.rpl4_753"},
                          {8, "w_08.rpl4_753"},
                          {9, "w_10.rpl4_753"},
                          {10, "w_11.rpl4_753"},
                          {81, "w_88.rpl4_753"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.existing);
        // The folder starts empty for each case, because only the files present decide the
        // proposal.
        fs::remove_all("user_data/rpl4");
        fs::create_directories("user_data/rpl4");
        for (int k = 0; k < c.existing; ++k) {
            // File k gets the digits k / 9 and k % 9: k = 8 gives 08, k = 9 gives 10 and k = 80
            // gives 88. The content does not matter, only that the file exists.
            const std::string name =
                "user_data/rpl4/w_" + std::to_string(k / 9) + std::to_string(k % 9) + ".rpl4_753";
            std::ofstream(name) << "x";
        }
        char out[MAX_PATH];
        EXPECT_EQ(ChooseReplayFileName(out, "stg4\\w."), 1);
        EXPECT_EQ(g_ProposedName, c.proposed);
        EXPECT_EQ(g_DialogFolder, "user_data\\rpl4\\");
        // The caller gets the path the dialog answered, not the proposed name.
        EXPECT_STREQ(out, kPath);
    }
    char out[MAX_PATH];
    g_ChosenPath.clear();
    // With no stage name nothing is proposed, but the dialog is still asked, and its empty answer
    // makes the result 0.
    EXPECT_EQ(ChooseReplayFileName(out, ""), 0);
    EXPECT_EQ(g_ProposedName, "");
    // Without a dialog function no name can be chosen, and the call returns 0 as it does for a
    // cancel.
    ReplayDialogHooks() = {};
    EXPECT_EQ(ChooseReplayFileName(out, "stg4\\w."), 0);
}

TEST_F(ReplayFileTest, TheSaveServiceWritesTheChosenAttemptWithItsProgress) {
    LoadFixtureStage(g_Stage);
    g_StageStart.CopySettingsFrom(g_Stage);
    g_Progress.SetStagePath("stg4\\w-1.stg4_753");
    // The two attempts differ in seed and score, so a replay saved with the other attempt's
    // progress would be noticed.
    g_Replay = RecordedReplay(10, 1);
    g_ReplayPrev = RecordedReplay(20, 2);
    g_ReplayProgress.m_nScore = 100;
    g_ReplayProgressPrev.m_nScore = 200;
    struct Case {
        int which;
        int32_t seed;
        int32_t score;
    };
    for (const Case& c : {Case{0, 10, 100}, Case{1, 20, 200}}) {
        SCOPED_TRACE(c.which);
        // The reply flag is cleared so that a reply left from an earlier request cannot pass for
        // the answer to this one.
        g_bReplyDone = 0;
        EXPECT_EQ(SendRequestAndWait(UM_SAVEREPLAY, static_cast<WPARAM>(c.which)), 1);
        // Neither the -1 nor the extension of the stage path reaches the proposal. It stays w_00
        // in the second round too, because the dialog answers with another name and w_00 is never
        // written.
        EXPECT_EQ(g_ProposedName, "w_00.rpl4_753");
        cStageData stage, settings;
        cProgressState progress;
        cReplay r;
        ASSERT_EQ(r.LoadReplayFile(kPath, stage, settings, progress), 1);
        EXPECT_EQ(r.m_nSeed, c.seed);
        EXPECT_EQ(progress.m_nScore, c.score);
    }
    // A cancelled dialog returns 0 and is no error: no box appears and the game is not asked to
    // close.
    g_ChosenPath.clear();
    EXPECT_EQ(SendRequestAndWait(UM_SAVEREPLAY, 0), 0);
    EXPECT_TRUE(g_Boxes.empty());
    EXPECT_EQ(CloseRequests(), 0);
}

TEST_F(ReplayFileTest, AFailedSaveShowsABoxNamingTheFileAndPlayGoesOn) {
    g_Replay = RecordedReplay(1, 1);
    // Without its folder the file cannot be created, so the save fails after the dialog has
    // already given a path.
    fs::remove_all("user_data/rpl4");
    // The reply is 1 although nothing was written. It tells that a file was chosen, so a caller
    // must not read it as proof of a saved replay; the box and the log carry the failure.
    EXPECT_EQ(SendRequestAndWait(UM_SAVEREPLAY, 0), 1);
    ASSERT_EQ(g_Boxes.size(), 1u);
    EXPECT_NE(g_Boxes[0].find("t.rpl4_753"), std::string::npos) << g_Boxes[0];
    EXPECT_NE(ReportLogText().find("t.rpl4_753"), std::string::npos);
    EXPECT_EQ(CloseRequests(), 0);
}

TEST_F(ReplayFileTest, TheOpenServiceLoadsIntoTheGameAndKeepsThePath) {
    cStageData stage;
    LoadFixtureStage(stage);
    cProgressState progress;
    progress.m_nScore = 808;
    ASSERT_EQ(RecordedReplay(64, 8).SaveReplayFile(kPath, stage, stage, progress), 1);

    // The dialog answers with the file just saved. One request fills the replay, the progress, the
    // stage and the start settings together, and the stage's path becomes that of the replay file.
    EXPECT_EQ(RequestLoadReplay(), 1);
    EXPECT_EQ(g_Replay.m_nSeed, 64);
    EXPECT_EQ(g_Progress.m_nScore, 808);
    EXPECT_EQ(g_Stage.m_vPlacedChara.size(), 1u);
    EXPECT_EQ(g_StageStart.m_nWidth, 20);
    EXPECT_TRUE(g_StageStart.m_vPlacedChara.empty());
    EXPECT_EQ(g_Stage.m_strPath, kPath);
    // This also empties the queue, so the count at the end belongs to the failed load alone.
    EXPECT_EQ(CloseRequests(), 0);

    g_ChosenPath.clear();
    EXPECT_EQ(RequestLoadReplay(), 0);
    g_ChosenPath = "user_data\\rpl4\\missing.rpl4_753";
    // As with saving, 1 means that a file was chosen. A replay that cannot be loaded posts one
    // close request for the main window, whereas a failed save lets play go on.
    EXPECT_EQ(RequestLoadReplay(), 1);
    EXPECT_EQ(CloseRequests(), 1);
}

TEST_F(ReplayFileTest, TheSaveKeysRefuseAnEmptyReplayOncePer60Frames) {
    // The key goes down once and stays down, while the replay is still empty from SetUp.
    KeyboardKeyEvent(kScancodeF1, true, true);
    for (int frame = 0; frame < 121; ++frame) EXPECT_EQ(CheckReplaySaveKeys(), 0);
    // Sound 3 marks a refusal. It plays on frames 0, 60 and 120, so 121 frames give three; in the
    // frames between, the held key is silent. No call returns 1 and no file is written.
    EXPECT_EQ(g_Sounds, (std::vector<int>{3, 3, 3}));
    EXPECT_TRUE(fs::is_empty("user_data/rpl4"));
}

TEST_F(ReplayFileTest, TheSaveKeysRequestASaveOfTheirAttempt) {
    // The keys work in play: a stage was loaded, and its replay can be read back.
    LoadFixtureStage(g_Stage);
    g_StageStart.CopySettingsFrom(g_Stage);
    g_Progress.SetStagePath("stg4\\w-1.stg4_753");
    g_Replay = RecordedReplay(1, 1);
    g_ReplayPrev = RecordedReplay(2, 2);
    struct Case {
        int scancode;
        int32_t seed;
    };
    // F1 saves the current attempt and F2 the one before. Both go to the same path, so the seed
    // read back tells which was written last.
    for (const Case& c : {Case{kScancodeF1, 1}, Case{kScancodeF2, 2}}) {
        SCOPED_TRACE(c.scancode);
        g_Sounds.clear();
        KeyboardKeyEvent(c.scancode, true, true);
        EXPECT_EQ(CheckReplaySaveKeys(), 1);
        // The key is released before the next case, or F1 would still be down when F2 is tried.
        KeyboardKeyEvent(c.scancode, false, true);
        EXPECT_EQ(g_Sounds, std::vector<int>{1});
        cStageData stage, settings;
        cProgressState progress;
        cReplay r;
        ASSERT_EQ(r.LoadReplayFile(kPath, stage, settings, progress), 1);
        EXPECT_EQ(r.m_nSeed, c.seed);
    }
    // No key, playback or recording off: nothing.
    g_Sounds.clear();
    EXPECT_EQ(CheckReplaySaveKeys(), 0);
    KeyboardKeyEvent(kScancodeF1, true, true);
    // From here F1 is held and there is a replay to save, so only the title choice of playback
    // keeps the keys from acting.
    g_SceneManager.m_nTitleChoice = 4;
    EXPECT_EQ(CheckReplaySaveKeys(), 0);
    // The title choice goes back to play first, so that the recording setting is the only thing
    // left to stop the save. Neither case may play a sound, not even the one for a refusal.
    g_SceneManager.m_nTitleChoice = 0;
    g_SystemData.m_bReplay = 0;
    EXPECT_EQ(CheckReplaySaveKeys(), 0);
    EXPECT_TRUE(g_Sounds.empty());
}

}  // namespace replay_file_test
