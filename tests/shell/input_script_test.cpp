// tests/shell/input_script_test.cpp
// The input script: its lines read as runs of player 1's words, its faults refused
// with the line named, its frames handed out in order, and the shell's poll taking
// them in place of the devices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialog_answers.h"
#include "platform/keyboard.h"
#include "platform/message_queue.h"
#include "platform/window.h"
#include "shell/frame_timing.h"
#include "shell/input_script.h"
#include "shell/input_state.h"
#include "shell/scene_manager.h"

namespace {

// Just the three fields compared here, with a defaulted == so that whole lists of runs can be
// checked at once.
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

// A, B and C are buttons 0, 1 and 2, and Bn is button n with the word 1 << n: B2 gives 4 and B7
// 0x80. A count with no words after it means the same as "-".
TEST(InputScript, LinesBecomeRunsOfDirectionAndButtonWords) {
    struct Case {
        const char* text;
        std::vector<cRun> runs;
        std::vector<std::string> dialogs;
        // For each dialog line, the number of frames in the runs above it. In the last case "ok"
        // follows 2 frames, and the two answers after the run of 3 both stand at 5.
        std::vector<int64_t> dialogAt = {};
    };
    const Case cases[] = {
        {"30 R A\n", {{30, kDirRight, 1}}, {}},
        {"10 -\n", {{10, 0, 0}}, {}},
        {"10", {{10, 0, 0}}, {}},
        {"5 LU B2\n", {{5, kDirLeft | kDirUp, 4}}, {}},
        {"1 D U B7 C B", {{1, kDirDown | kDirUp, 0x80 | 4 | 2}}, {}},
        {"# a comment\n\n  2 L # held left\r\n3 -\n", {{2, kDirLeft, 0}, {3, 0, 0}}, {}},
        {"dialog  text yes please \n4 R\ndialog ok\n",
         {{4, kDirRight, 0}},
         {"text yes please", "ok"},
         {0, 4}},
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

// Blank lines count towards the line number and words are case-sensitive. A count too large for 32
// bits gets the same message as zero or a negative one.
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
        {"2 F13\n", "line 1: unknown word \"F13\""},
        {"2 f1\n", "line 1: unknown word \"f1\""},
        {"2 space\n", "line 1: unknown word \"space\""},
        {"2 - F1\n", "line 1: \"-\" stands alone"},
        {"2 - A\n", "line 1: \"-\" stands alone"},
        // A dialog answer is checked as the script is read, not when it falls due.
        {"2 -\ndialog yes\n", "line 2: dialog answer \"yes\": unknown answer"},
        {"dialog\n", "line 1: dialog answer \"\": unknown answer"},
        {"dialog click\n", "line 1: dialog answer \"click\": no control id"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        cInputScript script;
        std::string error;
        EXPECT_FALSE(script.Parse(c.text, &error));
        EXPECT_EQ(error, c.error);
        // Nothing of a refused script is kept: in "1 R\n0 R" the good first line is dropped along
        // with the bad second.
        EXPECT_TRUE(script.m_vRun.empty());
    }
}

// A folder opens as a stream that reads nothing: it is refused, not played as an empty
// script.
TEST(InputScript, AFolderIsNoScript) {
    cInputScript script;
    std::string error;
    EXPECT_FALSE(script.Load(testing::TempDir(), &error));
    EXPECT_EQ(error, "a folder, not an input script");
}

TEST(InputScript, FramesAreHandedOutInOrderThenNothing) {
    cInputScript script;
    // The error pointer may be null when the caller does not want the text.
    ASSERT_TRUE(script.Parse("2 R\n1 A\n", nullptr));
    EXPECT_EQ(script.TotalFrames(), 3);
    std::vector<cRun> frames;
    // Neither word starts at 0, so the zeros checked at the end show that the last call of Next,
    // the one returning false, cleared them.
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
    // Installs a poll hook that keeps using this script by its address, so it must be taken out
    // again before the script goes out of scope.
    FeedInputScript(&script);
    g_SceneManager.PollInput(states);
    EXPECT_EQ(states[0].m_wDir, kDirLeft | kDirDown);
    EXPECT_EQ(states[0].m_wButton, 2);
    // The direction number is worked out from the script's bits by the same rule as for the
    // configured devices.
    EXPECT_EQ(states[0].m_nDir, DirectionFromBits(&states[0].m_wDir));
    g_SceneManager.PollInput(states);
    EXPECT_EQ(states[0].m_wDir, 0) << "nothing is held once the script has run out";
    EXPECT_EQ(states[0].m_wButton, 0);
    EXPECT_EQ(states[0].m_nDir, 5);
    FeedInputScript(nullptr);
    EXPECT_EQ(GetInputPollHook(), nullptr);
}

// The fed script hands each dialog answer to the dialogs' queue once the frames above
// it are taken (those above the first frame at once); at the end, those no dialog took
// (queued and still waiting, or never due) are counted from the first.
TEST(InputScript, DialogAnswersAreQueuedAsTheyFallDueAndThoseUnusedCounted) {
    cInputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("dialog ok\n1 -\ndialog cancel\n# then\n1 -\ndialog key Tab\n", &error))
        << error;
    ClearDialogAnswers();
    std::vector<cInputState> states(1);
    FeedInputScript(&script);
    // The first answer has no frame above it, so feeding the script queues it before any poll.
    EXPECT_EQ(DialogAnswersWaiting(), 1u);
    g_SceneManager.PollInput(states);
    EXPECT_EQ(DialogAnswersWaiting(), 2u);
    // Two answers wait in the queue and the third is not yet due, which makes 3.
    EXPECT_EQ(script.UnusedDialogsNote(),
              "3 dialog answers of the script went unused, the first \"ok\" (line 1)");
    ClearDialogAnswers();  // as dialogs would have taken them
    EXPECT_EQ(script.UnusedDialogsNote(),
              "1 dialog answer of the script went unused, the first \"key Tab\" (line 6)");
    g_SceneManager.PollInput(states);
    EXPECT_EQ(DialogAnswersWaiting(), 1u);
    // The last answer has moved from not yet due to queued; it counts as unused either way, so the
    // note stays the same.
    EXPECT_EQ(script.UnusedDialogsNote(),
              "1 dialog answer of the script went unused, the first \"key Tab\" (line 6)");
    ClearDialogAnswers();
    EXPECT_EQ(script.UnusedDialogsNote(), "");
    FeedInputScript(nullptr);
}

namespace {

// GetAsyncKeyState sets the top bit of its 16-bit result while the key is down, which makes the
// value negative.
bool Held(int vk) {
    return GetAsyncKeyState(vk) < 0;
}

// Global because a window procedure has no other way to reach the test's data.
std::vector<MSG> g_Seen;

LRESULT Record(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    g_Seen.push_back(MSG{hWnd, msg, wParam, lParam});
    return 0;
}

}  // namespace

TEST(InputScript, NamedKeysAreHeldInTheKeyboardForTheirFramesBesidePlayerOnesWords) {
    cInputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("1 F1 Space R\n1 F3 A\n1 -\n", &error)) << error;
    std::vector<cInputState> states(1);
    FeedInputScript(&script);
    g_SceneManager.PollInput(states);
    EXPECT_TRUE(Held(VK_F1));
    EXPECT_TRUE(Held(VK_SPACE));
    EXPECT_FALSE(Held(VK_F3));
    EXPECT_EQ(states[0].m_wDir, kDirRight);
    EXPECT_EQ(states[0].m_wButton, 0) << "a key is not one of player 1's buttons";
    // Moving to the next run lets go of the keys that run does not name before the checks see the
    // keyboard.
    g_SceneManager.PollInput(states);
    EXPECT_FALSE(Held(VK_F1));
    EXPECT_FALSE(Held(VK_SPACE));
    EXPECT_TRUE(Held(VK_F3));
    EXPECT_EQ(states[0].m_wButton, 1);
    g_SceneManager.PollInput(states);
    EXPECT_FALSE(Held(VK_F3));

