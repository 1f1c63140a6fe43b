// tests/tools/datadump_frontend_test.cpp
// datadump on the project settings, the world map, a story slot, rankings and replays.
#include <gtest/gtest.h>

#include <string>

#include "tests/content/stage_fixtures.h"
#include "tests/records/ranking_fixtures.h"
#include "tests/records/replay_fixtures.h"
#include "tests/support/byte_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/datadump_run.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace datadump_frontend_test {

namespace {

ByteWriter& Str(ByteWriter& w, const std::string& s) {
    return s.empty() ? w.U32(1) : w.U32(static_cast<uint32_t>(s.size() + 1)).Bytes(s).U8(0);
}

void ExpectShown(const std::string& out, const std::string& line) {
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
}

// A progress image of version 190: 25 scalars (m_nLives 4; no facing, no retreat
// cell, no start position), the stage path and ranking name "bob", the save time,
// one stage score of 250, two switches on, one variable 3.
void Progress190(ByteWriter& w) {
    w.U32(25);
    for (int i = 0; i < 25; ++i) w.I32(i == 8 ? 4 : 0);
    w.U32(2);
    Str(w, "stg4\\w.");
    Str(w, "bob");
    w.U16(2026).U16(12).U16(6).U16(12).U16(9).U16(30).U16(0).U16(0);
    w.U32(0).U32(1).U32(1).I32(250).U32(1);
    Str(w, "stg4\\w.");
    w.U32(0).U32(2).I32(1).I32(1).U32(1).I32(3);
}

}  // namespace

TEST(DatadumpFrontend, PrintsSystemDatUpgradedFromItsVersion) {
    TempDir dir;
    // Version 173: 13 scalars, the title, then the ten parts that version holds.
    ByteWriter w;
    w.U32(173).U32(13);
    for (int i = 0; i < 13; ++i) w.I32(i == 7 ? 12 : 0);  // m_nStageCount 12
    w.U32(1);
    Str(w, "My game");
    w.U32(25).Fill(25, 1);
    w.U32(0);                               // status items
    w.U32(4).I32(5).I32(5).I32(5).I32(99);  // starting lives
    w.U32(1);                               // texts
    Str(w, "hello");
    w.U32(0);                              // sounds
    w.U32(4).I32(0).I32(1).I32(0).I32(0);  // music slots
    w.U32(0).U32(0).U32(0);                // menus
    w.U32(0);                              // keys
    ASSERT_TRUE(w.WriteTo(dir.File("System.dat")));
    ToolRun run = RunDatadump(dir, "--record cSystemData '" + dir.File("System.dat") + "'");
    ASSERT_EQ(run.nStatus, 0) << run.sErr;
    ExpectShown(run.sOut, "\"m_strTitle\": \"My game\"");
    ExpectShown(run.sOut, "\"m_nStageCount\": 12,");
    ExpectShown(run.sOut, "\"m_vecSceneBgm\": [0, 1, 0, 0],");
    ExpectShown(run.sOut, "\"m_vecText\": [\n    \"hello\",");
    ExpectShown(run.sOut, "\"\xE6\xAE\x8B\xE3\x82\x8A\x48\x50\"");  // 残りHP, inserted by the upgrade
    ExpectShown(run.sOut, "\"m_strKey\": \"English\",");
}

TEST(DatadumpFrontend, PrintsTheWorldMapRowByRow) {
    TempDir dir;
    ByteWriter w;
    w.U32(753).U32(8).I32(3).I32(2).I32(4).I32(2).I32(0).I32(0).I32(16).I32(0).U32(2);
    Str(w, "map");
    Str(w, "");
    w.U32(1).U32(3).I32(0).I32(1).I32(4).U32(2);
    Str(w, "");
    Str(w, "rock");
    w.U32(8).I32(0).I32(0).I32(0).I32(7).I32(0).I32(0).I32(0).I32(7);
    w.U32(1).U32(2).I32(1).I32(1).U32(1);
    Str(w, "gate");
    w.U32(1).U32(11).I32(0).I32(2).I32(5).I32(0).I32(0).I32(0).I32(0).I32(0).I32(0).I32(0).I32(300).U32(2);
    Str(w, "First");
    Str(w, "stg4\\a-1.stg4_753");
    w.U32(0);
    ASSERT_TRUE(w.WriteTo(dir.File("WorldMap.dat")));
    ToolRun run = RunDatadump(dir, "--record cWorldMap '" + dir.File("WorldMap.dat") + "'");
    ASSERT_EQ(run.nStatus, 0) << run.sErr;
    ExpectShown(run.sOut, "\"m_vecCell\": [\n    [0, 0, 0, 7],\n    [0, 0, 0, 7]\n  ],");
    ExpectShown(run.sOut, "\"m_strName\": \"rock\"");
    ExpectShown(run.sOut, "\"m_nNeedTotal\": 300,");
    ExpectShown(run.sOut, "\"m_strStage\": \"stg4\\\\a-1.stg4_753\"");
}

