// tests/objects/chara_triggers_test.cpp
#include <gtest/gtest.h>

#include "content/key_condition_def.h"
#include "objects/chara.h"
#include "objects/key_sequence.h"
#include "records/project_switches.h"
#include "shell/input_state.h"
#include "tests/objects/chara_fixtures.h"

using namespace charafix;

namespace {

// Tests when key sequences hold and when a trigger starts a character's flows. The first half
// builds input histories by hand, newest entry first, and passes them with key conditions,
// earliest first, to the sequence check. The second half fires triggers on a staged character and
// watches which flows run. Calling FireTrigger again stays within the same frame until
// ResetFlowFrameFlags begins the next, so the order of firing, stopping, releasing and resetting
// is what these tests examine. Switches and the shared input state are put back after use.
constexpr int kButton1 = kDirPatterns + 1;  // slot of button 1
constexpr int kRight = 2;

// An input whose pattern lists hold the given entries {state, frames}, newest first;
// the others hold one long inactive entry.
cInputState Input(std::vector<std::pair<int, std::vector<INPUTEVENT>>> lists) {
    cInputState in;
    // A long released entry gives every unlisted slot 500 frames of history, so a condition
    // looking backwards does not run out of entries there.
    for (auto& l : in.m_vecDirEvents) l = {{0, 500}};
    for (auto& l : in.m_vecButtonEvents) l = {{0, 500}};
    for (auto& [slot, entries] : lists) {
        auto& list =
            slot < kDirPatterns ? in.m_vecDirEvents[slot] : in.m_vecButtonEvents[slot - kDirPatterns];
        list.assign(entries.begin(), entries.end());
    }
    return in;
}

cKeyConditionDef Held(int slot, int nMin = 0, int nMax = 0) {
    cKeyConditionDef k;
    k.m_vKey.assign(kKeySlotCount, 0);
    // 1 asks for the slot to be held, 2 for it to be released, and 0 leaves it out of the test.
    k.m_vKey[slot] = 1;
    k.m_nMinFrames = static_cast<int16_t>(nMin);
    k.m_nMaxFrames = static_cast<int16_t>(nMax);
    // A maximum of 0 stands for no limit on the length of the run, so Held(slot) accepts a key
    // held for any time.
    k.m_bAnyLength = nMax == 0;
    return k;
}

int Sequence(std::vector<cKeyConditionDef> conds, const cInputState& in, int nTolerance, int bOverlap = 0,
             int bFacingLeft = 0) {
    // The pointers refer to the by-value parameter, which outlives the call below, so callers can
    // pass temporary conditions.
    std::vector<cKeyConditionDef*> ptrs;
    for (auto& c : conds) ptrs.push_back(&c);
    return KeySequenceHolds(ptrs, in, {nTolerance, bFacingLeft, bOverlap});
}

struct SequenceCase {
    const char* name;
    std::vector<INPUTEVENT> button1;
    int nTolerance, bOverlap, expected;
};

}  // namespace

// Right has been held for the last 5 frames after 20 frames without it; button 1
// must have been held (1 to 10 frames into its run) just before that run began.
TEST(KeySequence, AnEarlierConditionIsFoundBeforeTheLaterRunWithinTheTolerance) {
    // Right covers the latest 5 frames, so the earlier condition is looked for 6 frames back. Here
    // button 1 was held from 7 to 4 frames back, which puts that frame second in its run, within 1
    // to 10.
    const std::vector<INPUTEVENT> heldBefore = {{0, 3}, {1, 4}, {0, 100}};
    // Held from 12 to 9 frames back: the gap from frame 6 to frame 9 is 3, so tolerance 3 reaches
    // it and tolerance 2 does not.
    const std::vector<INPUTEVENT> heldThreeEarlier = {{0, 8}, {1, 4}, {0, 100}};
    // Held from 43 to 4 frames back, so frame 6 is the 38th of its run, and even 3 frames earlier
    // it is the 35th, beyond the maximum of 10.
    const std::vector<INPUTEVENT> heldTooLong = {{0, 3}, {1, 40}, {0, 100}};
    // Button 1 went down together with right, so it was not yet held 6 frames back; it counts only
    // when the runs may overlap.
    const std::vector<INPUTEVENT> heldOneLate = {{1, 5}, {0, 100}};
    const SequenceCase cases[] = {
        {"held just before", heldBefore, 0, 0, 1},
        {"three frames earlier, tolerance 3", heldThreeEarlier, 3, 0, 1},
        {"three frames earlier, tolerance 2", heldThreeEarlier, 2, 0, 0},
        {"three frames earlier, tolerance 0", heldThreeEarlier, 0, 0, 0},
        {"held longer than its range", heldTooLong, 3, 0, 0},
        {"one frame late, overlap off", heldOneLate, 3, 0, 0},
        {"one frame late, overlap on", heldOneLate, 3, 1, 1},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const cInputState in = Input({{kRight, {{1, 5}, {0, 20}}}, {kButton1, c.button1}});
        const int nResult = Sequence({Held(kButton1, 1, 10), Held(kRight)}, in, c.nTolerance, c.bOverlap);
        EXPECT_EQ(nResult, c.expected);
    }
}

