// tests/shell/input_poll_test.cpp
// Polling the keyboard and the joysticks into an input state, by the fixed keys and
// through the key configuration. Keys and pads are scripted through the platform's
// event entry points, as the window thread feeds them.
#include <gtest/gtest.h>

#include <climits>

#include "platform/joystick.h"
#include "platform/keyboard.h"
#include "shell/input_state.h"

namespace {

// USB usage numbers of the keys the tests press.
constexpr int kScLeft = 80;
constexpr int kScRight = 79;
constexpr int kScUp = 82;
constexpr int kScDown = 81;
constexpr int kScZ = 29;
constexpr int kScX = 27;
constexpr int kScF = 9;
constexpr int kScQ = 20;

// Ids that the events name the pads by. The joystick numbers used by the state follow the order of
// attaching: kPadA becomes 0 and kPadB, attached second, 1.
constexpr int32_t kPadA = 7001;
constexpr int32_t kPadB = 7002;

// The pad's own axis value that reads as the given 0..65535 position.
int AxisFor(DWORD position) {
    // Position 0 gives -32768, 32768 gives 0 and 65535 gives 32767. The cast comes first because
    // subtracting in the unsigned type would wrap below the centre.
    return static_cast<int>(position) - 32768;
}

// The keyboard, the joysticks and g_KeyConfig are process-wide, so they are put back before and
// after each test. The input state is new for each one.
class InputPoll : public ::testing::Test {
protected:
    void SetUp() override {
        KeyboardReleaseAll();
        JoystickDetachAll();
        DefaultKeyConfig(&g_KeyConfig);
        m_State.SetRepeat(18, 6);
        m_State.InitButtonMasks();
    }
    void TearDown() override {
        KeyboardReleaseAll();
        JoystickDetachAll();
        DefaultKeyConfig(&g_KeyConfig);
    }
    // The key stays down over any number of polls, until KeyboardReleaseAll runs in TearDown.
    static void Press(int scancode) { KeyboardKeyEvent(scancode, true, true); }
    // Returns 1 if this poll mode ran and 0 if the configuration is selected instead. The 60 is
    // the frame rate, from which the two-second joystick retry becomes 120 polls.
    int Simple() { return m_State.PollSimple(0, 3, 60); }
    int Configured() { return m_State.PollConfigured(1, 60); }

    cInputState m_State;
};

// nDir numbers the directions in rows from the top left: 1 2 3, 4 5 6, 7 8 9. So 5 is the centre,
// 2 is up and 8 is down.
struct ThresholdCase {
    DWORD x, y;
    uint16_t wDir;
    int nDir;
};
// Both limits count as moved, and they lie equally far from the ends: 10000 from 0, and 65535 -
// 55535 = 10000. One step inside them reads as centred.
const ThresholdCase kThresholdCases[] = {
    {10000, 32768, kDirLeft, 4},  {10001, 32768, 0, 5},
    {55535, 32768, kDirRight, 6}, {55534, 32768, 0, 5},
    {32768, 10000, kDirUp, 2},    {32768, 55535, kDirDown, 8},
    {0, 0, kDirLeft | kDirUp, 1}, {65535, 65535, kDirRight | kDirDown, 9},
};

}  // namespace

TEST_F(InputPoll, JoystickAxisThresholds) {
    JoystickAttach(kPadA);
    for (const auto& c : kThresholdCases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        // Both axes are set for each case, because a pad keeps its last position and the previous
        // case would show through.
        JoystickAxisEvent(kPadA, 0, AxisFor(c.x));
        JoystickAxisEvent(kPadA, 1, AxisFor(c.y));
        ASSERT_EQ(Simple(), 1);
        EXPECT_EQ(m_State.m_wDir, c.wDir);
        EXPECT_EQ(m_State.m_nDir, c.nDir);
    }
}

TEST_F(InputPoll, FixedKeysSetDirectionAndButtonBits) {
    Press(kScDown);
    Press(kScZ);
    Press(kScF);
    Press(kScQ);  // not one of the fixed keys
    ASSERT_EQ(Simple(), 1);
    EXPECT_EQ(m_State.m_wDir, kDirDown);
    EXPECT_EQ(m_State.m_nDir, 8);
    // Z is the first button key and gives bit 0, F is the eighth and gives bit 7: 1 + 0x80.
    EXPECT_EQ(m_State.m_wButton, 0x81);
}

TEST_F(InputPoll, BothArrowsHeldSetBothBitsWithoutConfigurationButOnlyLeftWithIt) {
    Press(kScLeft);
    Press(kScRight);
    Press(kScUp);
    Press(kScDown);
    ASSERT_EQ(Simple(), 1);
    EXPECT_EQ(m_State.m_wDir, kDirLeft | kDirRight | kDirUp | kDirDown);
    // Opposite arrows cancel to the centre here, while DirectionFromBits would turn the same four
    // bits into 1. The two rules differ, so one cannot simply replace the other.
    EXPECT_EQ(m_State.m_nDir, 5);

    g_KeyConfig.bUse = 1;
    ASSERT_EQ(Configured(), 1);
    // With the configuration, right is dropped while left is held, and down while up is held.
    EXPECT_EQ(m_State.m_wDir, kDirLeft | kDirUp);
    EXPECT_EQ(m_State.m_nDir, 1);
    EXPECT_EQ(DirectionFromBits(&m_State.m_wDir), 1);
}

