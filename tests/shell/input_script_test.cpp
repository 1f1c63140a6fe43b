// tests/shell/input_script_test.cpp
// The input script: its lines read as runs of player 1's words, its faults refused
// with the line named, its frames handed out in order, and the shell's poll taking
// them in place of the devices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/frame_timing.h"
#include "shell/input_script.h"
#include "shell/input_state.h"
#include "shell/scene_manager.h"

namespace {

struct cRun {
    int32_t nFrames;
    uint16_t wDir, wButton;
    bool operator==(const cRun&) const = default;
};

std::vector<cRun> Runs(const cInputScript& script) {
    std::vector<cRun> v;
    for (const cScriptRun& r : script.m_vRun) v.push_back({r.nFrames, r.wDir, r.wButton});
    return v;
}

}  // namespace

TEST(InputScript, LinesBecomeRunsOfDirectionAndButtonWords) {
    struct Case {
        const char* text;
        std::vector<cRun> runs;
        std::vector<std::string> dialogs;
        std::vector<int64_t> dialogAt = {};
    };
    const Case cases[] = {
        {"30 R A\n", {{30, kDirRight, 1}}, {}},
        {"10 -\n", {{10, 0, 0}}, {}},
        {"10", {{10, 0, 0}}, {}},
        {"5 LU B2\n", {{5, kDirLeft | kDirUp, 4}}, {}},
        {"1 D U B7 C B", {{1, kDirDown | kDirUp, 0x80 | 4 | 2}}, {}},
        {"# a comment\n\n  2 L # held left\r\n3 -\n", {{2, kDirLeft, 0}, {3, 0, 0}}, {}},
        {"dialog  yes please \n4 R\ndialog\n", {{4, kDirRight, 0}}, {"yes please", ""}, {0, 4}},
        {"2 -\ndialog ok\n3 A\ndialog key Return\ndialog cancel\n1 -\n",
         {{2, 0, 0}, {3, 0, 1}, {1, 0, 0}},
         {"ok", "key Return", "cancel"},
         {2, 5, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        cInputScript script;
        std::string error;
        ASSERT_TRUE(script.Parse(c.text, &error)) << error;
        EXPECT_EQ(Runs(script), c.runs);
        EXPECT_EQ(script.m_vDialog, c.dialogs);
        EXPECT_EQ(script.m_vDialogAt, c.dialogAt);
    }
}

TEST(InputScript, AFaultyLineIsRefusedWithItsNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"R 30\n", "line 1: a frame count of 1 or more comes first, not \"R\""},
        {"1 R\n0 R\n", "line 2: a frame count of 1 or more comes first, not \"0\""},
        {"-3 -\n", "line 1: a frame count of 1 or more comes first, not \"-3\""},
        {"99999999999 -\n", "line 1: a frame count of 1 or more comes first, not \"99999999999\""},
        {"2 RR\n", "line 1: unknown word \"RR\""},
        {"\n\n2 r\n", "line 3: unknown word \"r\""},
        {"2 B8\n", "line 1: unknown word \"B8\""},
        {"2 - A\n", "line 1: \"-\" stands alone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        cInputScript script;
        std::string error;
        EXPECT_FALSE(script.Parse(c.text, &error));
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(script.m_vRun.empty());
    }
}

TEST(InputScript, FramesAreHandedOutInOrderThenNothing) {
    cInputScript script;
    ASSERT_TRUE(script.Parse("2 R\n1 A\n", nullptr));
    EXPECT_EQ(script.TotalFrames(), 3);
    std::vector<cRun> frames;
    uint16_t wDir = 9, wButton = 9;
    while (script.Next(&wDir, &wButton)) frames.push_back({1, wDir, wButton});
    EXPECT_EQ(frames, (std::vector<cRun>{{1, kDirRight, 0}, {1, kDirRight, 0}, {1, 0, 1}}));
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(script.FramesTaken(), 3);
    EXPECT_EQ(wDir, 0);
    EXPECT_EQ(wButton, 0);
}

TEST(InputScript, TheShellsPollTakesTheScriptInPlaceOfTheDevices) {
    cInputScript script;
    ASSERT_TRUE(script.Parse("1 LD B\n", nullptr));
    std::vector<cInputState> states(1);
    FeedInputScript(&script);
    g_SceneManager.PollInput(states);
    EXPECT_EQ(states[0].m_wDir, kDirLeft | kDirDown);
    EXPECT_EQ(states[0].m_wButton, 2);
    EXPECT_EQ(states[0].m_nDir, DirectionFromBits(&states[0].m_wDir));
    g_SceneManager.PollInput(states);
    EXPECT_EQ(states[0].m_wDir, 0) << "nothing is held once the script has run out";
    EXPECT_EQ(states[0].m_wButton, 0);
    EXPECT_EQ(states[0].m_nDir, 5);
    FeedInputScript(nullptr);
    EXPECT_EQ(GetInputPollHook(), nullptr);
}

TEST(FramePacing, WithoutPacingEveryFrameMayStartAtOnce) {
    ResetFrameTiming();
    SetFramePacing(false);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(FrameLimit(1)) << i;
    SetFramePacing(true);
    ResetFrameTiming();
    EXPECT_TRUE(FrameLimit(1)) << "the first frame starts at once";
    EXPECT_FALSE(FrameLimit(1)) << "the next waits its second";
    ResetFrameTiming();
}
