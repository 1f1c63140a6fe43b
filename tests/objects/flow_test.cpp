// tests/objects/flow_test.cpp
#include "objects/flow.h"

#include <gtest/gtest.h>

#include "objects/chara.h"
#include "objects/command_dispatch.h"
#include "records/project_switches.h"
#include "tests/objects/chara_fixtures.h"

using namespace charafix;

namespace {

// One command of a timing case. The number of steps is in calls of RunFrame, not in the units of a
// command definition.
struct TimedCommand {
    int bNoWait;
    int nSteps;
};

struct TimingCase {
    const char* name;
    std::vector<TimedCommand> commands;
    // Per step: the tags (1-based command positions) run, and RunFrame's result.
    std::vector<std::pair<std::vector<int>, int>> steps;
};

// In the first case command 1 takes three calls and command 2 the fourth, where RunFrame returns 1
// for a finished flow. In the second, the waited command ends after two calls and the flow with
// it, though the no-wait one still had three steps left.
const TimingCase kTimingCases[] = {
    {"two waited commands hand over once a step", {{0, 3}, {0, 1}}, {{{1}, 0}, {{1}, 0}, {{1}, 0}, {{2}, 1}}},
    {"a no-wait command starts with the next and the flow ends with the last",
     {{1, 5}, {0, 2}},
     {{{1, 2}, 0}, {{1, 2}, 1}}},
    {"a duration of 0 finishes in the first call", {{0, 0}}, {{{1}, 1}}},
    {"a no-wait command after a waited one starts with the third",
     {{0, 1}, {1, 3}, {0, 1}},
     {{{1}, 0}, {{2, 3}, 1}}},
};

}  // namespace

TEST(FlowRun, CommandsRunAndHandOverByTheirDurations) {
    for (const TimingCase& c : kTimingCases) {
        SCOPED_TRACE(c.name);
        std::vector<cCommandDef> commands;
        // The position counted from 1 is the command's tag, which the recording handler adds to
        // the run log.
        for (size_t i = 0; i < c.commands.size(); ++i)
            commands.push_back(Cmd(CMD_WAIT, c.commands[i].bNoWait, static_cast<int>(i) + 1));
        Stage s({Flow(19, commands)});
        cFlow& flow = s.chara.m_vFlow[0];
        // Written straight into the prepared instance, which skips the scaling from the
        // definition's units.
        for (size_t i = 0; i < c.commands.size(); ++i) flow.m_vInstance[i].m_nDuration = c.commands[i].nSteps;
        HandlerSwap swap({CMD_WAIT});
        flow.Start();
        for (size_t step = 0; step < c.steps.size(); ++step) {
            SCOPED_TRACE(step + 1);
            // The log grows across calls, so it is emptied to compare one step at a time.
            RunLog().clear();
            EXPECT_EQ(flow.RunFrame(), c.steps[step].second);
            EXPECT_EQ(RunLog(), c.steps[step].first);
        }
    }
}

TEST(FlowRun, AStopRequestEndsTheStepAfterTheCommand) {
    Stage s({Flow(19, {Cmd(CMD_WAIT, 1, 1), Cmd(CMD_WAIT, 0, 2)})});
    cFlow& flow = s.chara.m_vFlow[0];
    flow.m_vInstance[0].m_nDuration = 4;
    flow.m_vInstance[1].m_nDuration = 4;
    HandlerSwap swap({CMD_WAIT});
    flow.Start();
    // Replaces the recording handler with one that logs its tag and then asks the flow to stop.
    // The lambda can't capture the flow, so it reaches it through the global scene.
    CharaCommandHandlers[CMD_WAIT] = [](cChara*, cCommandInstance* lpInstance) {
        RunLog().push_back(lpInstance->m_lpCmd->m_nSound);
        g_lpPlayScene->m_lpFlow->m_bStop = 1;
        return 0;
    };
    EXPECT_EQ(flow.RunFrame(), 0);
    // Command 1 is no-wait, so command 2 would normally run in this same call. The stop request
    // keeps it out.
    EXPECT_EQ(RunLog(), std::vector<int>{1});
    EXPECT_EQ(flow.m_nCurrent, 1);
}

TEST(FlowRun, TheOpenMessageFlagFollowsMessagesAndLaterWaitedCommands) {
    Stage s(
        {Flow(19, {Cmd(CMD_MESSAGE, 0, 1), Cmd(CMD_WAIT, 1, 2), Cmd(CMD_WAIT, 0, 3), Cmd(CMD_WAIT, 0, 4)})});
    cFlow& flow = s.chara.m_vFlow[0];
    // With one step each, the first call runs the message alone and the second runs commands 2 and
    // 3 together. Command 4 would need a third call.
    for (auto& inst : flow.m_vInstance) inst.m_nDuration = 1;
    HandlerSwap swap({CMD_WAIT, CMD_MESSAGE});
    flow.Start();
    flow.RunFrame();  // the message finishes and leaves its window open
    EXPECT_EQ(flow.m_bMessageOpen, 1);
    flow.RunFrame();  // a no-wait command keeps it; the waited one that starts clears it
    EXPECT_EQ(flow.m_bMessageOpen, 0);
}