TEST(DatadumpFrontend, PrintsAStorySlot) {
    TempDir dir;
    // Version 190: 25 scalars (no facing, no retreat cell, no start position).
    ByteWriter w;
    w.U32(190);
    Progress190(w);
    ASSERT_TRUE(w.WriteTo(dir.File("Story01.dat")));
    ToolRun run = RunDatadump(dir, "--record cProgressState '" + dir.File("Story01.dat") + "'");
    ASSERT_EQ(run.nStatus, 0) << run.sErr;
    ExpectShown(run.sOut, "\"m_nLives\": 4,");
    ExpectShown(run.sOut, "\"m_strRankName\": \"bob\"");
    ExpectShown(run.sOut, "\"m_SaveTime\": [2026, 12, 6, 12, 9, 30, 0, 0],");
    ExpectShown(run.sOut, "\"m_nBest\": 250");
    ExpectShown(run.sOut, "\"m_vecSwitch\": [1, 1],");
    ExpectShown(run.sOut, "\"m_vecVariable\": [3]");
}

TEST(DatadumpFrontend, PrintsARankingFileAsThePlayerReadsIt) {
    TempDir dir;
    // Version 180: three tables, the first holding one named entry; the reader adds
    // the two later genres.
    std::vector<cRankingFixtureTable> tables(3, cRankingFixtureTable{0, {}});
    tables[0].entries = {{1, 800, "aaa"}, {1, 500, "\x82\xA0"}};  // あ
    ASSERT_TRUE(RankingFileBytes(180, tables).WriteTo(dir.File("Stage1.rkg")));
    ToolRun run = RunDatadump(dir, "--ranking '" + dir.File("Stage1.rkg") + "'");
    ASSERT_EQ(run.nStatus, 0) << run.sErr;
    ExpectShown(run.sOut, "\"m_strName\": \"aaa\"");
    ExpectShown(run.sOut, "\"m_nScore\": 800,");
    ExpectShown(run.sOut, "\"m_strName\": \"\xE3\x81\x82\"");
    size_t n = 0;
    for (size_t at = run.sOut.find("\"m_bHigherIsBetter\""); at != std::string::npos;
         at = run.sOut.find("\"m_bHigherIsBetter\"", at + 1))
        ++n;
    EXPECT_EQ(n, 5u);
    ExpectShown(run.sOut, "\"m_bHigherIsBetter\": 1,");

    // A table claiming more entries than the file holds is refused.
    ByteWriter bad;
    bad.U32(753).U32(0).U32(0).I32(1).U32(1).I32(1).U32(0).I32(1000);
    ASSERT_TRUE(bad.WriteTo(dir.File("bad.rkg")));
    run = RunDatadump(dir, "--ranking '" + dir.File("bad.rkg") + "'");
    EXPECT_EQ(run.nStatus, 1);
    EXPECT_EQ(run.sOut, "");
}

TEST(DatadumpFrontend, PrintsAReplayFileWithItsStageStreamsAndProgress) {
    TempDir dir;
    // Version 190: a stage of that version with a hero, the replay, a progress image.
    stagefix::Tail tail;
    tail.charas.push_back(stagefix::HeroImage(190));
    ByteWriter w = stagefix::StageFile(190,
                                       stagefix::SettingsImage(190,
                                                               [](size_t i) -> int32_t {
                                                                   const std::string name =
                                                                       stagefix::Rows()[i].name;
                                                                   if (name == "m_nWidth") return 24;
                                                                   if (name == "m_nHeight") return 15;
                                                                   if (name == "m_nSpeedLevel") return 10;
                                                                   if (name == "m_nFrameRate") return 60;
                                                                   return 0;
                                                               }),
                                       tail);
    w.Append(ReplayImage({-7, {0, 4}, {0, 16, 0}, {3, 2}, {1, 1, 3}}));
    Progress190(w);
    ASSERT_TRUE(w.WriteTo(dir.File("w_00.rpl4_753")));
    ToolRun run = RunDatadump(dir, "--replay '" + dir.File("w_00.rpl4_753") + "'");
    ASSERT_EQ(run.nStatus, 0) << run.sErr;
    ExpectShown(run.sOut, "\"version\": 190,");
    ExpectShown(run.sOut, "\"m_nWidth\": 24,");
    ExpectShown(run.sOut, "\"m_nSeed\": -7,");
    ExpectShown(run.sOut, "\"m_vecButton\": [0, 16, 0],");
    ExpectShown(run.sOut, "\"m_vecDirRun\": [3, 2],");
    ExpectShown(run.sOut, "\"m_nLives\": 4,");
    ExpectShown(run.sOut, "\"m_nBest\": 250");

    // Runs that do not match their values are refused.
    ByteWriter bad = stagefix::SimpleStageFile(20);
    bad.Append(ReplayImage({1, {0, 4}, {0}, {3}, {1}}));
    ASSERT_TRUE(bad.WriteTo(dir.File("bad.rpl4_753")));
    run = RunDatadump(dir, "--replay '" + dir.File("bad.rpl4_753") + "'");
    EXPECT_EQ(run.nStatus, 1);
    EXPECT_EQ(run.sOut, "");
    EXPECT_NE(run.sErr.find("unequal"), std::string::npos) << run.sErr;
}

}  // namespace datadump_frontend_test
