// tests/shell/input_state_test.cpp
// The frame bookkeeping of the input state: history, pattern lists, key repeat and
// the one-shot latch, driven by scripted direction and button words.
#include "shell/input_state.h"

#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <vector>

namespace {

INPUTEVENT EventAt(const std::list<INPUTEVENT>& list, int i) {
    return *std::next(list.begin(), i);
}

void ExpectAllInactive(const std::vector<std::list<INPUTEVENT>>& lists) {
    for (const auto& list : lists) {
        ASSERT_EQ(list.size(), 32u);
        for (const INPUTEVENT& e : list) {
            EXPECT_EQ(e.bState, 0);
            EXPECT_EQ(e.nFrames, 0);
        }
    }
}

// Plays the words frame by frame as the play frame does: history, then events.
void Play(cInputState& s, uint16_t wDir, uint16_t wButton, int nFrames) {
    for (int i = 0; i < nFrames; ++i) {
        s.m_wDir = wDir;
        s.m_wButton = wButton;
        s.RecordHistory();
        s.RecordEvents();
    }
}

}  // namespace

TEST(InputState, StartsNeutralWithInactivePatternLists) {
    cInputState s;
    EXPECT_EQ(s.m_vecDirEvents.size(), 10u);
    EXPECT_EQ(s.m_vecButtonEvents.size(), 9u);
    ExpectAllInactive(s.m_vecDirEvents);
    ExpectAllInactive(s.m_vecButtonEvents);
    EXPECT_EQ(s.m_wDir, 0);
    EXPECT_EQ(s.m_nDir, 0);
    EXPECT_EQ(s.HistoryAt(0, 0), 0);
    EXPECT_EQ(s.m_nJoyRetry[0], 0);
}

TEST(InputState, HistoryLooksBackOverRunsOfEqualWords) {
    cInputState s;
    Play(s, 0, 0, 10);
    Play(s, kDirLeft, 0, 5);
    EXPECT_EQ(s.HistoryAt(0, 0), kDirLeft);
    EXPECT_EQ(s.HistoryAt(0, 4), kDirLeft);
    EXPECT_EQ(s.HistoryAt(0, 5), 0);
    EXPECT_EQ(s.HistoryAt(0, 7), 0);
    EXPECT_EQ(s.HistoryAt(1, 3), 0);
    EXPECT_EQ(s.HistoryAt(2, 0), 0);  // no such channel
    EXPECT_EQ(s.HistoryAt(-1, 0), 0);

    s.ClearHistory();
    EXPECT_EQ(s.m_nHistoryIndex[0], 0);
    EXPECT_EQ(s.m_History[0][1].nFrames, 0);
}

TEST(InputState, HistoryBeyondTheRingGivesTheOldestEntryReached) {
    cInputState s;
    // 40 single-frame changes: the ring keeps the newest 32 runs.
    for (int i = 0; i < 40; ++i) Play(s, static_cast<uint16_t>(i % 2 ? kDirUp : kDirDown), 0, 1);
    EXPECT_EQ(s.HistoryAt(0, 0), kDirUp);
    EXPECT_EQ(s.HistoryAt(0, 31), kDirDown);
    // Further back than the ring reaches gives its oldest entry.
    EXPECT_EQ(s.HistoryAt(0, 32), kDirDown);
    EXPECT_EQ(s.HistoryAt(0, 1000), kDirDown);
    EXPECT_EQ(s.HistoryAt(0, INT_MAX), kDirDown);
}

TEST(InputState, HistoryRunLengthSaturates) {
    cInputState s;
    s.m_History[1][0].nFrames = INT32_MAX - 1;
    Play(s, 0, 0, 3);
    EXPECT_EQ(s.m_History[1][0].nFrames, INT32_MAX);
    EXPECT_EQ(s.m_nHistoryIndex[1], 0);
}

TEST(InputState, PatternListsFollowAScriptedHistory) {
    cInputState s;
    Play(s, 0, 0, 3);
    Play(s, kDirLeft, 1, 2);
    Play(s, kDirLeft | kDirUp, 1 | 4, 1);
    const auto& d = s.m_vecDirEvents;
    const auto& b = s.m_vecButtonEvents;
    struct Expect {
        const std::list<INPUTEVENT>* list;
        std::vector<INPUTEVENT> front;
    };
    const Expect expects[] = {
        {&d[0], {{0, 3}, {1, 3}, {0, 0}}},  // no direction
        {&d[1], {{0, 1}, {1, 2}, {0, 3}}},  // left exactly
        {&d[3], {{0, 6}, {0, 0}}},          // up alone never held
        {&d[5], {{1, 1}, {0, 5}}},          // left and up
        {&d[9], {{1, 3}, {0, 3}}},          // any direction
        {&b[0], {{0, 3}, {1, 3}}},          // no button
        {&b[1], {{1, 3}, {0, 3}}},          // button 0
        {&b[3], {{1, 1}, {0, 5}}},          // button 2
        {&b[8], {{0, 6}, {0, 0}}},          // button 7
    };
    for (size_t n = 0; n < std::size(expects); ++n) {
        SCOPED_TRACE(n);
        const auto& list = *expects[n].list;
        ASSERT_EQ(list.size(), 32u);
        for (size_t i = 0; i < expects[n].front.size(); ++i) {
            EXPECT_EQ(EventAt(list, static_cast<int>(i)).bState, expects[n].front[i].bState) << i;
            EXPECT_EQ(EventAt(list, static_cast<int>(i)).nFrames, expects[n].front[i].nFrames) << i;
        }
    }
}