TEST(FlowRun, StopReleasesTheLockLetterOnlyOfARunningFlow) {
    Stage s({Flow(0, {Cmd(CMD_WAIT)}, 3)});
    cFlow& flow = s.chara.m_vFlow[0];
    // The flow hasn't started and holds no lock, so there is nothing to release.
    flow.Stop(s.chara);
    EXPECT_EQ(s.chara.m_bLetterRelease, 0);

    flow.Start();
    EXPECT_EQ(s.chara.m_vLetterLock[3], 1);
    EXPECT_EQ(s.chara.m_vLetterLockNow[3], 1);
    // Leftovers of a running flow, a pending parameter change and remaining steps, which Stop has
    // to clear.
    flow.m_lstParamChange.push_back({38, 1});
    flow.m_vInstance[0].m_nRemain = 5;
    flow.Stop(s.chara);
    EXPECT_EQ(flow.m_bRunning, 0);
    EXPECT_TRUE(flow.m_lstParamChange.empty());
    EXPECT_EQ(flow.m_vInstance[0].m_nRemain, 0);
    // Stop marks the letter for release and raises the character's common flag. The expected end
    // state is this request, not an immediate unlock.
    EXPECT_EQ(s.chara.m_vLetterRelease[3], 1);
    EXPECT_EQ(s.chara.m_bLetterRelease, 1);
}

TEST(FlowRun, StopForeverKeepsTheRunningFlagAndIsNeverOfferedAgain) {
    Stage s({Flow(0, {Cmd(CMD_WAIT)})});
    cFlow& flow = s.chara.m_vFlow[0];
    flow.Start();
    flow.StopForever(s.chara);
    EXPECT_EQ(flow.m_bRunning, 1);
    EXPECT_EQ(flow.m_bStoppedForever, 1);
    // The running flag alone could keep the trigger from starting the flow. With it cleared by
    // hand, the permanent stop is what has to refuse it.
    flow.m_bRunning = 0;
    s.chara.ResetFlowFrameFlags();
    s.chara.FireTrigger(0);
    EXPECT_EQ(flow.m_bRunning, 0);
}

TEST(FlowStart, ABeforeStageFlowRunsItsNoWaitLaterCommandsAtOnce) {
    Stage s({Flow(
        18, {Cmd(CMD_WAIT, 1, 1), Cmd(CMD_GAME_WAIT, 1, 2), Cmd(CMD_MESSAGE, 0, 3), Cmd(CMD_WARP, 1, 4)})});
    cFlow& flow = s.chara.m_vFlow[0];
    HandlerSwap swap({CMD_WAIT, CMD_GAME_WAIT, CMD_MESSAGE, CMD_WARP});
    flow.Start();
    // Start does all the work here, without a RunFrame. Tag 1 is left out for its command type,
    // not for standing first, as the CMD_WARP commands that open flows further down do run. Tag 3
    // is a waited command.
    EXPECT_EQ(RunLog(), (std::vector<int>{2, 4}));
    EXPECT_EQ(flow.m_bRunning, 0);
    EXPECT_EQ(flow.m_vInstance[1].m_bDone, 1);
    EXPECT_EQ(flow.m_vInstance[2].m_bDone, 0);
}

namespace {

// A no-wait flow operation: op on the flows chosen by `which` (0 this flow, 1 every
// other, 2 those of the ID).
cCommandDef Operate(int nOp, int nWhich, int nId = 0) {
    cCommandDef c = CmdWith(CMD_FLOW_OPERATION, {nOp, nWhich, nId});
    // A before-stage flow runs its no-wait commands inside Start, so the operation has to be one
    // to take effect there.
    c.m_bNoWait = 1;
    return c;
}

// Starts the character's first flow as a trigger would, and runs a step of it when it
// is of trigger 0; the tags of the recorded commands run, in order.
std::vector<int> StartFirstFlow(charafix::Stage& s) {
    // CMD_WARP alone is swapped for recording, so the flow operations keep their real handler and
    // really start flows.
    HandlerSwap swap({CMD_WARP});
    cFlow& first = s.chara.m_vFlow[0];
    first.Start();
    // Before-stage flows, trigger 18, have already run inside Start. A flow of trigger 0 needs a
    // step before its commands run.
    if (first.m_lpDef->m_byTrigger == 0) first.RunFrame();
    return RunLog();
}

}  // namespace

