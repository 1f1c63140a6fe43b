// shell/input_key_config.h
// The key configuration "user_data\KeyConfig.dat": which key, joystick button or
// joystick axis gives each direction and button. The file is made by the kit's key
// configuration tool; the player only reads it.
#pragma once

#include <cstdint>

constexpr int kKeyConfigEntries = 12;   // left, right, up, down, then buttons 0..7
constexpr int kKeyConfigJoysticks = 8;  // devices 0..7 are joysticks
constexpr int32_t kKeyConfigKeyboard = 8;
constexpr int kKeyConfigFileSize = 108;

// Axis codes of a joystick entry: the entry is on while the axis is at that end.
constexpr uint16_t kJoyAxisLeft = 256;
constexpr uint16_t kJoyAxisRight = 512;
constexpr uint16_t kJoyAxisUp = 1024;
constexpr uint16_t kJoyAxisDown = 2048;

struct KEYCONFIGENTRY {
    int32_t nDevice = 0;  // 0..7 a joystick number, 8 the keyboard
    uint16_t wCode = 0;   // keyboard: a virtual-key code; joystick: a button mask or an axis code
};

struct KEYCONFIG {
    KEYCONFIGENTRY Entry[kKeyConfigEntries];
    int32_t nCount = 0;     // entries in use: the four directions and the buttons
    int32_t nJoyCount = 0;  // joysticks 0..nJoyCount-1 are polled
    int32_t bUse = 0;       // 1: poll through this record; 0: the fixed keys
};

extern KEYCONFIG g_KeyConfig;

// Reads the 108-byte record (entries of {int32 device, uint16 code, 2 bytes padding},
// then count, joystick count and use flag, little-endian). 0 when the file cannot be
// opened. A shorter file fills the fields it holds whole and leaves the others as they
// were (logged); the values are not checked here but by the poll that uses them.
int ReadKeyConfig(const char* path, KEYCONFIG* out);
// The arrow keys and Z X C V A S D F on the keyboard, twelve entries, one joystick,
// not in use.
void DefaultKeyConfig(KEYCONFIG* out);
