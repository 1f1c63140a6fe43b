// tests/objects/anim_sequencer_test.cpp
#include "objects/anim_sequencer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shell/report_log.h"
#include "tests/support/temp_dir.h"

namespace {

// One call of Step is one tick, so the result lists the frame shown on each of n successive ticks,
// starting with the first advance.
std::vector<int32_t> Steps(cAnimSequencer& a, int n) {
    std::vector<int32_t> v;
    for (int i = 0; i < n; ++i) v.push_back(a.Step());
    return v;
}

// The table goes straight into the member without passing through Load, so nothing is cut at a
// control step and flags keep their values.
cAnimSequencer With(AnimSequenceTable table) {
    cAnimSequencer a;
    a.m_vSequence = std::move(table);
    return a;
}

class AnimSequencerTest : public ::testing::Test {
protected:
    // The log has to be open before a test steps a sequencer. The m_Dir member is constructed
    // before SetUp runs, so the temporary directory already exists by then.
    void SetUp() override { ASSERT_EQ(ReportLogInit("Report_Game.txt"), 1); }
    // Nothing was read out of range.
    std::string Log() {
        std::ifstream in("Report_Game.txt", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    TempDir m_Dir{true};
};

}  // namespace

// Each step is a frame, a duration and a no-interrupt flag. Step counts the tick before it returns
// a frame, so a starting step of duration 1 is already over on the first call: {1, 1}, {2, 1},
// loop gives 2, 1, 2. A jump lands in the same tick and its target gets its full duration, hence
// 7, 7, 8.
TEST_F(AnimSequencerTest, ControlStepsHoldLoopAndJump) {
    struct Case {
        const char* name;
        AnimSequenceTable table;
        std::vector<int32_t> frames;
    };
    const Case kCases[] = {
        {"hold", {{{3, 2, 0}, {ANIM_HOLD, 0, 0}}}, {3, 3, 3, 3, 3}},
        {"loop from the first call", {{{1, 1, 0}, {2, 1, 0}, {ANIM_LOOP, 0, 0}}}, {2, 1, 2, 1, 2}},
        {"durations 0 and 1 show one tick",
         {{{1, 0, 0}, {2, 1, 0}, {3, 3, 0}, {ANIM_LOOP, 0, 0}}},
         {2, 3, 3, 3, 1}},
        {"jump in the same tick",
         {{{5, 1, 0}, {ANIM_JUMP, 1, 0}}, {{7, 2, 0}, {8, 1, 0}, {ANIM_HOLD, 0, 0}}},
         {7, 7, 8, 8, 8}},
        {"other negative frames are shown and held at the end",
         {{{6, 1, 0}, {ANIM_END, 0, 0}}},
         {-4, -4, -4}},
        {"a control step alone holds", {{{ANIM_END, 0, 0}}}, {-4, -4, -4}},
        {"a loop step alone holds", {{{ANIM_LOOP, 0, 1}}}, {-2, -2}},
        {"a hold step alone holds", {{{ANIM_HOLD, 0, 0}}}, {-1, -1}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        cAnimSequencer a = With(c.table);
        EXPECT_EQ(Steps(a, static_cast<int>(c.frames.size())), c.frames);
    }
    // An empty log shows that the tables made only of a control step did not lead to an index out
    // of range either.
    EXPECT_EQ(Log(), "");
}

// Both the step left and the jump step carry the flag, and the jump still goes through. The table
// has five sequences so that index 4 exists. The first call lands on its step 0 with the tick at
// 0.
TEST_F(AnimSequencerTest, JumpIsForcedThroughTheNoInterruptFlag) {
    AnimSequenceTable table(5, AnimSequence{{0, 1, 0}, {ANIM_LOOP, 0, 0}});
    table[0] = {{9, 1, 1}, {ANIM_JUMP, 4, 1}};
    table[4] = {{44, 5, 0}, {ANIM_HOLD, 0, 0}};
    cAnimSequencer a = With(table);
    EXPECT_EQ(a.Step(), 44);
    EXPECT_EQ(a.m_nSequence, 4);
    EXPECT_EQ(a.m_nStep, 0);
    EXPECT_EQ(a.m_nTick, 0);
}

TEST_F(AnimSequencerTest, UnforcedChangesRespectTheNoInterruptFlag) {
    cAnimSequencer a = With({{{1, 3, 0}, {2, 3, 1}, {ANIM_LOOP, 0, 1}}, {{5, 1, 0}, {ANIM_HOLD, 0, 0}}});
    a.Step();
    a.Step();
    a.Step();  // now on the flagged step, one tick in
    a.Step();
    // Sequence 5 does not exist in this table, but the flag on the current step refuses the change
    // first, so sequence, step and tick stay as they were.
    EXPECT_EQ(a.SetSequence(5, 0), 0);
    EXPECT_EQ(a.m_nSequence, 0);
    EXPECT_EQ(a.m_nStep, 1);
    EXPECT_EQ(a.m_nTick, 1);
    // The current sequence again: accepted, nothing restarts.
    EXPECT_EQ(a.ChangeSequence(0, 0), 1);
    EXPECT_EQ(a.m_nStep, 1);
    EXPECT_EQ(a.m_nTick, 1);
    EXPECT_EQ(a.ChangeSequence(1, 0), 0);
    // The second argument forces the change past the flag that refused the same request just
    // before.
    EXPECT_EQ(a.ChangeSequence(1, 1), 1);
    EXPECT_EQ(a.GetFrame(), 5);
    // Step 0 of sequence 1 carries no flag.
    EXPECT_EQ(a.SetSequence(0, 0), 1);
    EXPECT_EQ(a.m_nTick, 0);
}

// With no sequences at all, frame 0 is returned, and even a request for sequence 2 is accepted,
// without a log entry. A bad index into a table that has sequences is logged instead.
TEST_F(AnimSequencerTest, EmptyTableGivesZero) {
    cAnimSequencer a;
    EXPECT_EQ(a.Step(), 0);
    EXPECT_EQ(a.GetFrame(), 0);
    EXPECT_EQ(a.SetSequence(2, 0), 1);
    EXPECT_EQ(a.Step(), 0);
    EXPECT_EQ(Log(), "");
}

TEST_F(AnimSequencerTest, LoadCutsEachArrayAtItsFirstControlStepAndTakesTheFlagsLowByte) {
    // The control step is itself copied and ends the array, so the {99, 9, 9} after it is never
    // taken: three steps remain. Of the flags only the low byte is kept, so 0x101 becomes 1, 0x100
    // becomes 0 and 0x2FF becomes 0xFF.
    const ANIMSTEP seq0[] = {{4, 2, 0x101}, {5, 2, 0x100}, {ANIM_HOLD, 0, 0x2FF}, {99, 9, 9}};
    const ANIMSTEP seq1[] = {{ANIM_END, 3, 0}, {99, 9, 9}};
    // The null pointer ends the list of sequences, so two are loaded.
    const ANIMSTEP* const table[] = {seq0, seq1, nullptr};
    cAnimSequencer a;
    a.m_vSequence = {{{1, 1, 1}}, {}, {}};
    // A sequence index left from the old table would be out of range in the new one. Load replaces
    // the old sequences and sets the index back to 0.
    a.m_nSequence = 2;
    a.Load(table);
    ASSERT_EQ(a.m_vSequence.size(), 2u);
    ASSERT_EQ(a.m_vSequence[0].size(), 3u);
    EXPECT_EQ(a.m_vSequence[0][0].bNoInterrupt, 1);
    EXPECT_EQ(a.m_vSequence[0][1].bNoInterrupt, 0);
    EXPECT_EQ(a.m_vSequence[0][2].bNoInterrupt, 0xFF);
    ASSERT_EQ(a.m_vSequence[1].size(), 1u);
    EXPECT_EQ(a.m_vSequence[1][0].nDuration, 3);
    EXPECT_EQ(a.m_nSequence, 0);

    a.Load(nullptr);  // a null table changes nothing
    EXPECT_EQ(a.m_vSequence.size(), 2u);
}

TEST_F(AnimSequencerTest, FixedTablesPlayAsTheObjectsExpect) {
    cAnimSequencer shot;
    shot.Load(ShotAnimTable);
    std::vector<int32_t> expected;
    for (int32_t frame : {1, 2}) expected.insert(expected.end(), 7, frame);
    // Frame 0 shows for 6 ticks where the others show for 7, because the first call already uses
    // up one tick of the starting step. 6 + 7 + 7 ticks and one ANIM_END make the 21 steps.
    expected.insert(expected.begin(), 6, 0);
    expected.push_back(ANIM_END);
    EXPECT_EQ(Steps(shot, 21), expected);
    EXPECT_EQ(shot.ChangeSequence(1, 0), 1);
    EXPECT_EQ(Steps(shot, 17).back(), 0);  // back to frame 0 after 8 ticks of each frame

    cAnimSequencer item;
    item.Load(ItemAnimTable);
    EXPECT_EQ(item.SetSequence(0, 0), 0);  // every item step refuses unforced changes
    EXPECT_EQ(Steps(item, 30).back(), 0);
}

// The jump stores the requested 7 in m_nSequence, but the lookup falls back to sequence 0 and
// shows its frame 3. The log entry names the bad index and the number of sequences, 2.
TEST_F(AnimSequencerTest, BadSequenceIndexIsLoggedAndPlaysSequenceZero) {
    cAnimSequencer a = With({{{3, 1, 0}, {ANIM_HOLD, 0, 0}}, {{8, 1, 0}, {ANIM_JUMP, 7, 0}}});
    ASSERT_EQ(a.SetSequence(1, 0), 1);
    EXPECT_EQ(a.Step(), 3);  // the jump names sequence 7, which does not exist
    EXPECT_EQ(a.m_nSequence, 7);
    EXPECT_NE(Log().find("err V[7] ( 2 , 24 )"), std::string::npos) << Log();
}
