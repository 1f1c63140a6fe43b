// tests/platform/keyboard_test.cpp
#include "platform/keyboard.h"

#include <gtest/gtest.h>

namespace {

// USB usage numbers of the keys (the numbers SDL's scancodes carry).
constexpr int kScA = 4;
constexpr int kScZ = 29;
// In the usage numbers 0 comes after 9, while the character code '0' comes before '1', so the
// digits cannot all share one offset.
constexpr int kSc0 = 39;
constexpr int kScF1 = 58;
// F1 to F12 are 58 to 69 and F13 jumps to 104, though its key code directly follows VK_F12.
constexpr int kScF13 = 104;
constexpr int kScRight = 79;
constexpr int kScLeft = 80;
constexpr int kScUp = 82;
constexpr int kScKpEnter = 88;
constexpr int kScKp8 = 96;
constexpr int kScKpPeriod = 99;
constexpr int kScYen = 137;
constexpr int kScLShift = 225;
constexpr int kScRShift = 229;
constexpr int kScReturn = 40;

// The held flag is the top bit of a signed 16-bit result, so a held key reads as a negative
// number.
bool Held(int vk) {
    return GetAsyncKeyState(vk) < 0;
}

// KeyboardReleaseAll leaves scripted holds in place, so a test that starts one must end it itself
// or the key stays held in the next test.
class Keyboard : public ::testing::Test {
protected:
    void SetUp() override { KeyboardReleaseAll(); }
    void TearDown() override { KeyboardReleaseAll(); }
};

struct ScancodeCase {
    int nScancode;
    bool bNumLock;
    int nVk;
};
// A keypad key has two codes, chosen by Num Lock: keypad 8 is VK_NUMPAD0 + 8 with it on and VK_UP
// with it off. Scancodes without a key, negative or too large, give 0.
const ScancodeCase kScancodeCases[] = {
    {kScA, true, 'A'},
    {kScZ, false, 'Z'},
    {kSc0, true, '0'},
    {kScF1, true, VK_F1},
    {kScF13, true, VK_F12 + 1},
    {kScLeft, true, VK_LEFT},
    {kScRight, false, VK_RIGHT},
    {kScKpEnter, true, VK_RETURN},
    {kScKp8, true, VK_NUMPAD0 + 8},
    {kScKp8, false, VK_UP},
    {kScKpPeriod, true, VK_DECIMAL},
    {kScKpPeriod, false, VK_DELETE},
    {kScYen, true, VK_OEM_5},
    {kScLShift, true, VK_LSHIFT},
    {0, true, 0},
    {-1, true, 0},
    {600, true, 0},
};

}  // namespace

TEST(KeyboardTable, ScancodesGiveTheWindowsKeyCodes) {
    for (const auto& c : kScancodeCases) {
        SCOPED_TRACE(c.nScancode);
        EXPECT_EQ(VirtualKeyFromScancode(c.nScancode, c.bNumLock), c.nVk);
    }
}

TEST_F(Keyboard, KeyReadsHeldBetweenItsDownAndUp) {
    EXPECT_EQ(GetAsyncKeyState('Z'), 0);
    KeyboardKeyEvent(kScZ, true, true);
    // The cast is needed because the signed result is -32768, which does not equal 0x8000. The
    // exact match also requires the low bits to be clear.
    EXPECT_EQ(static_cast<uint16_t>(GetAsyncKeyState('Z')), 0x8000);
    EXPECT_FALSE(Held('X'));
    KeyboardKeyEvent(kScZ, false, true);
    EXPECT_FALSE(Held('Z'));
}

TEST_F(Keyboard, AScriptedHoldAndTheDeviceEachKeepTheKeyHeld) {
    KeyboardHoldScripted(VK_F1, true);
    EXPECT_TRUE(Held(VK_F1));
    KeyboardKeyEvent(kScF1, true, true);
    KeyboardHoldScripted(VK_F1, false);
    EXPECT_TRUE(Held(VK_F1)) << "the real key is still down";
    KeyboardHoldScripted(VK_F1, true);
    KeyboardKeyEvent(kScF1, false, true);
    EXPECT_TRUE(Held(VK_F1)) << "the script still holds it";
    KeyboardReleaseAll();
    EXPECT_TRUE(Held(VK_F1)) << "losing the focus lets go of real keys only";
    KeyboardHoldScripted(VK_F1, false);
    EXPECT_FALSE(Held(VK_F1));
    for (int vk : {0, 256, -5}) KeyboardHoldScripted(vk, true);
    EXPECT_EQ(GetAsyncKeyState(0), 0);
}