// Direction and buttons are settled separately: a moved stick takes over the direction at once,
// but the keys' buttons stand until a joystick button is pressed.
TEST_F(InputPoll, MovedJoystickHidesTheKeyboardsDirection) {
    JoystickAttach(kPadA);
    JoystickAxisEvent(kPadA, 0, -32768);
    Press(kScRight);
    Press(kScX);
    ASSERT_EQ(Simple(), 1);
    EXPECT_EQ(m_State.m_wDir, kDirLeft);
    EXPECT_EQ(m_State.m_wButton, 2);  // the joystick pressed nothing: the keys count

    JoystickButtonEvent(kPadA, 2, true);
    ASSERT_EQ(Simple(), 1);
    EXPECT_EQ(m_State.m_wButton, 4);  // now only the joystick's buttons count
}

TEST_F(InputPoll, CentredJoystickLeavesTheKeyboardToSteer) {
    JoystickAttach(kPadA);
    Press(kScUp);
    ASSERT_EQ(Simple(), 1);
    EXPECT_EQ(m_State.m_wDir, kDirUp);
    EXPECT_EQ(m_State.m_nDir, 2);
    // The pad was found and read, so the keys steer because it is centred and not because it is
    // absent.
    EXPECT_EQ(m_State.m_bJoystick[0], 1);
}

TEST_F(InputPoll, HatMovesTheAxes) {
    JoystickAttach(kPadA);
    JoystickHatEvent(kPadA, 0, kJoyHatDown | kJoyHatRight);
    ASSERT_EQ(Simple(), 1);
    EXPECT_EQ(m_State.m_wDir, kDirRight | kDirDown);
}

TEST_F(InputPoll, AbsentJoystickIsPolledAgainEveryTwoSeconds) {
    ASSERT_EQ(Simple(), 1);  // no pad: the read fails
    EXPECT_EQ(m_State.m_bJoystick[0], 0);
    EXPECT_EQ(m_State.m_nJoyRetry[0], 120);
    JoystickAttach(kPadA);
    JoystickAxisEvent(kPadA, 0, -32768);
    // The failed read set the wait to 120. Each of these polls uses up one of them without looking
    // at the pad, though it is attached by now; the poll after the loop reads it.
    for (int f = 0; f < 120; ++f) {
        ASSERT_EQ(Simple(), 1);
        ASSERT_EQ(m_State.m_wDir, 0) << f;  // not read while waiting
    }
    ASSERT_EQ(Simple(), 1);
    EXPECT_EQ(m_State.m_wDir, kDirLeft);
    EXPECT_EQ(m_State.m_bJoystick[0], 1);
}

// A poll that returns 0 leaves the state alone, so the held left arrow never reaches m_wDir.
TEST_F(InputPoll, EachPollModeDoesNothingWhileTheOtherIsSelected) {
    Press(kScLeft);
    g_KeyConfig.bUse = 1;
    EXPECT_EQ(Simple(), 0);
    EXPECT_EQ(m_State.m_wDir, 0);
    g_KeyConfig.bUse = 0;
    EXPECT_EQ(Configured(), 0);
    EXPECT_EQ(m_State.m_wDir, 0);
}

TEST_F(InputPoll, ConfiguredEntriesComeFromKeysJoystickAxesAndButtons) {
    JoystickAttach(kPadA);
    JoystickAttach(kPadB);
    g_KeyConfig.bUse = 1;
    // The default count is 1, so the second pad has to be counted in before its entries can
    // answer.
    g_KeyConfig.nJoyCount = 2;
    // Entries 0 to 3 are left, right, up and down, and entries 4 to 11 are buttons 0 to 7. A
    // device of 0 or more names a joystick, and 8 the keyboard, with virtual-key codes.
    g_KeyConfig.Entry[0] = {0, kJoyAxisLeft};
    g_KeyConfig.Entry[3] = {1, kJoyAxisDown};
    g_KeyConfig.Entry[4] = {1, 0x10};          // button 4 of joystick 1
    g_KeyConfig.Entry[5] = {0, kJoyAxisLeft};  // axis codes do not count for buttons
    g_KeyConfig.Entry[6] = {8, 'Q'};
    JoystickAxisEvent(kPadA, 0, -32768);
    JoystickAxisEvent(kPadB, 1, 32767);
    JoystickButtonEvent(kPadB, 4, true);
    Press(kScQ);
    ASSERT_EQ(Configured(), 1);
    EXPECT_EQ(m_State.m_wDir, kDirLeft | kDirDown);
    EXPECT_EQ(m_State.m_nDir, 7);
    // Entry 4 gives bit 0 and entry 6 bit 2. Entry 5 would have added 2, but pad A's stick held
    // left does not press a button.
    EXPECT_EQ(m_State.m_wButton, 1 | 4);
}

