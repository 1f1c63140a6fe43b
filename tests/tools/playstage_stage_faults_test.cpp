// tests/tools/playstage_stage_faults_test.cpp
// Stages of ordinary editor values that once brought the player down, each played by
// playstage to its end: before-stage flows that start themselves, alone, by their ID,
// two that start each other, and one that a flow of the play starts; ten characters
// whose flows start a loop of before-stage flows at every step; and a character of a
// hit group beyond the lists that leaves the stage while the game closes on the bad
// group. A sanitized build of the tool reports any stray memory access.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/tools/playstage_run.h"

using namespace playstagefix;

// A named namespace: the folder's test files are compiled several to a unit.
namespace stagefaultfix {

constexpr int8_t kAlwaysTrigger = 0;
constexpr int8_t kBeforeStageTrigger = 18;
constexpr int8_t kFlowOperationCommand = 16;
constexpr int8_t kStatusCommand = 22;

// A no-wait flow operation "start" on the flows that `which` chooses (0 this flow,
// 2 those of the ID).
ByteWriter StartFlowCommand(int32_t nWhich, int32_t nId) {
    flowfix::Command start;
    start.type = kFlowOperationCommand;
    start.noWait = 1;
    start.params = {0, nWhich, nId};
    return flowfix::CommandImage(start);
}

ByteWriter FlowOf(int8_t nTrigger, int8_t nId, std::vector<ByteWriter> commands) {
    flowfix::Flow flow;
    flow.trigger = nTrigger;
    flow.id = nId;
    flow.commands = std::move(commands);
    return flowfix::FlowImage(753, flow);
}

bool SanitizerSpoke(const std::string& err) {
    return err.find("Sanitizer") != std::string::npos || err.find("runtime error") != std::string::npos;
}

}  // namespace stagefaultfix

using namespace stagefaultfix;

TEST(PlaystageStageFaults, ABeforeStageFlowThatStartsItselfEndsAndThePlayGoesOn) {
    struct cCase {
        const char* name;
        std::vector<ByteWriter> heroFlows;
    };
    const cCase cases[] = {
        {"this flow", {FlowOf(kBeforeStageTrigger, 0, {StartFlowCommand(0, 0)})}},
        {"by its own ID", {FlowOf(kBeforeStageTrigger, 1, {StartFlowCommand(2, 1)})}},
        {"two that start each other",
         {FlowOf(kBeforeStageTrigger, 1, {StartFlowCommand(2, 2)}),
          FlowOf(kBeforeStageTrigger, 2, {StartFlowCommand(2, 1)})}},
        {"started in the middle of play",
         {FlowOf(kAlwaysTrigger, 0, {StartFlowCommand(2, 1)}),
          FlowOf(kBeforeStageTrigger, 1, {StartFlowCommand(0, 0)})}},
    };
    for (const cCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WritePlayProject(dir, c.heroFlows);
        WriteScript(dir, "60 R\n60 -\n");
        const ToolRun run = RunPlaystage(dir, "play.stg4 --seed 1 --script walk.txt");
        EXPECT_EQ(run.nStatus, 0) << run.sErr;
        EXPECT_FALSE(SanitizerSpoke(run.sErr)) << run.sErr;
        EXPECT_EQ(Line(run.sOut, "frames"), "120") << run.sOut;
    }
}

