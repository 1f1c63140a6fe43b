// tests/tools/playstage_test.cpp
// The playstage tool as a process on a fixture project: a scripted play gives one
// logic-state hash on all five renderers, a recorded replay played back reaches the
// state it recorded, and the run ends by itself when its input runs out.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/ed_move.h"
#include "tests/content/def_fixtures.h"
#include "tests/content/flow_fixtures.h"
#include "tests/content/stage_fixtures.h"
#include "tests/support/byte_writer.h"
#include "tests/support/project_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/datadump_run.h"

namespace {

// The project with a 24 x 15 stage at three logic steps a frame: a floor, a wall to
// walk into, a step to jump onto, and the hero standing on the floor.
void WritePlayProject(const TempDir& dir) {
    WriteFixtureProject(dir.Path(), "ShowFps=0\nExit\n");
    // The pictures every play loads: 64 x 64 sheets of a few colours.
    cBmpSpec sheet;
    sheet.nWidth = sheet.nHeight = 64;
    sheet.nBitCount = 8;
    for (int i = 0; i < 256; ++i) sheet.Palette.push_back(i == 0 ? 0x00FF00FFu : i * 0x010203u);
    for (int i = 0; i < 64 * 64; ++i)
        sheet.Pixels.push_back(static_cast<uint32_t>((i / 64 + i % 64) % 8 * 16));
    for (const char* name : {"Block", "Character1", "Shot", "Item", "Item_Mini", "Mark", "Window",
                             "StatusWindow", "Title", "Accessory", "Symbol", "Word"})
        WriteBmp(dir.File(std::string("bmp/") + name + ".bmp"), sheet);
    // The 8-bit blend table of the default look: 256 x 256 palette indices.
    std::filesystem::create_directories(dir.Path() / "bmp" / "hbt");
    ByteWriter table;
    for (int i = 0; i < 65536; ++i) table.U8(static_cast<uint8_t>(i >> 8));
    ASSERT_TRUE(table.WriteTo(dir.File("bmp/hbt/hbt00.dat")));
    auto value = [](size_t i) -> int32_t {
        const std::string name = stagefix::Rows()[i].name;
        if (name == "m_nWidth") return 24;
        if (name == "m_nHeight") return 15;
        if (name == "m_nSpeedLevel") return 3;
        if (name == "m_nFrameRate") return 60;
        if (name == "m_nHeroSizeW0" || name == "m_nHeroSizeW1") return 24;
        if (name == "m_nHeroSizeH0" || name == "m_nHeroSizeH1") return 28;
        if (name == "m_bTimeLimit") return 1;
        if (name == "m_nTimeLimit") return 100;
        if (name == "m_nExtentX" || name == "m_nExtentY") return 2000;
        return 0;
    };
    stagefix::Tail tail;
    // The hero walks the way the controls are held, a tenth of a second at a time.
    flowfix::Move walk;
    walk.direction = kDirCodeInput;
    walk.speed = 20;
    const ByteWriter walkImage = flowfix::MoveImage(753, walk);
    flowfix::Command step;
    step.type = 2;
    step.duration = 1;
    step.move = &walkImage;
    flowfix::Flow flow;
    flow.commands.push_back(flowfix::CommandImage(step));
    deffix::Chara hero;
    hero.control = 0;
    hero.column = 3;
    hero.row = 12;
    hero.carriedItem = -1;
    hero.flows.push_back(flowfix::FlowImage(753, flow));
    tail.charas.push_back(deffix::CharaImage(753, hero));
    const auto block = [&](int16_t col, int16_t row) {
        deffix::Block b;
        b.column = col;
        b.row = row;
        tail.blocks.push_back(deffix::BlockImage(b));
    };
    for (int16_t col = 0; col < 24; ++col) block(col, 13);
    for (int16_t row = 9; row < 13; ++row) block(20, row);
    block(10, 12);
    block(11, 11);
    ASSERT_TRUE(
        stagefix::StageFile(753, stagefix::SettingsImage(753, value), tail).WriteTo(dir.File("play.stg4")));
}

std::string ToolPath() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools" /
            "playstage" / "playstage")
        .string();
}

ToolRun RunPlaystage(const TempDir& dir, const std::string& args) {
    const std::string command = "timeout 120 '" + ToolPath() + "' '" + dir.Path().string() + "' " + args +
                                " >'" + dir.File("out.txt") + "' 2>'" + dir.File("err.txt") + "'";
    const int nRaw = std::system(command.c_str());
    return {WIFEXITED(nRaw) ? WEXITSTATUS(nRaw) : -1, Slurp(dir.File("out.txt")), Slurp(dir.File("err.txt"))};
}

// The value of the output line that starts with the key, or "" when there is none.
std::string Line(const std::string& out, const std::string& key) {
    const std::string head = key + " ";
    size_t at = out.rfind("\n" + head);
    at = at == std::string::npos ? (out.rfind(head, 0) == 0 ? 0 : std::string::npos) : at + 1;
    if (at == std::string::npos) return "";
    const size_t start = at + head.size();
    return out.substr(start, out.find('\n', start) - start);
}