TEST(FlowStart, ABeforeStageFlowIsNotStartedAgainFromInsideItsOwnRun) {
    struct cCase {
        const char* name;
        std::vector<cFlowDef> flows;
        std::vector<int> run;  // the tags of the recorded commands, in order
    };
    // Tag 2 is missing in every row because the run ends at the command that would start it over.
    // With two flows, 1 starts 2, which logs 3 and tries to start 1 again. That ends the run of
    // flow 1, while flow 2 goes on to log 4.
    const cCase cases[] = {
        {"it starts itself", {Flow(18, {Cmd(CMD_WARP, 1, 1), Operate(0, 0), Cmd(CMD_WARP, 1, 2)})}, {1}},
        {"it starts itself by its ID",
         {Flow(18, {Cmd(CMD_WARP, 1, 1), Operate(0, 2, 1), Cmd(CMD_WARP, 1, 2)}, 0, 1)},
         {1}},
        {"two flows start each other",
         {Flow(18, {Cmd(CMD_WARP, 1, 1), Operate(0, 2, 2), Cmd(CMD_WARP, 1, 2)}, 0, 1),
          Flow(18, {Cmd(CMD_WARP, 1, 3), Operate(0, 2, 1), Cmd(CMD_WARP, 1, 4)}, 0, 2)},
         {1, 3, 4}},
        {"a flow of trigger 0 starts one that starts itself",
         {Flow(0, {Operate(0, 2, 1)}),
          Flow(18, {Cmd(CMD_WARP, 1, 1), Operate(0, 0), Cmd(CMD_WARP, 1, 2)}, 0, 1)},
         {1}},
    };
    for (const cCase& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s(c.flows);
        EXPECT_EQ(StartFirstFlow(s), c.run);
        for (const cFlow& f : s.chara.m_vFlow) {
            if (f.m_lpDef->m_byTrigger != 18) continue;
            EXPECT_EQ(f.m_bRunning, 0) << "the run ended where it would have started over";
            EXPECT_EQ(f.m_bBeforeStageRun, 0);
        }
    }
}

TEST(FlowStart, BeforeStageFlowsThatStartEveryOtherOneEndTheirNestedRuns) {
    // Each start of an other flow nests the runs of the ones not yet in progress: about
    // 11! runs for 12 such flows, were they not bounded.
    std::vector<cFlowDef> flows(12, Flow(18, {Operate(0, 1)}));
    Stage s(flows);
    // Without the bound this call would fail by not finishing in any useful time, rather than by a
    // wrong value.
    s.chara.m_vFlow[0].Start();
    for (const cFlow& f : s.chara.m_vFlow) EXPECT_EQ(f.m_bBeforeStageRun, 0);
    EXPECT_TRUE(s.chara.m_vFlow[1].MayStart()) << "the bound holds within one run only";
}

namespace {

// A before-stage flow of the ID that records its tag, then starts the flows of each ID
// given in turn.
cFlowDef Starter(int nId, int nTag, const std::vector<int>& startIds) {
    // The tag comes before the starts, so a run is counted even when one of them cuts it short.
    std::vector<cCommandDef> commands = {Cmd(CMD_WARP, 1, nTag)};
    for (int nStart : startIds) commands.push_back(Operate(0, 2, nStart));
    return Flow(18, commands, 0, nId);
}

}  // namespace

TEST(FlowStart, FlowsThatStartEachOtherInALoopRunOnceEachWithinOneOutermostRun) {
    struct cCase {
        const char* name;
        std::vector<cFlowDef> flows;  // the first is started; one of trigger 0 also runs a step
        std::vector<int> runs;        // how often each tag (1, 2, ...) was recorded
    };
    // The starting flow is of trigger 0 and so not part of a before-stage run. Each of the ten
    // flows it starts opens an outermost run of its own, in which all ten run once, giving 10 for
    // every tag.
    std::vector<cFlowDef> tenOfOneId = {Flow(0, {Operate(0, 2, 1)})};
    for (int i = 1; i <= 10; ++i) tenOfOneId.push_back(Starter(1, i, {1}));
    std::vector<cFlowDef> twelveStartingEveryOther;
    for (int i = 1; i <= 12; ++i)
        twelveStartingEveryOther.push_back(Flow(18, {Cmd(CMD_WARP, 1, i), Operate(0, 1)}));
    // Flows that already ran are refused only once a loop has closed. In the third row 3 tries to
    // start 2, which is still running, so the later start of 3 by flow 1 is refused. In the fourth
    // row 3 starts nothing, no loop closes, and it runs for both 2 and 1.
    const cCase cases[] = {
        {"a flow of trigger 0 starts ten of one ID that each start that ID: ten outermost runs", tenOfOneId,
         std::vector<int>(10, 10)},
        {"twelve that each start every other", twelveStartingEveryOther, std::vector<int>(12, 1)},
        {"after the loop closes, a flow that ran is not started again",
         {Starter(1, 1, {2, 3}), Starter(2, 2, {3}), Starter(3, 3, {2})},
         {1, 1, 1}},
        {"without a loop, a flow that two others start runs twice",
         {Starter(1, 1, {2, 3}), Starter(2, 2, {3}), Starter(3, 3, {})},
         {1, 1, 2}},
        {"without a loop, a flow started twice by one runs twice",
         {Starter(1, 1, {2, 2}), Starter(2, 2, {})},
         {1, 2}},
    };
    for (const cCase& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s(c.flows);
        std::vector<int> runs(c.runs.size(), 0);
        for (int nTag : StartFirstFlow(s)) {
            // ASSERT leaves the test at once, so a tag out of range can't index outside the
            // counters below.
            ASSERT_GE(nTag, 1);
            ASSERT_LE(nTag, static_cast<int>(runs.size()));
            ++runs[nTag - 1];
        }
        EXPECT_EQ(runs, c.runs);
        for (const cFlow& f : s.chara.m_vFlow) EXPECT_EQ(f.m_bBeforeStageRun, 0);
    }
}