TEST_F(InputPoll, ConfiguredJoystickButtonCanSteer) {
    JoystickAttach(kPadA);
    g_KeyConfig.bUse = 1;
    // A button code is a mask, 1 << 3 = 8. Unlike axis codes, which serve directions alone, masks
    // work in direction and button entries.
    g_KeyConfig.Entry[2] = {0, 0x8};  // button 3 means up
    JoystickButtonEvent(kPadA, 3, true);
    ASSERT_EQ(Configured(), 1);
    EXPECT_EQ(m_State.m_wDir, kDirUp);
}

TEST_F(InputPoll, UnpluggedSecondJoystickDoesNotHoldBackTheFirst) {
    JoystickAttach(kPadA);
    g_KeyConfig.bUse = 1;
    g_KeyConfig.nJoyCount = 2;
    g_KeyConfig.Entry[0] = {0, kJoyAxisLeft};
    JoystickAxisEvent(kPadA, 0, -32768);
    for (int f = 0; f < 3; ++f) {
        ASSERT_EQ(Configured(), 1);
        EXPECT_EQ(m_State.m_wDir, kDirLeft) << f;
    }
    // Each joystick has its own wait: the first poll failed and set 120, and the other two took it
    // to 118.
    EXPECT_EQ(m_State.m_nJoyRetry[1], 118);
}

TEST_F(InputPoll, DamagedConfigurationIsHeldToItsRecord) {
    g_KeyConfig.bUse = 1;
    g_KeyConfig.nCount = 1000;
    g_KeyConfig.nJoyCount = INT_MAX;
    // The codes are those of arrows held down below, so a direction would appear if the bad device
    // were taken for the keyboard.
    g_KeyConfig.Entry[0] = {9, VK_LEFT};  // no such device
    g_KeyConfig.Entry[1] = {-1, VK_RIGHT};
    g_KeyConfig.Entry[4] = {1000, 1};
    Press(kScLeft);
    Press(kScRight);
    Press(kScX);
    ASSERT_EQ(Configured(), 1);
    EXPECT_EQ(m_State.m_wDir, 0);
    EXPECT_EQ(m_State.m_wButton, 2);  // entry 5 is still X; nothing beyond entry 11 is read

    // nCount includes the four directions, so 5 leaves only entry 4 as a button and the held X of
    // entry 5 no longer counts.
    g_KeyConfig.nCount = 5;  // only button 0 is in use
    ASSERT_EQ(Configured(), 1);
    EXPECT_EQ(m_State.m_wButton, 0);
    // Negative counts act as no entries and no joysticks; the poll still runs and returns 1.
    g_KeyConfig.nCount = -3;
    g_KeyConfig.nJoyCount = -3;
    ASSERT_EQ(Configured(), 1);
    EXPECT_EQ(m_State.m_wButton, 0);
}

struct AxisButtonCase {
    DWORD x, y;
    uint16_t code;
    int on;
};
// The last three rows hold both axes at their low end, where left and up would answer, and must
// still give 0.
const AxisButtonCase kAxisButtonCases[] = {
    {10000, 32768, kJoyAxisLeft, 1},
    {10001, 32768, kJoyAxisLeft, 0},
    {55535, 32768, kJoyAxisRight, 1},
    {55534, 32768, kJoyAxisRight, 0},
    {32768, 10000, kJoyAxisUp, 1},
    {32768, 10001, kJoyAxisUp, 0},
    {32768, 55535, kJoyAxisDown, 1},
    {0, 0, kJoyAxisDown, 0},
    {0, 0, 1, 0},
    {0, 0, 0, 0},
    {0, 0, 256 | 1024, 0},
};

TEST(InputJoyAxisButton, AxisCodesMatchTheEndsOfTheAxes) {
    for (const auto& c : kAxisButtonCases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " code " << c.code);
        JOYINFOEX info;
        info.dwXpos = c.x;
        info.dwYpos = c.y;
        EXPECT_EQ(JoyAxisButton(&info, c.code), c.on);
    }
}

TEST(InputDirectionFromBits, LeftWinsOverRightAndUpOverDown) {
    const struct {
        uint16_t bits;
        int dir;
    } cases[] = {{0, 5}, {1, 4}, {2, 6}, {3, 4}, {4, 2}, {8, 8}, {12, 2}, {5, 1}, {10, 9}, {15, 1}};
    // Starting from 5, left takes 1 off and right adds 1, up takes 3 off and down adds 3. So 10
    // (right, down) gives 5 + 1 + 3 = 9, and 15 keeps left and up: 5 - 1 - 3 = 1.
    for (const auto& c : cases) EXPECT_EQ(DirectionFromBits(&c.bits), c.dir) << c.bits;
}
