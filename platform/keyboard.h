// platform/keyboard.h
// The keyboard as the program polls it: the held state of each Windows virtual-key
// code, which "KeyConfig.dat" and the fixed keys name. The window thread keeps the
// state from its key events (input_events.h); any thread may read it at any time.
#pragma once

#include "platform/win_types.h"

using SHORT = int16_t;

// Virtual-key codes the program names. Letters and digits are their ASCII capitals.
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_CANCEL = 0x03;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_CLEAR = 0x0C;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_PAUSE = 0x13;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_KANA = 0x15;
constexpr int VK_KANJI = 0x19;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_CONVERT = 0x1C;
constexpr int VK_NONCONVERT = 0x1D;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_SELECT = 0x29;
constexpr int VK_EXECUTE = 0x2B;
constexpr int VK_SNAPSHOT = 0x2C;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_HELP = 0x2F;
constexpr int VK_LWIN = 0x5B;
constexpr int VK_RWIN = 0x5C;
constexpr int VK_APPS = 0x5D;
constexpr int VK_SLEEP = 0x5F;
constexpr int VK_NUMPAD0 = 0x60;
constexpr int VK_MULTIPLY = 0x6A;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SEPARATOR = 0x6C;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_DIVIDE = 0x6F;
constexpr int VK_F1 = 0x70;  // VK_F1 + n - 1 is Fn, up to F24
constexpr int VK_F2 = 0x71;
constexpr int VK_F3 = 0x72;
constexpr int VK_F4 = 0x73;
constexpr int VK_F5 = 0x74;
constexpr int VK_F6 = 0x75;
constexpr int VK_F7 = 0x76;
constexpr int VK_F8 = 0x77;
constexpr int VK_F9 = 0x78;
constexpr int VK_F10 = 0x79;
constexpr int VK_F11 = 0x7A;
constexpr int VK_F12 = 0x7B;
constexpr int VK_NUMLOCK = 0x90;
constexpr int VK_SCROLL = 0x91;
constexpr int VK_LSHIFT = 0xA0;
constexpr int VK_RSHIFT = 0xA1;
constexpr int VK_LCONTROL = 0xA2;
constexpr int VK_RCONTROL = 0xA3;
constexpr int VK_LMENU = 0xA4;
constexpr int VK_RMENU = 0xA5;
constexpr int VK_OEM_1 = 0xBA;  // ";:" on US keyboards
constexpr int VK_OEM_PLUS = 0xBB;
constexpr int VK_OEM_COMMA = 0xBC;
constexpr int VK_OEM_MINUS = 0xBD;
constexpr int VK_OEM_PERIOD = 0xBE;
constexpr int VK_OEM_2 = 0xBF;  // "/?"
constexpr int VK_OEM_3 = 0xC0;  // "`~"
constexpr int VK_OEM_4 = 0xDB;  // "[{"
constexpr int VK_OEM_5 = 0xDC;  // "\|", the yen key on Japanese keyboards
constexpr int VK_OEM_6 = 0xDD;  // "]}"
constexpr int VK_OEM_7 = 0xDE;  // "'\""
constexpr int VK_OEM_102 = 0xE2;

// The key's state: the high bit (0x8000, a negative SHORT) while it is held, else 0.
// The low "pressed since the last call" bit of Windows is not kept: nothing reads it.
// Codes outside 1..255 are never held.
SHORT GetAsyncKeyState(int vKey);

// The virtual-key code of a key by its position (USB usage number, which is also SDL's
// scancode number); 0 for keys that have none. Without Num Lock the keypad's digits and
// point are the navigation keys, as on Windows.
int VirtualKeyFromScancode(int nScancode, bool bNumLock);

// Window thread: a key went down or up. A key already down is not counted twice (key
// repeat), and its release frees the code it went down with even if Num Lock changed.
void KeyboardKeyEvent(int nScancode, bool bDown, bool bNumLock);
// Window thread: a mouse button (1 left, 2 middle, 3 right) went down or up.
void KeyboardMouseButtonEvent(int nButton, bool bDown);
// A key held or let go by an input script beside the devices (any thread): the key
// counts as held while either holds it. Codes outside 1..255 are ignored.
void KeyboardHoldScripted(int vKey, bool bHeld);
// Window thread: every key and button is released, as when the window loses the focus
// (no key-up arrives for keys let go while another window has it).
void KeyboardReleaseAll();