TEST(PlaystageStageFaults, TenCharactersWhoseFlowsStartALoopEveryFramePlayToTheEnd) {
    // Each character's flow of trigger 0 starts, once a frame, its ten before-stage
    // flows of ID 1, which each start the flows of ID 1: without a bound on the loop, as
    // many nested runs as the ways of ordering ten flows, at every start.
    std::vector<ByteWriter> charas;
    for (int16_t column : {4, 5, 6, 7, 8, 9, 12, 13, 14, 15}) {
        deffix::Chara c;
        c.column = column;
        c.row = 12;
        c.carriedItem = -1;
        c.flying = 1;  // it has no hit box to stand on the floor with
        c.flows.push_back(FlowOf(kAlwaysTrigger, 0, {StartFlowCommand(2, 1)}));
        for (int i = 0; i < 10; ++i)
            c.flows.push_back(FlowOf(kBeforeStageTrigger, 1, {StartFlowCommand(2, 1)}));
        charas.push_back(deffix::CharaImage(753, c));
    }
    TempDir dir;
    WritePlayProject(dir);
    WritePlayStage(dir, "loops.stg4", 24, 15, {}, charas);
    WriteScript(dir, "300 -\n");
    const ToolRun run = RunPlaystage(dir, "loops.stg4 --seed 1 --script walk.txt");
    EXPECT_EQ(run.nStatus, 0) << run.sErr;
    EXPECT_FALSE(SanitizerSpoke(run.sErr)) << run.sErr;
    EXPECT_EQ(Line(run.sOut, "frames"), "300") << run.sOut;
    // One line tells of the cut, however often it is made.
    const std::string report = Slurp(dir.File("Report_Game.txt"));
    size_t nLines = 0;
    for (size_t at = report.find("Before-stage flows"); at != std::string::npos;
         at = report.find("Before-stage flows", at + 1))
        ++nLines;
    EXPECT_EQ(nLines, 1u) << report;
}

TEST(PlaystageStageFaults, ACharacterOfABadHitGroupLeavesNoTraceWhenErased) {
    // A computer character of group 9 whose before-stage flow empties its own hit
    // points: it is filed under group 0 (the bad index is reported and closes the
    // game) and erased at once, while the hero's group 1 is checked against group 0.
    flowfix::Command empty;
    empty.type = kStatusCommand;
    empty.noWait = 1;
    empty.params.assign(18, 0);
    empty.params[4] = 1;  // hit points, of itself, set to the constant 0
    deffix::Chara c;
    c.column = 15;
    c.row = 12;
    c.carriedItem = -1;
    c.hitGroup = 9;
    c.flows.push_back(FlowOf(kBeforeStageTrigger, 0, {flowfix::CommandImage(empty)}));
    TempDir dir;
    WritePlayProject(dir);
    WritePlayStage(dir, "groups.stg4", 24, 15, {}, {deffix::CharaImage(753, c)});
    WriteScript(dir, "120 -\n");
    const ToolRun run = RunPlaystage(dir, "groups.stg4 --seed 1 --script walk.txt");
    EXPECT_FALSE(SanitizerSpoke(run.sErr)) << run.sErr;
    EXPECT_EQ(run.nStatus, 1) << "the game closes on the bad group: " << run.sErr;
    EXPECT_NE(run.sErr.find("err V[9]"), std::string::npos) << run.sErr;
}

// The hero's flow that runs at every step writes stage variable 999 (there are 256):
// each write is logged and asks the game to close, from the twelfth frame on. What the
// game asked decides, when it asked, however late the window thread acts on it: a run
// that was to stop after that frame, or at it, fails after the eleven frames before it
// (no hashes); one that stopped before it ends as a good play.
TEST(PlaystageStageFaults, ABadIndexFailsTheRunFromTheFrameThatAsksToClose) {
    flowfix::Command set;
    set.type = kStatusCommand;
    set.noWait = 1;
    set.params.assign(20, 0);
    set.params[0] = 1;  // a variable, not a status
    set.params[1] = 1;  // of the stage's bank
    set.params[2] = 999;
    TempDir dir;
    WritePlayProject(dir, {FlowOf(kAlwaysTrigger, 0, {flowfix::CommandImage(set)})});
    WriteScript(dir, "120 -\n");
    struct cCase {
        const char* args;
        int nStatus;
    };
    for (const cCase& c : {cCase{"--script walk.txt", 1}, cCase{"--frames 12", 1}, cCase{"--frames 11", 0}}) {
        SCOPED_TRACE(c.args);
        const ToolRun run = RunPlaystage(dir, std::string("play.stg4 --seed 1 ") + c.args);
        EXPECT_EQ(run.nStatus, c.nStatus) << run.sErr;
        if (c.nStatus == 1) {
            EXPECT_NE(run.sErr.find(
                          "playstage: the game closed on its own after 11 frames: err V[999] ( 256 , 4 )\n"),
                      std::string::npos)
                << run.sErr;
            EXPECT_EQ(Line(run.sOut, "state"), "") << run.sOut;
        } else {
            EXPECT_EQ(Line(run.sOut, "frames"), "11") << run.sOut;
        }
    }
}
