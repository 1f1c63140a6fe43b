// tests/tools/playstage_run.h
// The playstage tool's fixture project and a run of the tool as a process, for the
// tests that play a stage through it.
#pragma once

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
#include "tests/support/wait_limit.h"
#include "tests/tools/datadump_run.h"

namespace playstagefix {

// The stage file of the play project (below) at any size: its floor, wall, step and hero
// stay where they are in the 24 x 15 stage. Further characters, when given, are placed
// after the hero in their order.
inline void WritePlayStage(const TempDir& dir, const std::string& file, int32_t nWidth, int32_t nHeight,
                           const std::vector<ByteWriter>& extraFlows = {},
                           const std::vector<ByteWriter>& extraCharas = {}) {
    auto value = [&](size_t i) -> int32_t {
        const std::string name = stagefix::Rows()[i].name;
        if (name == "m_nWidth") return nWidth;
        if (name == "m_nHeight") return nHeight;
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
    for (const ByteWriter& f : extraFlows) hero.flows.push_back(f);
    tail.charas.push_back(deffix::CharaImage(753, hero));
    for (const ByteWriter& c : extraCharas) tail.charas.push_back(c);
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
    ASSERT_TRUE(stagefix::StageFile(753, stagefix::SettingsImage(753, value), tail).WriteTo(dir.File(file)));
}

// The project with a 24 x 15 stage at three logic steps a frame: a floor, a wall to
// walk into, a step to jump onto, and the hero standing on the floor. The hero walks
// by the controls; its further flows, when given, run beside that.
inline void WritePlayProject(const TempDir& dir, const std::vector<ByteWriter>& extraFlows = {}) {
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
    WritePlayStage(dir, "play.stg4", 24, 15, extraFlows);
}

inline std::string ToolPath() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools" /
            "playstage" / "playstage")
        .string();
}

inline ToolRun RunPlaystage(const TempDir& dir, const std::string& args) {
    const std::string command = "'" + ToolPath() + "' '" + dir.Path().string() + "' " + args + " >'" +
                                dir.File("out.txt") + "' 2>'" + dir.File("err.txt") + "'";
    const int nRaw = wait_limit::RunCommand(command);
    return {WIFEXITED(nRaw) ? WEXITSTATUS(nRaw) : -1, Slurp(dir.File("out.txt")), Slurp(dir.File("err.txt"))};
}

// The value of the output line that starts with the key, or "" when there is none.
inline std::string Line(const std::string& out, const std::string& key) {
    const std::string head = key + " ";
    size_t at = out.rfind("\n" + head);
    at = at == std::string::npos ? (out.rfind(head, 0) == 0 ? 0 : std::string::npos) : at + 1;
    if (at == std::string::npos) return "";
    const size_t start = at + head.size();
    return out.substr(start, out.find('\n', start) - start);
}

inline void WriteScript(const TempDir& dir, const std::string& text) {
    std::ofstream(dir.File("walk.txt"), std::ios::binary) << text;
}

}  // namespace playstagefix