TEST(KeySequence, TheLastConditionMustHoldNowAndAMirroredOneSwapsSides) {
    const cInputState in = Input({{kRight, {{1, 5}}}});
    EXPECT_EQ(Sequence({Held(1)}, in, 3), 0);
    cKeyConditionDef left = Held(1);
    // Facing left, a mirrored condition on slot 1 is read from slot 2, the one held here. Facing
    // right, it stays on slot 1 and fails.
    left.m_bMirror = 1;
    EXPECT_EQ(Sequence({left}, in, 3, 0, 1), 1);
    EXPECT_EQ(Sequence({left}, in, 3, 0, 0), 0);
}

TEST(KeySequence, ModesCombineTheTestedSlots) {
    const cInputState in = Input({{kRight, {{1, 5}}}, {kButton1, {{0, 5}, {1, 5}}}});
    cKeyConditionDef k = Held(kRight);
    k.m_vKey[kButton1] = 1;
    // Mode 0 wants both slots to match, mode 1 is content with one, and mode 2 wants exactly one.
    // Button 1 was released 5 frames ago, so at first just the direction matches.
    k.m_byMode = 0;
    EXPECT_EQ(Sequence({k}, in, 0), 0);
    k.m_byMode = 1;
    EXPECT_EQ(Sequence({k}, in, 0), 1);
    k.m_vKey[kButton1] = 2;  // released: both match now
    k.m_byMode = 2;
    EXPECT_EQ(Sequence({k}, in, 0), 0);
    k.m_byMode = 0;
    EXPECT_EQ(Sequence({k}, in, 0), 1);
}

TEST(KeySequence, CursorsStopAtTheOldestEntryKept) {
    // Right was held for two frames and nothing older is recorded: the earlier
    // condition lies before the history and fails instead of walking on.
    const cInputState in = Input({{kRight, {{1, 2}}}, {kButton1, {{1, 2}}}});
    EXPECT_EQ(Sequence({Held(kButton1), Held(kButton1), Held(kRight)}, in, 3), 0);
}

TEST(CharaTriggers, LockLettersHoldOtherAlwaysFlowsUntilReleasedAndTheFrameEnds) {
    Stage s(
        {Flow(0, {Cmd(CMD_WAIT, 0, 1)}, 3), Flow(0, {Cmd(CMD_WAIT, 0, 2)}, 3), Flow(1, {Cmd(CMD_WAIT)}, 3)});
    cChara& c = s.chara;
    // Both flows of trigger 0 use lock letter 3. The first one takes it when it starts, which
    // shuts out the second within the same call.
    c.FireTrigger(0);
    EXPECT_EQ(c.m_vFlow[0].m_bRunning, 1);
    EXPECT_EQ(c.m_vFlow[1].m_bRunning, 0);
    EXPECT_EQ(s.scene.m_lpActor, nullptr);

    // Stopping merely requests the release; the letter stays locked until ReleaseRequestedLetters
    // runs.
    c.m_vFlow[0].Stop(c);
    c.FireTrigger(0);  // still locked until the flow run releases the letter
    EXPECT_EQ(c.m_vFlow[1].m_bRunning, 0);
    c.ReleaseRequestedLetters();
    EXPECT_EQ(c.m_vLetterLock[3], 0);
    c.FireTrigger(0);  // the letter was taken during this frame
    // The lock is gone, but the letter is still marked as taken for this frame, so neither flow
    // may start.
    EXPECT_EQ(c.m_vFlow[1].m_bRunning, 0);
    EXPECT_EQ(c.m_vFlow[0].m_bRunning, 0);

    // The new frame clears that mark, and the first flow in order wins the letter again.
    c.ResetFlowFrameFlags();
    c.FireTrigger(0);
    EXPECT_EQ(c.m_vFlow[0].m_bRunning, 1);
    EXPECT_EQ(c.m_vFlow[1].m_bRunning, 0);
}

