// platform/keyboard.cpp
// Held keys by virtual-key code. A code can be held by several keys at once (both
// Shift keys, both Enter keys, an arrow and the keypad's arrow), so each code keeps a
// count of the keys holding it; only the window thread changes the counts, and the
// other threads read them as atomics.
#include "platform/keyboard.h"

#include <SDL_scancode.h>

#include <array>
#include <atomic>

namespace {

// Translates SDL scancodes and mouse buttons into virtual-key codes and answers whether a code is
// held. An event first passes a per-key or per-button record, which drops repeats and unmatched
// releases, and then reaches Hold, which counts the holders of the code and of its side-neutral
// form. GetAsyncKeyState joins these counts with a separate set of scripted holds, so neither
// source can release the other's keys. The scancode map is built at compile time; the keypad's
// digits and point bypass it because their codes depend on Num Lock.
struct cScancodeVk {
    int nScancode;
    int nVk;
};

// Positions to codes as a US or Japanese keyboard gives them on Windows.
constexpr cScancodeVk kScancodeTable[] = {
    {SDL_SCANCODE_RETURN, VK_RETURN},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
    {SDL_SCANCODE_BACKSPACE, VK_BACK},
    {SDL_SCANCODE_TAB, VK_TAB},
    {SDL_SCANCODE_SPACE, VK_SPACE},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5},
    {SDL_SCANCODE_NONUSHASH, VK_OEM_5},  // the same key position as the backslash on Windows
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},
    {SDL_SCANCODE_GRAVE, VK_OEM_3},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},
    {SDL_SCANCODE_SLASH, VK_OEM_2},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL},
    {SDL_SCANCODE_PAUSE, VK_PAUSE},
    {SDL_SCANCODE_INSERT, VK_INSERT},
    {SDL_SCANCODE_HOME, VK_HOME},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR},
    {SDL_SCANCODE_DELETE, VK_DELETE},
    {SDL_SCANCODE_END, VK_END},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT},
    {SDL_SCANCODE_RIGHT, VK_RIGHT},
    {SDL_SCANCODE_LEFT, VK_LEFT},
    {SDL_SCANCODE_DOWN, VK_DOWN},
    {SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},
    {SDL_SCANCODE_KP_PLUS, VK_ADD},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102},
    {SDL_SCANCODE_APPLICATION, VK_APPS},
    {SDL_SCANCODE_EXECUTE, VK_EXECUTE},
    {SDL_SCANCODE_HELP, VK_HELP},
    {SDL_SCANCODE_MENU, VK_APPS},
    {SDL_SCANCODE_SELECT, VK_SELECT},
    {SDL_SCANCODE_STOP, 0xA9},  // browser stop
    {SDL_SCANCODE_MUTE, 0xAD},
    {SDL_SCANCODE_VOLUMEUP, 0xAF},
    {SDL_SCANCODE_VOLUMEDOWN, 0xAE},
    {SDL_SCANCODE_KP_COMMA, VK_SEPARATOR},
    {SDL_SCANCODE_INTERNATIONAL1, VK_OEM_102},  // the "ro" key of Japanese keyboards
    {SDL_SCANCODE_INTERNATIONAL2, VK_KANA},     // katakana/hiragana
    {SDL_SCANCODE_INTERNATIONAL3, VK_OEM_5},    // yen
    {SDL_SCANCODE_INTERNATIONAL4, VK_CONVERT},
    {SDL_SCANCODE_INTERNATIONAL5, VK_NONCONVERT},
    {SDL_SCANCODE_LANG1, VK_KANA},
    {SDL_SCANCODE_LANG2, VK_KANJI},
    {SDL_SCANCODE_LANG3, VK_KANA},
    {SDL_SCANCODE_LANG4, VK_KANA},
    {SDL_SCANCODE_CANCEL, VK_CANCEL},
    {SDL_SCANCODE_CLEAR, VK_CLEAR},
    {SDL_SCANCODE_PRIOR, VK_PRIOR},
    {SDL_SCANCODE_SEPARATOR, VK_SEPARATOR},
    {SDL_SCANCODE_CRSEL, 0xF7},
    {SDL_SCANCODE_EXSEL, 0xF8},
    {SDL_SCANCODE_LCTRL, VK_LCONTROL},
    {SDL_SCANCODE_LSHIFT, VK_LSHIFT},
    {SDL_SCANCODE_LALT, VK_LMENU},
    {SDL_SCANCODE_LGUI, VK_LWIN},
    {SDL_SCANCODE_RCTRL, VK_RCONTROL},
    {SDL_SCANCODE_RSHIFT, VK_RSHIFT},
    {SDL_SCANCODE_RALT, VK_RMENU},
    {SDL_SCANCODE_RGUI, VK_RWIN},
    {SDL_SCANCODE_AUDIONEXT, 0xB0},
    {SDL_SCANCODE_AUDIOPREV, 0xB1},
    {SDL_SCANCODE_AUDIOSTOP, 0xB2},
    {SDL_SCANCODE_AUDIOPLAY, 0xB3},
    {SDL_SCANCODE_AUDIOMUTE, 0xAD},
    {SDL_SCANCODE_MEDIASELECT, 0xB5},
    {SDL_SCANCODE_MAIL, 0xB4},
    {SDL_SCANCODE_CALCULATOR, 0xB7},
    {SDL_SCANCODE_COMPUTER, 0xB6},
    {SDL_SCANCODE_AC_SEARCH, 0xAA},
    {SDL_SCANCODE_AC_HOME, 0xAC},
    {SDL_SCANCODE_AC_BACK, 0xA6},
    {SDL_SCANCODE_AC_FORWARD, 0xA7},
    {SDL_SCANCODE_AC_STOP, 0xA9},
    {SDL_SCANCODE_AC_REFRESH, 0xA8},
    {SDL_SCANCODE_AC_BOOKMARKS, 0xAB},
    {SDL_SCANCODE_SLEEP, VK_SLEEP},
};

