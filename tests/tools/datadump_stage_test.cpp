// tests/tools/datadump_stage_test.cpp
// datadump on stage files: the settings, the stage palette and the placements, with
// references into the stage's own palette resolved as in play.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/content/stage_fixtures.h"
#include "tests/support/byte_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/datadump_run.h"

namespace {

// A stage of width 41 whose placed block inherits the name of stage palette block 1.
ByteWriter Stage(int32_t trailer = 123456789) {
    stagefix::Tail tail;
    tail.trailer = trailer;
    tail.genres = {1, 0, 1, 0, 1};
    deffix::Block stone;
    stone.name = "stone";
    // The order matters: stone has to sit at index 1, the entry that the placed block names as its
    // inheritIndex.
    tail.paletteBlocks = {deffix::BlockImage({}), deffix::BlockImage(stone)};
    deffix::Block placed;
    placed.inheritMode = 2;
    placed.inheritIndex = 1;
    // Switch 0 makes the name inherited. The placed block is given no name here, so a "stone"
    // printed for it can only come from the palette.
    placed.switches[0] = 1;
    placed.column = 7;
    placed.row = 9;
    tail.blocks.push_back(deffix::BlockImage(placed));
    tail.charas.push_back(stagefix::HeroImage());
    tail.layers.push_back(stagefix::LayerImage(1, 1, 16, 0, 0.1, 0.1, 0, 0, "", 0, 0));
    tail.texts.push_back(stagefix::TextImage("memo"));
    // Values are chosen by the row's name, not its position, so the lambda doesn't depend on the
    // order of the rows. Settings not named here are written as 0.
    auto value = [](size_t i) -> int32_t {
        const std::string name = stagefix::Rows()[i].name;
        if (name == "m_nWidth") return 41;
        if (name == "m_nHeight") return 15;
        if (name == "m_nSpeedLevel") return 10;
        return 0;
    };
    return stagefix::StageFile(753, stagefix::SettingsImage(753, value), tail);
}

TEST(DatadumpStage, PrintsSettingsPaletteAndPlacements) {
    TempDir dir;
    std::filesystem::create_directories(dir.Path() / "data" / "stg4");
    ASSERT_TRUE(Stage().WriteTo(dir.File("data/stg4/S.stg4_000")));
    ToolRun run = RunDatadump(dir, "--stage '" + dir.File("data/stg4/S.stg4_000") + "'");
    ASSERT_EQ(run.nStatus, 0) << run.sErr;
    // The folder holds the stage but no database files: the tool reports that it falls back on
    // defaults, yet still exits with 0.
    EXPECT_NE(run.sErr.find("default databases"), std::string::npos) << run.sErr;
    const std::string& out = run.sOut;
    EXPECT_NE(out.find("\"m_nWidth\": 41,"), std::string::npos) << out;
    // The 10 was written as m_nSpeedLevel, the only setting with that value, and is printed under
    // this member name.
    EXPECT_NE(out.find("\"m_nStepsPerFrame\": 10,"), std::string::npos);
    EXPECT_NE(out.find("\"m_vRankingGenre\": [1, 0, 1, 0, 1]"), std::string::npos);
    EXPECT_NE(out.find("\"m_OffScreen\": ["), std::string::npos);
    for (const char* list : {"m_vPaletteBlock", "m_vPaletteChara", "m_vPaletteItem", "m_vPlacedBlock",
                             "m_vPlacedChara", "m_vPlacedItem", "m_vBackground", "m_vTextRecord"}) {
        // Lists to which Stage() adds nothing, such as m_vPaletteItem, must still appear by name.
        EXPECT_NE(out.find(std::string("\"") + list + "\": ["), std::string::npos) << list;
    }
    // The placed block took the name of the stage palette's block 1.
    size_t nPlaced = out.find("\"m_vPlacedBlock\": [");
    // The next searches start at the placed list, since one from the beginning of the output could
    // match the palette's own "stone".
    ASSERT_NE(nPlaced, std::string::npos);
    EXPECT_NE(out.find("\"m_strName\": \"stone\"", nPlaced), std::string::npos);
    EXPECT_NE(out.find("\"m_nColumn\": 7", nPlaced), std::string::npos);
    EXPECT_NE(out.find("\"m_str\": \"memo\""), std::string::npos);
}

TEST(DatadumpStage, RefusesAStageWithoutItsTrailer) {
    TempDir dir;
    // Only the trailer differs from the stage that is accepted above (5 instead of 123456789), so
    // the refusal can have no other cause.
    ASSERT_TRUE(Stage(5).WriteTo(dir.File("S.stg4_000")));
    ToolRun run = RunDatadump(dir, "--stage '" + dir.File("S.stg4_000") + "'");
    EXPECT_EQ(run.nStatus, 1);
    EXPECT_NE(run.sErr.find("trailer"), std::string::npos) << run.sErr;
    EXPECT_EQ(run.sOut, "");
}

}  // namespace
