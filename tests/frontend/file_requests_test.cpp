// tests/frontend/file_requests_test.cpp
// The main window's stage and replay requests end to end: the request, the in-window
// file dialog over the last frame answered by a script, and what follows the choice.
// The test thread is the window thread, so a request runs at once.
#include "frontend/file_requests.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "content/database.h"
#include "content/palette.h"
#include "content/stage_data.h"
#include "graphics/system_report.h"
#include "platform/clock.h"
#include "platform/dialog_answers.h"
#include "platform/dialog_controls.h"
#include "platform/dialog_drawing.h"
#include "platform/display.h"
#include "platform/message_box.h"
#include "platform/message_queue.h"
#include "platform/pixel_layout.h"
#include "platform/window.h"
#include "platform/window_events.h"
#include "records/progress_state.h"
#include "records/replay_file.h"
#include "records/system_data.h"
#include "shell/file_dialogs.h"
#include "shell/main_window.h"
#include "shell/report_log.h"
#include "shell/scene_manager.h"
#include "shell/system_ini.h"
#include "tests/content/stage_fixtures.h"
#include "tests/graphics/graphics_session.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_limit.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace file_requests_test {

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kFrameColour = 0x205080;
constexpr int kFileList = 1121;

// What the dialog looked like as it ended.
struct cDialogSeen {
    std::string strTitle;
    std::vector<std::string> files;
    uint32_t nCorner = 0, nCentre = 0;  // the picture outside and inside the dialog
    PALETTEENTRY entry0{};              // the screen palette's entry 0 (8-bit DirectDraw)
};
std::vector<cDialogSeen> g_Dialogs;

void SeeDialog(HWND hDlg, const std::vector<uint32_t>& pixels, int width, int height) {
    cDialogSeen seen;
    char title[128] = {};
    GetWindowTextA(hDlg, title, sizeof title);
    seen.strTitle = title;
    HWND hList = GetDlgItem(hDlg, kFileList);
    for (int i = 0; i < SendMessageA(hList, LB_GETCOUNT, 0, 0); ++i) {
        char row[300] = {};
        SendMessageA(hList, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(row));
        seen.files.emplace_back(row);
    }
    if (width > 0 && height > 0) {
        seen.nCorner = pixels[0] & 0xFFFFFF;
        seen.nCentre =
            pixels[static_cast<size_t>(height / 2) * static_cast<size_t>(width) + width / 2] & 0xFFFFFF;
    }
    if (g_lpDDPalette) g_lpDDPalette->GetEntries(0, 0, 1, &seen.entry0);
    g_Dialogs.push_back(seen);
}

cReplay RecordedReplay(int32_t seed) {
    cReplay r;
    r.m_nSeed = seed;
    for (int i = 0; i < 30; ++i) {
        const uint16_t words[2] = {static_cast<uint16_t>(i < 10 ? 0 : 4), 0};
        r.RecordFrame(words);
    }
    return r;
}

class FileRequestsTest : public ::testing::Test {
protected:
    TempDir m_Dir{true};
    void SetUp() override {
        ASSERT_NE(CreateMainWindowForTest("FileRequestsTest"), nullptr);
        DisplayReset();
        SetWindowThreadPump(PumpWindowEvents);
        ClearSyntheticEvents();
        ClearDialogAnswers();
        MainWindowHooks().pfnSaveReplay = SaveReplayService;
        MainWindowHooks().pfnOpenReplay = OpenReplayService;
        InstallFileRequests();
        SetDialogPictureSink(SeeDialog);
        SetHeadlessBoxSink([](const char*, const char*) {});
        ASSERT_EQ(ReportLogInit("Report_Game.txt"), 1);
        fs::create_directories("user_data/rpl4");
        fs::create_directories("data/stg4");
        g_Dialogs.clear();
        g_SystemIni.nEnglish = 1;
        g_Database.SetDefaults();
        g_CommonPalette = cPalette();
        g_Stage.SetDefaults();
        g_StageStart.SetDefaults();
        g_Replay.Clear();
        g_ReplayPrev.Clear();
        g_SystemData.m_bReplay = 1;
    }
    void TearDown() override {
        SetDialogPictureSink(nullptr);
        SetHeadlessBoxSink(nullptr);
        ClearDialogAnswers();
        ClearSyntheticEvents();
        SetWindowThreadPump(nullptr);
        ReplayDialogHooks() = {};
        g_pfnFullScreenActive = nullptr;
        g_pfnFileDialogPalette = nullptr;
        DestroyMainWindowForTest();
        DisplayReset();
        g_SystemIni.nEnglish = 0;
        g_SystemData = m_SavedSettings;
        g_Progress = m_SavedProgress;
        g_ReplayProgress = m_SavedProgress;
        g_Stage.SetDefaults();
        g_StageStart.SetDefaults();
        g_Replay.Clear();
        g_ReplayPrev.Clear();
    }
    static void Touch(const char* relative, const char* bytes = "x") { std::ofstream(relative) << bytes; }
    static void Answer(std::initializer_list<const char*> lines) {
        for (const char* line : lines) ASSERT_TRUE(QueueDialogAnswer(line)) << line;
    }
    static void SubmitFrame() {
        cPixelBuffer picture;
        picture.Allocate(640, 480, LayoutX8R8G8B8());
        for (int y = 0; y < 480; ++y)
            std::fill_n(reinterpret_cast<uint32_t*>(picture.Row(y)), 640, kFrameColour);
        DisplaySubmitFrame(picture, nullptr);
    }
    static int CloseRequests() {
        int n = 0;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            n += msg.message == WM_CLOSE && msg.hwnd == g_hWnd;
        return n;
    }

