// tests/tools/playstage_close_test.cpp
// The close that ends a playstage run arrives while a game wait shows the frozen scene:
// the wait ends, the flow goes on to a stage clear, and the game still closes, so the
// run ends with its hashes.
#include <gtest/gtest.h>

#include <string>

#include "tests/tools/playstage_run.h"

using namespace playstagefix;

namespace {

constexpr int8_t kClearCommandKind = 17;
constexpr int8_t kWaitCommandKind = 18;

// A flow of the hero: a game wait of ten seconds, then in the same step a stage clear.
ByteWriter WaitThenClearFlow() {
    flowfix::Command wait;
    wait.type = kWaitCommandKind;
    wait.noWait = 1;
    wait.params = {100};
    flowfix::Command clear;
    clear.type = kClearCommandKind;
    clear.params.assign(9, 0);
    flowfix::Flow flow;
    flow.commands.push_back(flowfix::CommandImage(wait));
    flow.commands.push_back(flowfix::CommandImage(clear));
    return flowfix::FlowImage(753, flow);
}

}  // namespace

TEST(PlaystageClose, ARunWhoseScriptEndsDuringAGameWaitBeforeAStageClearEnds) {
    TempDir dir;
    WritePlayProject(dir);
    WritePlayStage(dir, "wait.stg4", 24, 15, {WaitThenClearFlow()});
    // Far fewer frames than the wait lasts: the script runs out while it shows.
    WriteScript(dir, "40 -\n");
    const ToolRun run = RunPlaystage(dir, "wait.stg4 --seed 1 --script walk.txt");
    ASSERT_EQ(run.nStatus, 0) << run.sErr;
    // Stopped where the script ran out, inside the wait: the frame that began the wait
    // would have been presented after it, so one frame fewer than the script holds.
    EXPECT_EQ(Line(run.sOut, "frames"), "39") << run.sOut;
    EXPECT_NE(Line(run.sOut, "state"), "") << run.sOut;
}