TEST(FlowPrepare, DurationsAndSpeedsScaleWithCloneAndSteps) {
    cCommandDef move = Cmd(CMD_STRAIGHT);
    // Has to come before the first use of m_spMove, as it provides the record behind it.
    move.EnsureParamRecords(false);
    move.m_nDuration = 2;
    move.m_nDurationStep = 1;
    move.m_spMove->m_nSpeed = 10;
    move.m_spMove->m_nSpeedInc = 2;
    move.m_spMove->m_bInertia = 1;
    move.m_spMove->m_nMaxSpeed = 30;
    move.m_spMove->m_byDirection = 7;
    charafix::Stage s({}, 2);
    s.chara.m_nCloneValue = 3;
    cCommandInstance inst;
    PrepareCommandInstance(inst, move, s.chara);
    // With clone value 3 and two steps per frame: 2 + 1 * 3 = 5 units, times 6 and 2, is 60 steps.
    EXPECT_EQ(inst.m_nDuration, (2 + 1 * 3) * 6 * 2);
    // 10 + 2 * 3 = 16 tenths is 1.6 a frame, or 0.8 for each of the two steps.
    EXPECT_EQ(inst.m_dSpeed, (10 + 2 * 3) * 0.1 / 2);
    // With inertia on, the second speed takes the maximum: 30 tenths over two steps is 1.5. The
    // clone value adds nothing to it.
    EXPECT_EQ(inst.m_dSpeed2, 30 * 0.1 / 2);
    EXPECT_EQ(inst.m_byMoveFlag, 7);
}

TEST(FlowPrepare, SpeedFromSettingByMode) {
    cRecordingPlayScene scene;
    cCommandDef move = Cmd(CMD_STRAIGHT);
    move.EnsureParamRecords(false);
    // A reference into the command that the instance points to, so changes made through it between
    // calls reach the next SpeedFromSetting.
    cEdMove& m = *move.m_spMove;
    m.m_nDistance = 3;
    m.m_nDistanceInc = 1;
    cCommandInstance inst;
    inst.m_lpCmd = &move;

    m.m_bySpeedMode = 1;  // speed from distance and duration, in half blocks
    inst.m_nDuration = 10;
    EXPECT_EQ(SpeedFromSetting(&inst, 1), 0);
    // The distance is 3 + 1 * 1 = 4 half blocks, or 64 dots at 16 each, spread over 10 steps.
    EXPECT_EQ(inst.m_dSpeed, 64 / 10.0);

    m.m_bySpeedMode = 2;  // duration from distance and speed, in dots
    m.m_byDistanceUnit = 1;
    // Mode 1 has just overwritten the speed, so it is set again before mode 2 reads it.
    inst.m_dSpeed = -1.5;
    // 4 dots at 1.5 a step take 2.67 steps, cut to 2. The sign of the speed is ignored unless the
    // switch below is on, which gives -2.
    EXPECT_EQ(SpeedFromSetting(&inst, 1), 2);
    EXPECT_EQ(inst.m_nDuration, 2);
    AllowNegativeTimeSwitch() = 1;
    EXPECT_EQ(SpeedFromSetting(&inst, 1), -2);
    // The switch is global and no fixture restores it, so it is turned off here for later tests.
    AllowNegativeTimeSwitch() = 0;

    m.m_bySpeedMode = 5;
    EXPECT_EQ(SpeedFromSetting(&inst, 1), 3);
}
