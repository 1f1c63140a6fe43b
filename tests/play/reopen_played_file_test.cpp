// tests/play/reopen_played_file_test.cpp
// The fade-out's reopening of the file a game was begun from.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "content/database.h"
#include "content/palette.h"
#include "content/stage_data.h"
#include "frontend/game_start.h"
#include "platform/message_box.h"
#include "platform/message_queue.h"
#include "play/front_end_hooks.h"
#include "records/progress_state.h"
#include "shell/main_window_handle.h"
#include "shell/report_log.h"
#include "shell/scene_manager.h"
#include "tests/content/stage_fixtures.h"
#include "tests/play/play_scene_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

class cReopenScene : public cTestPlayScene {
public:
    using cPlayScene::ReopenPlayedFile;
};

int CloseRequests() {
    int n = 0;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) n += msg.message == WM_CLOSE && msg.hwnd == g_hWnd;
    return n;
}

void NoBox(const char*, const char*) {}

// The played file is the one the stage data names, read again as it is (not the
// newest of its name); nothing else reopens, and a file gone closes the program.
TEST(ReopenPlayedFile, OnlyAGameBegunFromAFileWithoutACourseReadsItsFileAgain) {
    TempDir dir(true);
    SetWindowThread();
    const HWND hPrev = g_hWnd;
    g_hWnd = reinterpret_cast<HWND>(0x77);
    CloseRequests();
    ASSERT_EQ(ReportLogInit("Report_Game.txt"), 1);
    SetHeadlessBoxSink(NoBox);
    g_Database.SetDefaults();
    g_CommonPalette = cPalette();
    std::filesystem::create_directories("data/stg4");
    ASSERT_TRUE(stagefix::SimpleStageFile(40).WriteTo("data/stg4/p.stg4_002"));
    ASSERT_TRUE(stagefix::SimpleStageFile(50).WriteTo("data/stg4/p.stg4_005"));
    const struct {
        int32_t nChoice, bCourse;
        bool bFileThere;
        bool bReopened;
        int32_t nStageNo;  // 1 after a reopening; a failed one has reset the progress
        int nCloses;
    } kCases[] = {
        {3, 0, true, true, 1, 0},  {3, 1, true, false, 7, 0},  {0, 0, true, false, 7, 0},
        {4, 0, true, false, 7, 0}, {3, 0, false, false, 0, 1},
    };
    const int32_t nPrevChoice = g_SceneManager.m_nTitleChoice;
    g_pfnOpenPlayFile = OpenPlayFile;
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.nChoice << " " << c.bCourse << " " << c.bFileThere);
        if (!c.bFileThere) std::filesystem::remove("data/stg4/p.stg4_002");
        g_StageStart.SetDefaults();
        g_Stage.m_strPath = "data\\stg4\\p.stg4_002";
        g_SceneManager.m_nTitleChoice = c.nChoice;
        g_Progress.Reset();
        g_Progress.m_bSeriesStart = c.bCourse;
        g_Progress.m_nStageNo = 7;
        {
            cReopenScene scene;
            scene.ReopenPlayedFile();
        }
        EXPECT_EQ(g_Progress.m_nStageNo, c.nStageNo);
        if (c.bReopened) {
            EXPECT_EQ(g_StageStart.m_nWidth, 40);
            EXPECT_EQ(g_Progress.m_strStagePath, "data\\stg4\\p.");
        }
        EXPECT_EQ(CloseRequests(), c.nCloses);
    }
    // Without the front end's loader nothing can be reopened: the program closes.
    g_pfnOpenPlayFile = nullptr;
    g_SceneManager.m_nTitleChoice = 3;
    g_Progress.m_bSeriesStart = 0;
    {
        cReopenScene scene;
        scene.ReopenPlayedFile();
    }
    EXPECT_EQ(CloseRequests(), 1);
    g_SceneManager.m_nTitleChoice = nPrevChoice;
    g_Progress.Reset();
    g_Stage.SetDefaults();
    g_StageStart.SetDefaults();
    SetHeadlessBoxSink(nullptr);
    g_hWnd = hPrev;
}

}  // namespace