TEST(InputState, PatternListsStayThirtyTwoLongAndSaturate) {
    cInputState s;
    for (int i = 0; i < 50; ++i) Play(s, static_cast<uint16_t>(i % 2 ? kDirRight : 0), 0, 1);
    EXPECT_EQ(s.m_vecDirEvents[2].size(), 32u);
    EXPECT_EQ(EventAt(s.m_vecDirEvents[2], 0).bState, 1);
    EXPECT_EQ(EventAt(s.m_vecDirEvents[2], 31).bState, 0);

    std::list<INPUTEVENT> list(32);
    list.front() = {1, INT32_MAX - 1};
    cInputState::RecordEvent(list, 2, 2, true);
    cInputState::RecordEvent(list, 2, 2, true);
    EXPECT_EQ(list.front().nFrames, INT32_MAX);
    EXPECT_EQ(list.size(), 32u);
}

TEST(InputState, TrimEventsMakesEveryListInactive) {
    cInputState s;
    Play(s, kDirDown, 0x81, 4);
    s.TrimEvents();
    ExpectAllInactive(s.m_vecDirEvents);
    ExpectAllInactive(s.m_vecButtonEvents);
}

// The frames on which a held direction passes the key repeat, counted from the press.
std::vector<int> RepeatFrames(cInputState& s, uint16_t wHeld, int nFrames) {
    std::vector<int> passed;
    for (int f = 0; f < nFrames; ++f) {
        s.m_wDir = wHeld;
        s.ApplyKeyRepeat();
        if (s.m_wDir & wHeld) passed.push_back(f);
    }
    return passed;
}

TEST(InputKeyRepeat, HeldDirectionActsOnPressThenAfterDelayAndEveryInterval) {
    cInputState s;
    s.SetRepeat(18, 6);
    EXPECT_EQ(RepeatFrames(s, kDirLeft, 37), (std::vector<int>{0, 18, 24, 30, 36}));
    // Released for a frame and pressed again: the count starts over.
    EXPECT_TRUE(RepeatFrames(s, 0, 1).empty());
    EXPECT_EQ(RepeatFrames(s, kDirLeft, 19), (std::vector<int>{0, 18}));
    // Switching to the other side counts as a new press.
    EXPECT_EQ(RepeatFrames(s, kDirRight, 2), (std::vector<int>{0}));
}

TEST(InputKeyRepeat, AxesRepeatApart) {
    cInputState s;
    s.SetRepeat(18, 6);
    for (int f = 0; f < 5; ++f) {
        s.m_wDir = kDirUp;
        s.ApplyKeyRepeat();
    }
    // Left is pressed while up stays held: left passes, up stays filtered.
    s.m_wDir = kDirUp | kDirLeft;
    s.ApplyKeyRepeat();
    EXPECT_EQ(s.m_wDir, kDirLeft);
    EXPECT_EQ(s.m_wDirLog & 0xFF, (kDirUp << 4) | kDirUp | kDirLeft);
}

TEST(InputKeyRepeat, WithoutTimingAHeldDirectionActsOnce) {
    cInputState s;  // repeat never set: interval 0
    EXPECT_EQ(RepeatFrames(s, kDirDown, 40), (std::vector<int>{0}));
}

// Runs ButtonTriggered over a script of held button words; returns what passed.
std::vector<uint16_t> Triggered(cInputState& s, int nMask, const std::vector<uint16_t>& held) {
    std::vector<uint16_t> out;
    for (uint16_t w : held) {
        s.m_wButton = w;
        s.ButtonTriggered(nMask);
        out.push_back(s.m_wButton);
    }
    return out;
}

TEST(InputButtonLatch, PressActsOnceUntilAllMaskedButtonsAreReleased) {
    cInputState s;
    std::vector<uint16_t> zHeld(10, 1);
    std::vector<uint16_t> expect(10, 0);
    expect[0] = 1;
    EXPECT_EQ(Triggered(s, 0, zHeld), expect);
    // X joins while Z is still held: nothing until both are let go.
    EXPECT_EQ(Triggered(s, 0, {3, 2, 0, 2}), (std::vector<uint16_t>{0, 0, 0, 2}));
}

TEST(InputButtonLatch, TwoButtonsPressedTogetherBothPassOnTheFirstFrame) {
    cInputState s;
    EXPECT_EQ(Triggered(s, 0, {3, 3}), (std::vector<uint16_t>{3, 0}));
}

TEST(InputButtonLatch, ButtonsOutsideTheMaskPassUntouched) {
    cInputState s;
    EXPECT_EQ(Triggered(s, 3, {1 | 8, 1 | 8, 8}), (std::vector<uint16_t>{1 | 8, 8, 8}));
    EXPECT_EQ(s.m_bButtonLatch, 0);
}

TEST(InputState, ClearResetsDirectionAndButtons) {
    cInputState s;
    s.m_wDir = 5;
    s.m_nDir = 1;
    s.m_wButton = 7;
    s.Clear();
    EXPECT_EQ(s.m_wDir, 0);
    EXPECT_EQ(s.m_nDir, 5);
    EXPECT_EQ(s.m_wButton, 7);
    s.ClearButtons();
    EXPECT_EQ(s.m_wButton, 0);
}