TEST(CharaTriggers, AFlowIsOfferedOncePerFrameUnlessEveryStepIsOn) {
    Stage s({Flow(1, {Cmd(CMD_WAIT)})});
    cChara& c = s.chara;
    s.scene.m_bFlowConditionsHold = 0;
    // The flow needs at least one condition for the scene to be asked; the scene then answers with
    // the flag set above and counts the question.
    c.m_Def.m_vFlow[0].m_vCondition.resize(1);
    c.FireTrigger(1);
    c.FireTrigger(1);
    // The second firing in one frame is not offered to the flow, even though its conditions failed
    // the first time.
    EXPECT_EQ(s.scene.m_nFlowConditionChecks, 1);
    OfferEveryStepSwitch() = 1;
    c.FireTrigger(1);
    OfferEveryStepSwitch() = 0;
    EXPECT_EQ(s.scene.m_nFlowConditionChecks, 2);
    s.scene.m_bFlowConditionsHold = 1;
    c.ResetFlowFrameFlags();
    c.FireTrigger(1);
    EXPECT_EQ(c.m_vFlow[0].m_bRunning, 1);
}

TEST(CharaTriggers, AKeyEdgeFlowStartsOnlyWhenTheKeysChange) {
    cFlowDef f = Flow(1, {Cmd(CMD_WAIT)});
    f.m_vKeyCondition = {Held(kRight)};
    Stage s({f});
    cChara& c = s.chara;
    // The hero reads player 1's input, which is also the controlling input here.
    const cInputState saved = g_InputStates[0];
    // A reference to the shared state, so the histories assigned later are what the next step
    // reads.
    cInputState& in = g_InputStates[0];
    in = Input({{kRight, {{1, 3}}}, {0, {{0, 3}}}});
    s.scene.m_lpHeroInput = &in;

    // One step plays one frame. The flow is stopped afterwards, because a flow still running could
    // not show a fresh start in the next step.
    auto step = [&] {
        c.ResetFlowFrameFlags();
        c.FireTrigger(1);
        const int bStarted = c.m_vFlow[0].m_bRunning;
        c.m_vFlow[0].Stop(c);
        return bStarted;
    };
    // Right has been held for 3 frames already, but the flow had not seen the keys hold before, so
    // this counts as the change.
    EXPECT_EQ(step(), 1);
    EXPECT_EQ(c.m_vFlow[0].m_nStartDir, kRight);
    EXPECT_EQ(step(), 0);  // still held
    in.m_vecDirEvents[kRight] = {{0, 1}, {1, 4}};
    // The released frame starts nothing, yet it must be offered: it lets the next press count as a
    // change again.
    EXPECT_EQ(step(), 0);
    in.m_vecDirEvents[kRight] = {{1, 1}, {0, 1}};
    EXPECT_EQ(step(), 1);
    c.m_Def.m_vFlow[0].m_bKeyRepeat = 1;
    EXPECT_EQ(step(), 1);  // repeating flows start while the keys hold
    g_InputStates[0] = saved;
}

TEST(CharaTriggers, TheEarlyOfferUsesUpTheFrameEvenWhileTheFlowRuns) {
    for (int bEarly : {0, 1}) {
        SCOPED_TRACE(bEarly);
        Stage s({Flow(1, {Cmd(CMD_WAIT)})});
        cChara& c = s.chara;
        c.FireTrigger(1);
        c.ResetFlowFrameFlags();
        OfferOnceEarlySwitch() = bEarly;
        c.FireTrigger(1);  // offered while it runs
        c.m_vFlow[0].Stop(c);
        c.FireTrigger(1);
        OfferOnceEarlySwitch() = 0;
        // With the early offer, the firing during the run used up the frame and the flow stays
        // stopped. Without it, the flow was still free to start once stopped.
        EXPECT_EQ(c.m_vFlow[0].m_bRunning, bEarly ? 0 : 1);
    }
}