// Sizes both the map and the record of keys that are down, so one range check serves for either.
constexpr int kScancodeCount = SDL_NUM_SCANCODES;

// Fills the regular runs by arithmetic and the rest from the table, which is written last and
// would win over a run. Scancodes left at 0 have no virtual key. The result is a constant, so a
// table entry outside the array would stop the build.
constexpr std::array<uint8_t, kScancodeCount> BuildScancodeMap() {
    std::array<uint8_t, kScancodeCount> map{};
    for (int i = 0; i < 26; ++i) map[SDL_SCANCODE_A + i] = static_cast<uint8_t>('A' + i);
    // SDL places 0 after 9, while the character codes place it before 1, so 0 is set by itself.
    for (int i = 0; i < 9; ++i) map[SDL_SCANCODE_1 + i] = static_cast<uint8_t>('1' + i);
    map[SDL_SCANCODE_0] = '0';
    for (int i = 0; i < 12; ++i) map[SDL_SCANCODE_F1 + i] = static_cast<uint8_t>(VK_F1 + i);
    // F13 to F24 are a separate run in SDL's numbering but follow straight on in the virtual-key
    // codes, hence the 12.
    for (int i = 0; i < 12; ++i) map[SDL_SCANCODE_F13 + i] = static_cast<uint8_t>(VK_F1 + 12 + i);
    for (const cScancodeVk& e : kScancodeTable) map[e.nScancode] = static_cast<uint8_t>(e.nVk);
    return map;
}

constexpr std::array<uint8_t, kScancodeCount> kScancodeMap = BuildScancodeMap();

// The keypad from 1 to 9, then 0 and the point: with and without Num Lock.
constexpr int kKeypadNumLock[11] = {VK_NUMPAD0 + 1, VK_NUMPAD0 + 2, VK_NUMPAD0 + 3, VK_NUMPAD0 + 4,
                                    VK_NUMPAD0 + 5, VK_NUMPAD0 + 6, VK_NUMPAD0 + 7, VK_NUMPAD0 + 8,
                                    VK_NUMPAD0 + 9, VK_NUMPAD0,     VK_DECIMAL};
// Has the same order as the table above, since one index serves both: keypad 7 is index 6,
// VK_NUMPAD0 + 7 with Num Lock and VK_HOME without.
constexpr int kKeypadNavigation[11] = {VK_END,  VK_DOWN, VK_NEXT,  VK_LEFT,   VK_CLEAR, VK_RIGHT,
                                       VK_HOME, VK_UP,   VK_PRIOR, VK_INSERT, VK_DELETE};

// The side-neutral code that a left or right modifier also holds.
int NeutralModifier(int vk) {
    switch (vk) {
        case VK_LSHIFT:
        case VK_RSHIFT:
            return VK_SHIFT;
        case VK_LCONTROL:
        case VK_RCONTROL:
            return VK_CONTROL;
        case VK_LMENU:
        case VK_RMENU:
            return VK_MENU;
        default:
            return 0;
    }
}