    cSystemData m_SavedSettings = g_SystemData;
    cProgressState m_SavedProgress = g_Progress;
};

}  // namespace

TEST_F(FileRequestsTest, AReplayIsSavedUnderTheProposedNameAndOpenedAgainThroughTheDialogs) {
    ASSERT_TRUE(stagefix::SimpleStageFile(20).WriteTo("s.stg4"));
    ASSERT_TRUE(g_Stage.Load("s.stg4"));
    g_StageStart.CopySettingsFrom(g_Stage);
    g_Progress.SetStagePath("stg4\\w-1.stg4_753");
    g_Replay = RecordedReplay(42);
    SubmitFrame();

    // The save dialog comes with the proposed name in its field: OK takes it.
    Answer({"ok"});
    EXPECT_EQ(SendRequestAndWait(UM_SAVEREPLAY, 0), 1);
    EXPECT_TRUE(fs::exists("user_data/rpl4/w_00.rpl4_753"));

    // The open dialog lists it; choosing the row and OK loads it.
    g_Replay.Clear();
    Answer({"select 1121 0", "ok"});
    EXPECT_EQ(RequestLoadReplay(), 1);
    EXPECT_EQ(g_Replay.m_nSeed, 42);
    EXPECT_EQ(g_Stage.m_strPath, "user_data\\rpl4\\w_00.rpl4_753");
    EXPECT_EQ(CloseRequests(), 0);

    // Cancelled: nothing loaded.
    Answer({"cancel"});
    EXPECT_EQ(RequestLoadReplay(), 0);

    ASSERT_EQ(g_Dialogs.size(), 3u);
    EXPECT_EQ(g_Dialogs[0].strTitle, "Save replay file");
    EXPECT_EQ(g_Dialogs[1].strTitle, "Load replay file");
    EXPECT_EQ(g_Dialogs[1].files, std::vector<std::string>{"w_00.rpl4_753"});
    for (const cDialogSeen& d : g_Dialogs) {
        EXPECT_EQ(d.nCorner, kFrameColour);  // the frame around the centred dialog
        EXPECT_NE(d.nCentre, kFrameColour);
    }
}

