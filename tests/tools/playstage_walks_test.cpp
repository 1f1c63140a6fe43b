// tests/tools/playstage_walks_test.cpp
// Stages in which a character's game wait shows the frozen scene while the walk over
// the characters stands on the next one, and that drawing erases a dying character
// the walk has not reached yet: one that fell out of the stage, and a block character
// that emptied its own hit points with the defeat display on. Each plays to its end
// on every renderer, the erased character skipped, with one logic-state hash.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "records/system_data.h"
#include "tests/support/run_renderers.h"
#include "tests/tools/playstage_run.h"

using namespace playstagefix;

namespace {

constexpr int8_t kRestCommand = 1;
constexpr int8_t kMoveCommand = 2;
constexpr int8_t kGameWaitCommand = 18;
constexpr int8_t kStatusCommand = 22;
constexpr int kWaitsInARow = 30;  // one game wait a logic step, long enough for the other to die

// A computer character at cell (col, row) of the play stage, with one flow of these
// commands and the score its defeat gives.
deffix::Chara PlacedChara(int16_t col, int16_t row, const std::vector<flowfix::Command>& commands,
                          int32_t nScore) {
    flowfix::Flow flow;
    for (const flowfix::Command& command : commands) flow.commands.push_back(flowfix::CommandImage(command));
    deffix::Chara c;
    c.column = col;
    c.row = row;
    c.carriedItem = -1;
    c.score = nScore;
    c.flows.push_back(flowfix::FlowImage(753, flow));
    return c;
}

// A character floating over the floor whose flow runs a game wait of a tenth of a
// second in each of its first logic steps, then rests.
ByteWriter WaitingChara() {
    flowfix::Command wait;
    wait.type = kGameWaitCommand;
    wait.params = {1};
    flowfix::Command rest;
    rest.type = kRestCommand;
    rest.duration = 9999;
    std::vector<flowfix::Command> commands(kWaitsInARow, wait);
    commands.push_back(rest);
    deffix::Chara c = PlacedChara(6, 12, commands, 0);
    c.flying = 1;
    return deffix::CharaImage(753, c);
}

// A character in the last row, under the floor, which it falls out of the stage
// through as fast as it can.
ByteWriter FallingChara() {
    flowfix::Move down;
    down.direction = kDirCodeDown;
    down.speed = 100;
    const ByteWriter downImage = flowfix::MoveImage(753, down);
    flowfix::Command fall;
    fall.type = kMoveCommand;
    fall.duration = 10;
    fall.move = &downImage;
    return deffix::CharaImage(753, PlacedChara(15, 14, {fall}, 7));
}

// A floating block character whose flow sets its own hit points to 0.
ByteWriter SelfDefeatingBlockChara() {
    flowfix::Command empty;
    empty.type = kStatusCommand;
    empty.params.assign(18, 0);
    empty.params[4] = 1;  // hit points, of itself, set to the constant 0
    deffix::Chara c = PlacedChara(15, 8, {empty}, 5);
    c.blockChara = 1;
    c.flying = 1;
    return deffix::CharaImage(753, c);
}

// The project's settings with the defeat display on.
void ShowDefeats(const TempDir& dir) {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    FlushDirectoryCache();
    cSystemData settings;
    settings.m_bShowDefeat = 1;
    EXPECT_TRUE(settings.Save("data\\System.dat"));
    std::filesystem::current_path(previous);
    FlushDirectoryCache();
}

size_t CountWords(const std::string& text, const std::string& word) {
    size_t n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

struct cWalkCase {
    const char* name;
    std::vector<ByteWriter> charas;  // placed after the hero, in list order
    bool bShowDefeat;
    int nScore;  // the score of the character that was erased
    const char* hash;
};

}  // namespace

TEST(PlaystageWalks, ACharacterErasedByTheDrawingOfAnotherOnesGameWaitIsSkipped) {
    const cWalkCase cases[] = {
        {"falls out", {WaitingChara(), FallingChara()}, false, 7, "f78435d5bd55944d"},
        {"block defeats itself", {WaitingChara(), SelfDefeatingBlockChara()}, true, 5, "f303dc45e29cba23"},
    };
    for (const cWalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WritePlayProject(dir);
        WritePlayStage(dir, "walks.stg4", 24, 15, {}, c.charas);
        if (c.bShowDefeat) ShowDefeats(dir);
        WriteScript(dir, "400 -\n");
        for (const std::string& renderer : RunRenderers({"d3d32", "d3d16", "dd32", "dd16", "dd8"})) {
            SCOPED_TRACE(renderer);
            const ToolRun run =
                RunPlaystage(dir, "walks.stg4 --seed 1 --script walk.txt --dump --renderer " + renderer);
            ASSERT_EQ(run.nStatus, 0) << run.sErr;
            EXPECT_EQ(Line(run.sOut, "state"), c.hash) << run.sOut;
            // The waiting character stays; the other one is gone, defeated.
            EXPECT_EQ(CountWords(run.sOut, "\nchara "), 1u) << run.sOut;
            EXPECT_NE(run.sOut.find(" score " + std::to_string(c.nScore) + " totalscore "), std::string::npos)
                << run.sOut;
        }
    }
}