    // Taking the script away lets go of what it held.
    ASSERT_TRUE(script.Parse("9 F12 F2\n", &error)) << error;
    // The script is still fed, so the newly parsed run is played from its first frame without
    // another FeedInputScript.
    g_SceneManager.PollInput(states);
    EXPECT_TRUE(Held(VK_F12));
    EXPECT_TRUE(Held(VK_F2));
    // Eight of the nine frames are still to come, so the keys come up because the script is taken
    // away and not because the run ended.
    FeedInputScript(nullptr);
    EXPECT_FALSE(Held(VK_F12));
    EXPECT_FALSE(Held(VK_F2));
}

TEST(InputScript, EscGoingDownIsOneKeyPressToTheFocusedWindow) {
    SetWindowThread();
    // Clears windows left by earlier tests, so that the one created below is the window with the
    // focus.
    ResetWindowTable();
    WNDCLASSEXA wc;
    wc.lpfnWndProc = Record;
    wc.lpszClassName = "ScriptMain";
    ASSERT_TRUE(RegisterClassExA(&wc));
    const HWND hMain = CreateWindowExA(0, "ScriptMain", "", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr);
    // Drops whatever the window was sent while it was being created.
    g_Seen.clear();
    cInputScript script;
    ASSERT_TRUE(script.Parse("3 Esc\n1 -\n1 Esc L\n", nullptr));
    std::vector<cInputState> states(1);
    FeedInputScript(&script);
    // Five polls play the script out: 3 frames with Esc held, 1 without, 1 with it held again.
    for (int i = 0; i < 5; ++i) g_SceneManager.PollInput(states);
    FeedInputScript(nullptr);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    int nEscapes = 0;
    for (const MSG& m : g_Seen) {
        // Record keeps each message it is sent, so the other kinds are passed over.
        if (m.message != WM_KEYDOWN) continue;
        EXPECT_EQ(m.hwnd, hMain);
        EXPECT_EQ(m.wParam, static_cast<WPARAM>(VK_ESCAPE));
        ++nEscapes;
    }
    EXPECT_EQ(nEscapes, 2) << "a held Esc is pressed once, again after it was let go";
    ResetWindowTable();
}

// FrameLimit(1) allows one frame a second, so five passes in a row can only come from the pacing
// being off.
TEST(FramePacing, WithoutPacingEveryFrameMayStartAtOnce) {
    ResetFrameTiming();
    SetFramePacing(false);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(FrameLimit(1)) << i;
    // The switch is process-wide and has to be on again for the checks below and for later tests.
    SetFramePacing(true);
    // Forgets earlier frame starts, so that the next call counts as the first frame and passes
    // without a wait.
    ResetFrameTiming();
    EXPECT_TRUE(FrameLimit(1)) << "the first frame starts at once";
    EXPECT_FALSE(FrameLimit(1)) << "the next waits its second";
    ResetFrameTiming();
}