// Indexed by virtual-key code, with index 0 unused. Left, right and neutral modifier codes have
// counts of their own.
std::array<std::atomic<uint16_t>, 256> g_HeldCount{};
// The code each key went down with (0: up). Window thread only.
std::array<uint8_t, kScancodeCount> g_ScancodeDown{};
// Indexed by SDL's button number, 1 to 3; index 0 is unused.
std::array<uint8_t, 4> g_MouseDown{};
// Keys an input script holds.
std::array<std::atomic<uint8_t>, 256> g_ScriptHeld{};

// Callers must pass real changes only, one down and one up per key, or the counts drift. With both
// Shift keys down VK_SHIFT stands at 2, and letting go of the left one leaves 1, so Shift still
// reads as held while VK_LSHIFT does not.
void Hold(int vk, bool bDown) {
    if (vk <= 0 || vk > 255) return;
    for (int code : {vk, NeutralModifier(vk)}) {
        if (code == 0) continue;
        if (bDown) {
            g_HeldCount[code].fetch_add(1);
        } else if (g_HeldCount[code].load() > 0) {
            g_HeldCount[code].fetch_sub(1);
        }
    }
}

// SDL numbers the middle button 2 and the right one 3.
constexpr int kMouseVk[4] = {0, VK_LBUTTON, VK_MBUTTON, VK_RBUTTON};

}  // namespace

SHORT GetAsyncKeyState(int vKey) {
    if (vKey <= 0 || vKey > 255) return 0;
    // Only the top bit is reported. As a SHORT the value is negative, so callers may test the sign
    // or the bit.
    return g_HeldCount[vKey].load() > 0 || g_ScriptHeld[vKey].load() ? static_cast<SHORT>(0x8000) : 0;
}

// Sets a flag, not a count: a second hold changes nothing and one release ends it. A key held on
// the keyboard as well still reads as held afterwards.
void KeyboardHoldScripted(int vKey, bool bHeld) {
    if (vKey > 0 && vKey <= 255) g_ScriptHeld[vKey].store(bHeld ? 1 : 0);
}

int VirtualKeyFromScancode(int nScancode, bool bNumLock) {
    // The keypad range runs from 1 through 9 and 0 to the point, which gives indexes 0 to 10 and
    // fits both tables.
    if (nScancode >= SDL_SCANCODE_KP_1 && nScancode <= SDL_SCANCODE_KP_PERIOD) {
        int i = nScancode - SDL_SCANCODE_KP_1;
        return bNumLock ? kKeypadNumLock[i] : kKeypadNavigation[i];
    }
    if (nScancode < 0 || nScancode >= kScancodeCount) return 0;
    return kScancodeMap[nScancode];
}

void KeyboardKeyEvent(int nScancode, bool bDown, bool bNumLock) {
    if (nScancode < 0 || nScancode >= kScancodeCount) return;
    uint8_t& held = g_ScancodeDown[nScancode];
    if (bDown) {
        // A key held down repeats its down event; counting the repeats would leave the key held
        // after its single release.
        if (held != 0) return;
        int vk = VirtualKeyFromScancode(nScancode, bNumLock);
        if (vk == 0) return;
        // The code is remembered because Num Lock may change before the release. Keypad 7 pressed
        // as VK_HOME must be released as VK_HOME, or that code would stay held.
        held = static_cast<uint8_t>(vk);
        Hold(vk, true);
    } else {
        // No record means the press had no code or was cleared by KeyboardReleaseAll, so there is
        // no count to take back.
        if (held == 0) return;
        Hold(held, false);
        held = 0;
    }
}

void KeyboardMouseButtonEvent(int nButton, bool bDown) {
    if (nButton < 1 || nButton > 3) return;
    // Drops an event that repeats the known state, so the button adds at most one to the count.
    if ((g_MouseDown[nButton] != 0) == bDown) return;
    g_MouseDown[nButton] = bDown ? 1 : 0;
    Hold(kMouseVk[nButton], bDown);
}

void KeyboardReleaseAll() {
    // The records are cleared along with the counts, so a late release is ignored and the next
    // press counts as new. Scripted holds are left as they are.
    g_ScancodeDown.fill(0);
    g_MouseDown.fill(0);
    for (auto& count : g_HeldCount) count.store(0);
}
