// tests/platform/joystick_test.cpp
#include "platform/joystick.h"

#include <gtest/gtest.h>

namespace {

// Feeds pad events in by device id and reads the result back through joyGetPosEx by slot number,
// the number JoystickAttach returned for that id. The table of pads is shared by the whole
// process, so the fixture empties it before and after each test, and a test has to attach a pad
// before its events count. The axis arithmetic needs no pad and is checked on its own through a
// table of cases.
class Joystick : public ::testing::Test {
protected:
    void SetUp() override { JoystickDetachAll(); }
    void TearDown() override { JoystickDetachAll(); }
};

struct AxisCase {
    int nValue;
    int nHat;
    bool bX;
    DWORD dwPosition;
};
// The scale is the pad's value plus 32768: -22768 gives 10000. A hat direction on the asked axis
// overrides the stick, so full left with the hat held right reads 65535. -40000 would come out as
// -7232 and is held at 0.
const AxisCase kAxisCases[] = {
    {-32768, 0, true, 0},        {0, 0, true, 32768},
    {32767, 0, false, 65535},    {-22768, 0, true, 10000},
    {0, kJoyHatLeft, true, 0},   {-32768, kJoyHatRight, true, 65535},
    {0, kJoyHatUp, true, 32768},  // up moves Y, not X
    {0, kJoyHatUp, false, 0},    {0, kJoyHatDown | kJoyHatLeft, false, 65535},
    {-40000, 0, true, 0},  // out of the pad's range
};

}  // namespace

TEST(JoystickAxes, PadRangeMapsOntoTheMultimediaScaleAndTheHatSteers) {
    for (const auto& c : kAxisCases) {
        SCOPED_TRACE(testing::Message() << c.nValue << " hat " << c.nHat << " x " << c.bX);
        EXPECT_EQ(JoyAxisPosition(c.nValue, c.nHat, c.bX), c.dwPosition);
    }
}

TEST_F(Joystick, ReadingFollowsThePadsEvents) {
    ASSERT_EQ(JoystickAttach(42), 0);
    JOYINFOEX info;
    ASSERT_EQ(joyGetPosEx(0, &info), JOYERR_NOERROR);
    EXPECT_EQ(info.dwXpos, 32768u);
    EXPECT_EQ(info.dwYpos, 32768u);
    EXPECT_EQ(info.dwButtons, 0u);

    JoystickAxisEvent(42, 0, -32768);
    JoystickAxisEvent(42, 1, 32767);
    JoystickAxisEvent(42, 2, -32768);  // a third axis is not reported
    JoystickButtonEvent(42, 0, true);
    JoystickButtonEvent(42, 31, true);
    JoystickButtonEvent(42, 32, true);  // beyond the mask
    ASSERT_EQ(joyGetPosEx(0, &info), JOYERR_NOERROR);
    EXPECT_EQ(info.dwXpos, 0u);
    EXPECT_EQ(info.dwYpos, 65535u);
    EXPECT_EQ(info.dwZpos, 32768u);
    // Button n is bit n: buttons 0 and 31 give 0x00000001 + 0x80000000, and button 32 must not
    // wrap round onto bit 0.
    EXPECT_EQ(info.dwButtons, 0x80000001u);
    EXPECT_EQ(info.dwButtonNumber, 2u);

    JoystickButtonEvent(42, 0, false);
    // With the stick back at centre, 65535 can only come from the first hat.
    JoystickAxisEvent(42, 0, 0);
    JoystickHatEvent(42, 0, kJoyHatRight);
    JoystickHatEvent(42, 1, kJoyHatLeft);  // only the first hat steers
    ASSERT_EQ(joyGetPosEx(0, &info), JOYERR_NOERROR);
    EXPECT_EQ(info.dwXpos, 65535u);
    EXPECT_EQ(info.dwButtons, 0x80000000u);
}

TEST_F(Joystick, PadsTakeTheLowestFreeNumber) {
    EXPECT_EQ(JoystickAttach(100), 0);
    EXPECT_EQ(JoystickAttach(200), 1);
    EXPECT_EQ(JoystickAttach(100), 0);  // announced again
    // Moved off centre so that its kept state can be told from a fresh pad's 32768.
    JoystickAxisEvent(200, 0, -32768);
    JoystickDetach(100);
    JOYINFOEX info;
    EXPECT_EQ(joyGetPosEx(0, &info), JOYERR_UNPLUGGED);
    EXPECT_EQ(JoystickAttach(300), 0);
    ASSERT_EQ(joyGetPosEx(1, &info), JOYERR_NOERROR);
    EXPECT_EQ(info.dwXpos, 0u);  // pad 200 kept its number and state
    ASSERT_EQ(joyGetPosEx(0, &info), JOYERR_NOERROR);
    EXPECT_EQ(info.dwXpos, 32768u);  // the new pad starts centred
}

TEST_F(Joystick, SeventeenthPadGetsNoNumber) {
    for (int i = 0; i < static_cast<int>(kJoystickSlots); ++i) ASSERT_EQ(JoystickAttach(i), i);
    EXPECT_EQ(JoystickAttach(99), -1);
    JoystickAxisEvent(99, 0, -32768);  // events of an unnumbered pad change nothing
    JOYINFOEX info;
    for (UINT i = 0; i < kJoystickSlots; ++i) {
        ASSERT_EQ(joyGetPosEx(i, &info), JOYERR_NOERROR);
        EXPECT_EQ(info.dwXpos, 32768u);
    }
}

TEST_F(Joystick, BadNumbersAndRecordsAreRefused) {
    JOYINFOEX info;
    EXPECT_EQ(joyGetPosEx(kJoystickSlots, &info), JOYERR_PARMS);
    EXPECT_EQ(joyGetPosEx(0xFFFFFFFFu, &info), JOYERR_PARMS);
    EXPECT_EQ(joyGetPosEx(0, nullptr), JOYERR_PARMS);
    // Slot 3 is in range but empty, which is a different error from a number out of range.
    EXPECT_EQ(joyGetPosEx(3, &info), JOYERR_UNPLUGGED);
}