TEST_F(Keyboard, RepeatedDownCountsOnce) {
    KeyboardKeyEvent(kScZ, true, true);
    KeyboardKeyEvent(kScZ, true, true);
    // A held key may repeat its down event but sends one up. Were each down counted, this up would
    // leave the count at 1 and Z stuck.
    KeyboardKeyEvent(kScZ, false, true);
    EXPECT_FALSE(Held('Z'));
}

TEST_F(Keyboard, CodeStaysHeldWhileAnyOfItsKeysIsDown) {
    // Each Shift key holds two codes, its own and the common VK_SHIFT, which is freed only when
    // both keys are up.
    KeyboardKeyEvent(kScLShift, true, true);
    KeyboardKeyEvent(kScRShift, true, true);
    KeyboardKeyEvent(kScLShift, false, true);
    EXPECT_TRUE(Held(VK_SHIFT));
    EXPECT_FALSE(Held(VK_LSHIFT));
    EXPECT_TRUE(Held(VK_RSHIFT));
    KeyboardKeyEvent(kScRShift, false, true);
    EXPECT_FALSE(Held(VK_SHIFT));

    KeyboardKeyEvent(kScUp, true, true);
    KeyboardKeyEvent(kScKp8, true, false);  // the keypad's up arrow
    KeyboardKeyEvent(kScUp, false, true);
    EXPECT_TRUE(Held(VK_UP));
    KeyboardKeyEvent(kScKp8, false, false);
    EXPECT_FALSE(Held(VK_UP));
}

TEST_F(Keyboard, ReleaseFreesTheCodeTheKeyWentDownWith) {
    KeyboardKeyEvent(kScKp8, true, false);
    // The up event alone would translate to VK_NUMPAD0 + 8. The release has to use the code stored
    // at the key's down, or VK_UP would stay held with no key left to free it.
    KeyboardKeyEvent(kScKp8, false, true);  // Num Lock switched on in between
    EXPECT_FALSE(Held(VK_UP));
    EXPECT_FALSE(Held(VK_NUMPAD0 + 8));
}

TEST_F(Keyboard, ReleaseAllLetsGoOfKeysAndButtons) {
    KeyboardKeyEvent(kScReturn, true, true);
    KeyboardMouseButtonEvent(1, true);
    EXPECT_TRUE(Held(VK_RETURN));
    EXPECT_TRUE(Held(VK_LBUTTON));
    KeyboardReleaseAll();
    EXPECT_FALSE(Held(VK_RETURN));
    EXPECT_FALSE(Held(VK_LBUTTON));
    // A key-up arriving after the release does not drive a count below zero.
    KeyboardKeyEvent(kScReturn, false, true);
    // From a count of -1 this down would only reach 0, and Return would read as up while pressed.
    KeyboardKeyEvent(kScReturn, true, true);
    EXPECT_TRUE(Held(VK_RETURN));
}

TEST_F(Keyboard, MouseButtonsAreKeyCodes) {
    KeyboardMouseButtonEvent(3, true);
    EXPECT_TRUE(Held(VK_RBUTTON));
    EXPECT_FALSE(Held(VK_LBUTTON));
    KeyboardMouseButtonEvent(3, false);
    EXPECT_FALSE(Held(VK_RBUTTON));
    KeyboardMouseButtonEvent(9, true);  // no code
}

TEST_F(Keyboard, CodesOutsideTheTableAreNeverHeld) {
    // -1 and 256 lie just outside the table's ends, and 0x10000 would become 0 if cut to 16 bits.
    for (int vk : {-1, 0, 256, 0x10000}) EXPECT_EQ(GetAsyncKeyState(vk), 0);
}
