// tests/play/stage_retry_test.cpp
// A retry sets the stage up again from the start-of-stage copy of its settings: the
// hero, characters, items and blocks the stage places must all be there again.
#include <gtest/gtest.h>

#include <string>

#include "content/stage_file.h"
#include "platform/message_queue.h"
#include "play/block_map.h"
#include "play/play_scene.h"
#include "play/stage_load.h"
#include "records/progress_state.h"
#include "tests/content/def_fixtures.h"
#include "tests/content/stage_fixtures.h"
#include "tests/support/temp_dir.h"

// Sets up a stage with one hero and one block, notes where they are, changes a setting and sets
// the stage up again. The second pass must give the same positions and the old setting.
TEST(StageRetry, ARetryKeepsThePlacementsAndChangedSettingsComeBack) {
    TempDir dir(true);
    SetWindowThread();
    // Answers for each settings field by its name; a field not listed gets 0.
    auto value = [](size_t i) -> int32_t {
        const std::string name = stagefix::Rows()[i].name;
        if (name == "m_nWidth") return 20;
        if (name == "m_nHeight") return 15;
        if (name == "m_nSpeedLevel") return 1;
        if (name == "m_nFrameRate") return 60;
        if (name == "m_nHeroSizeW0" || name == "m_nHeroSizeW1") return 24;
        if (name == "m_nHeroSizeH0" || name == "m_nHeroSizeH1") return 28;
        if (name == "m_bTimeLimit") return 1;
        if (name == "m_nTimeLimit") return 30;
        return 0;
    };
    stagefix::Tail tail;
    tail.charas.push_back(stagefix::HeroImage(753, 4, 6));
    deffix::Block block;
    block.column = 4;
    block.row = 8;
    block.graphic = 3;
    tail.blocks.push_back(deffix::BlockImage(block));
    ASSERT_TRUE(stagefix::StageFile(753, stagefix::SettingsImage(753, value), tail).WriteTo("r.stg4"));
    ASSERT_TRUE(LoadStageFile("r.stg4", 0, &g_StageStart));
    const int32_t nSavedStart = g_Progress.m_bStartPos;
    // With no checkpoint set, the hero starts from its placement both times.
    g_Progress.m_bStartPos = 0;
    {
        cPlayScene scene;
        scene.SetStage(0, 1);
        ASSERT_EQ(scene.m_vPlayer.size(), 1u);
        const double x = scene.m_vPlayer[0].m_dX, y = scene.m_vPlayer[0].m_dY;
        // The map has a margin of 10 cells, so row 8 and column 4 become 18 and 14. A width of 20
        // plus both margins is 40, which needs a pitch of 64, so the index is 18 * 64 + 14 = 1166.
        const int32_t nBlockCell = ((8 + 10) << scene.m_ScrollX.m_nShift) + 4 + 10;
        ASSERT_EQ(g_BlockMap.at(static_cast<size_t>(nBlockCell)).m_Block.m_nGraphic, 3);
        g_Stage.m_nTimeLimit = 5;  // a setting changed in play comes back from the copy
        scene.SetStage(1, 0);
        EXPECT_EQ(g_Stage.m_nTimeLimit, 30);
        EXPECT_EQ(scene.m_nTime, 30);
        // Exactly one: the retry may neither lose a placement nor add it a second time.
        ASSERT_EQ(g_Stage.m_vPlacedChara.size(), 1u);
        ASSERT_EQ(g_Stage.m_vPlacedBlock.size(), 1u);
        ASSERT_EQ(scene.m_vPlayer.size(), 1u);
        EXPECT_EQ(scene.m_vPlayer[0].m_dX, x);
        EXPECT_EQ(scene.m_vPlayer[0].m_dY, y);
        EXPECT_EQ(g_BlockMap.at(static_cast<size_t>(nBlockCell)).m_Block.m_nGraphic, 3);
        // The character list is global and would outlive the scene.
        g_CharaList.clear();
    }
    g_Progress.m_bStartPos = nSavedStart;
    g_Stage.SetDefaults();
    g_StageStart.SetDefaults();
    g_BlockMap.clear();
}