void WriteScript(const TempDir& dir, const std::string& text) {
    std::ofstream(dir.File("walk.txt"), std::ios::binary) << text;
}

constexpr const char kWalk[] =
    "# walk right, jump onto the step, fall back, walk into the wall\n"
    "20 -\n60 R\n8 R A\n30 R\n40 L\n6 A\n60 R\n";

}  // namespace

TEST(Playstage, AScriptedPlayHasOneStateHashOnEveryRenderer) {
    TempDir dir;
    WritePlayProject(dir);
    WriteScript(dir, kWalk);
    std::string state;
    for (const char* renderer : {"d3d32", "d3d16", "dd32", "dd16", "dd8"}) {
        SCOPED_TRACE(renderer);
        const ToolRun run = RunPlaystage(
            dir, std::string("play.stg4 --seed 7 --script walk.txt --dump --renderer ") + renderer);
        ASSERT_EQ(run.nStatus, 0) << run.sErr;
        const std::string hash = Line(run.sOut, "state");
        ASSERT_EQ(hash.size(), 16u) << run.sOut;
        EXPECT_EQ(Line(run.sOut, "frame").size(), 16u);
        EXPECT_NE(run.sOut.find("scene state 2 "), std::string::npos) << "the run ends in play";
        // A stage played at once has the unlimited lives the player gives a file it starts with.
        EXPECT_EQ(Line(run.sOut, "progress").rfind("lives 999999 ", 0), 0u)
            << Line(run.sOut, "progress").substr(0, 80);
        // The hero starts at x 420.5 and walks by the script.
        EXPECT_NE(Line(run.sOut, "hero"), "");
        EXPECT_EQ(Line(run.sOut, "hero").find(" x 420.5 "), std::string::npos);
        if (state.empty()) state = hash;
        EXPECT_EQ(hash, state);
    }
}

TEST(Playstage, ARecordedReplayPlaysBackToTheStateItRecorded) {
    TempDir dir;
    WritePlayProject(dir);
    WriteScript(dir, kWalk);
    const ToolRun record = RunPlaystage(
        dir, "play.stg4 --seed 11 --script walk.txt --record '" + dir.File("walk.rpl4_753") + "' --dump");
    ASSERT_EQ(record.nStatus, 0) << record.sErr;
    ASSERT_TRUE(std::filesystem::exists(dir.File("walk.rpl4_753")));
    // The stage comes from the replay; a different seed on the command line changes nothing.
    for (const char* renderer : {"d3d32", "dd16"}) {
        SCOPED_TRACE(renderer);
        const ToolRun replay =
            RunPlaystage(dir, std::string("--replay walk.rpl4_753 --seed 3 --dump --renderer ") + renderer);
        ASSERT_EQ(replay.nStatus, 0) << replay.sErr;
        EXPECT_EQ(Line(replay.sOut, "state"), Line(record.sOut, "state"));
        EXPECT_EQ(Line(replay.sOut, "scene"), Line(record.sOut, "scene"));
        EXPECT_EQ(Line(replay.sOut, "hero"), Line(record.sOut, "hero"));
    }
}

TEST(Playstage, ARunEndsByItselfAndRefusesWhatItCannotPlay) {
    TempDir dir;
    WritePlayProject(dir);
    struct Case {
        std::string args;
        int nStatus;
        const char* err;  // part of the error output, or "" for a run that plays
    };
    WriteScript(dir, "3 R\n");
    const Case cases[] = {
        {"play.stg4 --frames 5 --dump", 0, ""}, {"play.stg4 --script walk.txt --dump", 0, ""},
        {"missing.stg4", 1, "no file"},         {"play.stg4 --renderer vga", 2, "usage"},
        {"play.stg4 --frames 0", 2, "usage"},   {"play.stg4 --script nothing.txt", 2, "cannot open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const ToolRun run = RunPlaystage(dir, c.args);
        EXPECT_EQ(run.nStatus, c.nStatus) << run.sErr;
        EXPECT_NE(run.sErr.find(c.err), std::string::npos) << run.sErr;
        if (c.nStatus == 0) {
            EXPECT_EQ(Line(run.sOut, "state").size(), 16u);
        }
    }
    // Every frame saved as a 640 x 480 picture.
    ASSERT_EQ(RunPlaystage(dir, "play.stg4 --frames 3 --bmp '" + dir.File("frames") + "'").nStatus, 0);
    for (const char* name : {"frame_00001.bmp", "frame_00002.bmp", "frame_00003.bmp"}) {
        const std::string image = Slurp(dir.File(std::string("frames/") + name));
        ASSERT_GE(image.size(), 54u) << name;
        EXPECT_EQ(image.substr(0, 2), "BM");
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("frames/frame_00004.bmp")));
    // Five frames: the fade-in's first frames, before play.
    EXPECT_NE(RunPlaystage(dir, "play.stg4 --frames 5 --dump").sOut.find("scene state 0 "),
              std::string::npos);
    // A script of 3 frames runs out in the fade-in: the run goes on until play begins.
    EXPECT_NE(
        RunPlaystage(dir, "play.stg4 --script walk.txt --dump").sOut.find("scene state 2 sub 0 frame 0 "),
        std::string::npos);
}