// The replay dialog's boxes name the file they speak of: a name typed relative to the
// wrong folder shows where it was looked for, and a chosen replay that cannot be read
// is named in a box whose text the report log keeps. A folder named as a path opens.
TEST_F(FileRequestsTest, TheReplayRequestNamesTheFileItCannotUse) {
    static std::vector<std::string> s_Boxes;
    s_Boxes.clear();
    SetHeadlessBoxSink([](const char* text, const char*) { s_Boxes.emplace_back(text); });
    fs::create_directories("user_data/rpl4/x.rpl4_753");
    Touch("user_data/rpl4/bad.rpl4_753", "damaged");
    SubmitFrame();

    Answer({"file user_data/rpl4/x.rpl4_753", "cancel"});
    EXPECT_EQ(RequestLoadReplay(), 0);
    ASSERT_EQ(s_Boxes.size(), 1u);
    EXPECT_EQ(s_Boxes[0], "user_data\\rpl4\\user_data\\rpl4\\x.rpl4_753\nThe file does not exist.");

    // The folder's own path opens it: nothing is chosen, nothing closes.
    const std::string folder = (fs::current_path() / "user_data/rpl4/x.rpl4_753").string();
    Answer({("file " + folder).c_str(), "cancel"});
    EXPECT_EQ(RequestLoadReplay(), 0);
    EXPECT_EQ(CloseRequests(), 0);
    EXPECT_EQ(s_Boxes.size(), 1u);

    Answer({"file bad.rpl4_753"});
    EXPECT_EQ(RequestLoadReplay(), 1);
    EXPECT_GE(CloseRequests(), 1);
    ASSERT_EQ(s_Boxes.size(), 2u);
    EXPECT_EQ(s_Boxes[1], "Could not read the replay file user_data\\rpl4\\bad.rpl4_753");
    std::ifstream in("Report_Game.txt", std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(log.find(s_Boxes[1] + "\r\n"), std::string::npos) << log;
}

TEST_F(FileRequestsTest, TheStageRequestListsStageAndReplayFilesAndPlaysTheChoice) {
    Touch("data/stg4/a.stg4_753", "damaged");
    Touch("data/stg4/b.rpl4_753");
    Touch("data/stg4/c.txt");
    SubmitFrame();

    // A chosen file that cannot be played closes the program; the reply is still 1.
    Answer({"file a.stg4_753"});
    EXPECT_EQ(SendRequestAndWait(UM_OPENSTAGE, 0), 1);
    EXPECT_GE(CloseRequests(), 1);

    Answer({"cancel"});
    EXPECT_EQ(SendRequestAndWait(UM_OPENSTAGE, 0), 0);
    EXPECT_EQ(CloseRequests(), 0);

    ASSERT_EQ(g_Dialogs.size(), 2u);
    EXPECT_EQ(g_Dialogs[0].strTitle, "Load stage file");
    EXPECT_EQ(g_Dialogs[0].files, (std::vector<std::string>{"a.stg4_753", "b.rpl4_753"}));
    EXPECT_EQ(g_Dialogs[0].nCorner, kFrameColour);

    // In Japanese the title is the program's own text.
    g_SystemIni.nEnglish = 0;
    Answer({"cancel"});
    SendRequestAndWait(UM_OPENSTAGE, 0);
    EXPECT_EQ(
        g_Dialogs.back().strTitle,
        "\x83\x58\x83\x65\x81\x5B\x83\x57\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82"
        "\xDD");
}

TEST_F(FileRequestsTest, In8BitDirectDrawPaletteEntry0IsBlackWhileAFileDialogIsOpen) {
    for (const cGraphicsMode& mode : kAllModes) {
        SCOPED_TRACE(mode.pszName);
        cGraphicsSession session(mode);
        ASSERT_TRUE(session.Started());
        g_Palette[0] = PALETTEENTRY{10, 20, 30, 0};
        if (g_lpDDPalette) g_lpDDPalette->SetEntries(0, 0, 1, &g_Palette[0]);
        g_Dialogs.clear();
        Answer({"cancel"});
        EXPECT_EQ(SendRequestAndWait(UM_OPENSTAGE, 0), 0);
        ASSERT_EQ(g_Dialogs.size(), 1u);
        // The hook is added only in full screen (on a system that takes it).
        EXPECT_EQ(FileDialogFullScreen(), mode.nWindowMode == 0 && IsOSVersionAtLeast(6, 0) ? 1 : 0);
        if (!g_lpDDPalette) continue;
        // Only the 8-bit screen turns entry 0 black; the others keep it.
        const bool b8Bit = !mode.bD3D && mode.nBpp == 8;
        EXPECT_EQ(g_Dialogs[0].entry0.peRed + g_Dialogs[0].entry0.peGreen + g_Dialogs[0].entry0.peBlue,
                  b8Bit ? 0 : 60);
        PALETTEENTRY after{};
        g_lpDDPalette->GetEntries(0, 0, 1, &after);
        EXPECT_EQ(after.peRed, 10);
        EXPECT_EQ(after.peGreen, 20);
        EXPECT_EQ(after.peBlue, 30);
    }
}

TEST_F(FileRequestsTest, AGameThreadRequestWaitsWhileTheWindowThreadRunsTheDialog) {
    cStageData stage;
    ASSERT_TRUE(stagefix::SimpleStageFile(20).WriteTo("s.stg4"));
    ASSERT_TRUE(stage.Load("s.stg4"));
    cProgressState progress;
    ASSERT_EQ(RecordedReplay(77).SaveReplayFile("user_data\\rpl4\\g.rpl4_753", stage, stage, progress), 1);
    SubmitFrame();
    Answer({"select 1121 0", "ok"});
    std::atomic<int> result{-1};
    std::thread game([&] { result = RequestLoadReplay(); });
    const wait_limit::cHangGuard guard("the return of the game thread's replay request");
    // The window thread's loop, bounded: it serves the send, which runs the dialog.
    for (int turn = 0; turn < 5000 && result.load() < 0; ++turn) {
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message != WM_CLOSE) DispatchMessageA(&msg);
        } else {
            Sleep(1);
        }
    }
    game.join();
    EXPECT_EQ(result.load(), 1);
    EXPECT_EQ(g_Replay.m_nSeed, 77);
    ASSERT_EQ(g_Dialogs.size(), 1u);
    EXPECT_EQ(g_Dialogs[0].nCorner, kFrameColour);
}

}  // namespace file_requests_test
