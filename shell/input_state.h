// shell/input_state.h
// One player's input, polled once per frame from the keyboard and the joysticks: the
// direction and button words, their history, the pattern lists that characters' key
// conditions read, and the key repeat and one-shot latch that the menus apply.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "platform/joystick.h"
#include "shell/input_key_config.h"

// Direction bits of m_wDir.
constexpr uint16_t kDirLeft = 1;
constexpr uint16_t kDirRight = 2;
constexpr uint16_t kDirUp = 4;
constexpr uint16_t kDirDown = 8;

// Joystick axis thresholds on the 0..65535 scale.
constexpr DWORD kJoyLowEnd = 10000;
constexpr DWORD kJoyHighEnd = 55535;

constexpr int kInputHistoryLength = 32;
constexpr int kInputEventLength = 32;
constexpr int kDirPatterns = 10;
constexpr int kButtonPatterns = 9;

struct INPUTHISTORY {
    int16_t nValue = 0;
    int32_t nFrames = 0;  // consecutive frames the value lasted
};

// One state of a pattern list: active or not, and for how many frames.
struct INPUTEVENT {
    int32_t bState = 0;
    int32_t nFrames = 0;
};

class cInputState {
public:
    cInputState();

    void InitButtonMasks();
    void SetRepeat(int nDelay, int nInterval);

    // The fixed keys (arrows, Z X C V A S D F) and joystick nJoy. nFlags bit 1: use the
    // joystick, bit 2: use the keyboard. 0 (nothing done) when the key configuration
    // is in use.
    int PollSimple(int nJoy, int nFlags, int nRetryFrames);
    // Through g_KeyConfig. 0 (nothing done) when it is not in use.
    int PollConfigured(int nPlayers, int nRetryFrames);

    void Clear();
    void ClearButtons();
    void ClearHistory();
    void RecordHistory();
    int HistoryAt(int nChannel, int nFramesAgo) const;
    void TrimEvents();
    void RecordEvents();
    static void RecordEvent(std::list<INPUTEVENT>& list, uint16_t wValue, uint16_t wPattern, bool bMask);
    void ApplyKeyRepeat();
    void ButtonTriggered(int nMask);

    uint16_t m_wDir = 0;
    uint16_t m_wButton = 0;
    uint16_t m_wDirLog = 0;
    INPUTHISTORY m_History[2][kInputHistoryLength];
    int32_t m_nHistoryIndex[2] = {0, 0};
    // Lists 0..9: no direction, left, right, up, down, left-up, left-down, right-up,
    // right-down, any direction. Each holds 32 states, newest first.
    std::vector<std::list<INPUTEVENT>> m_vecDirEvents;
    // Lists 0..8: no button, buttons 0..7.
    std::vector<std::list<INPUTEVENT>> m_vecButtonEvents;
    int32_t m_nDir = 0;  // 5 neutral, -1 left, +1 right, -3 up, +3 down
    int32_t m_nRepeatCountH = 0;
    int32_t m_nRepeatCountV = 0;
    int32_t m_nRepeatDelay = 0;
    int32_t m_nRepeatInterval = 0;
    int32_t m_bButtonLatch = 0;
    uint16_t m_wJoyButtonMask[8] = {};
    // Per joystick number: its last poll succeeded, and the frames to wait before an
    // absent one is polled again. Each joystick keeps its own, so an unplugged second
    // pad does not hold back the first.
    int32_t m_bJoystick[kKeyConfigJoysticks] = {};
    int32_t m_nJoyRetry[kKeyConfigJoysticks] = {};

private:
    // Reads joystick nJoy when it is due; false when it is absent or not due.
    bool ReadJoystick(int nJoy, int nRetryFrames, JOYINFOEX* info);
};

// Player 1 is element 0; it is polled every frame and read by the menus.
extern std::vector<cInputState> g_InputStates;

// 1 when the reading is at the end of the axis that the code names (256 X low, 512 X
// high, 1024 Y low, 2048 Y high); 0 for any other code.
int JoyAxisButton(const JOYINFOEX* info, uint16_t code);
// The numpad-style direction of the bits: left wins over right and up over down.
int DirectionFromBits(const uint16_t* pDir);
