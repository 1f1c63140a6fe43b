// platform/joystick.cpp
// The table of pads by joystick number. Only the window thread changes it; the input
// poll reads it, so every access takes the one lock (the poll reads one pad per frame,
// the lock is never held for long).
#include "platform/joystick.h"

#include <array>
#include <bit>
#include <mutex>

namespace {

// Holds the latest axes, hat and buttons of up to kJoystickSlots pads, where the array index is
// the joystick number. The event functions find a pad by its instance id and store raw values;
// joyGetPosEx turns them into positions when asked, combining stick and hat. A pad has to be
// attached before its events count, since those for unknown ids are dropped.
struct cPadState {
    bool bAttached = false;
    int32_t nInstance = 0;
    int nAxisX = 0;
    int nAxisY = 0;
    int nHatBits = 0;
    DWORD dwButtons = 0;
};

std::mutex g_PadMutex;
std::array<cPadState, kJoystickSlots> g_Pads;

// The caller must hold g_PadMutex while it calls and while it uses the pointer; locking here as
// well would deadlock, as std::mutex is not recursive. bAttached is tested because a free slot
// holds instance 0, which could match a real id.
cPadState* FindPad(int32_t nInstance) {
    for (cPadState& pad : g_Pads) {
        if (pad.bAttached && pad.nInstance == nInstance) return &pad;
    }
    return nullptr;
}

}  // namespace

DWORD JoyAxisPosition(int nAxisValue, int nHatBits, bool bXAxis) {
    int low = bXAxis ? kJoyHatLeft : kJoyHatUp;
    int high = bXAxis ? kJoyHatRight : kJoyHatDown;
    // Left and up are tested first, so they win if both opposite bits are set.
    if (nHatBits & low) return 0;
    if (nHatBits & high) return 65535;
    if (nAxisValue < -32768) nAxisValue = -32768;
    if (nAxisValue > 32767) nAxisValue = 32767;
    // Shifts the signed range up: -32768 gives 0, 0 gives 32768 and 32767 gives 65535.
    return static_cast<DWORD>(nAxisValue + 32768);
}

MMRESULT joyGetPosEx(UINT uJoyID, JOYINFOEX* pji) {
    if (!pji || uJoyID >= kJoystickSlots) return JOYERR_PARMS;
    std::lock_guard<std::mutex> lock(g_PadMutex);
    const cPadState& pad = g_Pads[uJoyID];
    if (!pad.bAttached) return JOYERR_UNPLUGGED;
    pji->dwXpos = JoyAxisPosition(pad.nAxisX, pad.nHatBits, true);
    pji->dwYpos = JoyAxisPosition(pad.nAxisY, pad.nHatBits, false);
    pji->dwZpos = pji->dwRpos = pji->dwUpos = pji->dwVpos = kJoyAxisCentre;
    pji->dwButtons = pad.dwButtons;
    // With buttons 0 and 3 held the mask is 9 and the count is 2.
    pji->dwButtonNumber = static_cast<DWORD>(std::popcount(pad.dwButtons));
    pji->dwPOV = 0xFFFF;
    return JOYERR_NOERROR;
}

int JoystickAttach(int32_t nInstance) {
    std::lock_guard<std::mutex> lock(g_PadMutex);
    // All slots are searched for the id before a free one is taken; otherwise a pad in slot 3
    // would get a second number when slot 0 became free.
    for (UINT i = 0; i < kJoystickSlots; ++i) {
        if (g_Pads[i].bAttached && g_Pads[i].nInstance == nInstance) return static_cast<int>(i);
    }
    for (UINT i = 0; i < kJoystickSlots; ++i) {
        if (!g_Pads[i].bAttached) {
            // The slot is reset so the new pad starts centred with no buttons held.
            g_Pads[i] = cPadState{};
            g_Pads[i].bAttached = true;
            g_Pads[i].nInstance = nInstance;
            return static_cast<int>(i);
        }
    }
    return -1;
}

void JoystickDetach(int32_t nInstance) {
    std::lock_guard<std::mutex> lock(g_PadMutex);
    if (cPadState* pad = FindPad(nInstance)) *pad = cPadState{};
}

void JoystickDetachAll() {
    std::lock_guard<std::mutex> lock(g_PadMutex);
    g_Pads.fill(cPadState{});
}

void JoystickAxisEvent(int32_t nInstance, int nAxis, int nValue) {
    std::lock_guard<std::mutex> lock(g_PadMutex);
    cPadState* pad = FindPad(nInstance);
    if (!pad) return;
    if (nAxis == 0) pad->nAxisX = nValue;
    if (nAxis == 1) pad->nAxisY = nValue;
}

void JoystickHatEvent(int32_t nInstance, int nHat, int nHatBits) {
    std::lock_guard<std::mutex> lock(g_PadMutex);
    cPadState* pad = FindPad(nInstance);
    if (pad && nHat == 0) pad->nHatBits = nHatBits;
}

void JoystickButtonEvent(int32_t nInstance, int nButton, bool bDown) {
    std::lock_guard<std::mutex> lock(g_PadMutex);
    cPadState* pad = FindPad(nInstance);
    // The range check comes before the shift, which is undefined for a count outside the mask's
    // width.
    if (!pad || nButton < 0 || nButton > 31) return;
    DWORD bit = DWORD{1} << nButton;
    pad->dwButtons = bDown ? (pad->dwButtons | bit) : (pad->dwButtons & ~bit);
}
