// platform/joystick.h
// Joysticks as the multimedia joystick call reports them: numbered 0..15 in the order
// they were plugged in, two axes in 0..65535 (centre 32768) and a button mask. The
// window thread keeps each pad's latest state from its events (input_events.h); the
// thread that polls input reads it under a lock, so a reading is never half-updated.
#pragma once

#include "platform/win_types.h"

using MMRESULT = UINT;

constexpr MMRESULT JOYERR_NOERROR = 0;
constexpr MMRESULT JOYERR_PARMS = 165;
constexpr MMRESULT JOYERR_UNPLUGGED = 167;

constexpr DWORD JOY_RETURNX = 0x00000001;
constexpr DWORD JOY_RETURNY = 0x00000002;
constexpr DWORD JOY_RETURNBUTTONS = 0x00000080;

constexpr UINT kJoystickSlots = 16;
constexpr DWORD kJoyAxisCentre = 32768;

struct JOYINFOEX {
    DWORD dwSize = sizeof(JOYINFOEX);
    DWORD dwFlags = 0;
    DWORD dwXpos = 0;
    DWORD dwYpos = 0;
    DWORD dwZpos = 0;
    DWORD dwRpos = 0;
    DWORD dwUpos = 0;
    DWORD dwVpos = 0;
    DWORD dwButtons = 0;
    DWORD dwButtonNumber = 0;  // number of buttons held
    DWORD dwPOV = 0xFFFF;      // centred
    DWORD dwReserved1 = 0;
    DWORD dwReserved2 = 0;
};

// Fills X, Y, the buttons and the count of held buttons (the other axes read centred).
// JOYERR_UNPLUGGED when no pad has that number, JOYERR_PARMS for a number outside
// 0..15 or a null record.
MMRESULT joyGetPosEx(UINT uJoyID, JOYINFOEX* pji);

// Hat bits, as the pads report them.
constexpr int kJoyHatUp = 1;
constexpr int kJoyHatRight = 2;
constexpr int kJoyHatDown = 4;
constexpr int kJoyHatLeft = 8;

// An axis value of the pad's own range (-32768..32767) on the 0..65535 scale, where a
// hat held in the axis' direction pushes it to the end. Most pads report their cross
// as a hat, so it must steer too.
DWORD JoyAxisPosition(int nAxisValue, int nHatBits, bool bXAxis);

// Window thread: a pad with this instance id appeared; it takes the lowest free number.
// -1 when all sixteen numbers are taken (or the instance is known already: its number).
int JoystickAttach(int32_t nInstance);
// Window thread: the pad went away; its number becomes free and reads as unplugged.
void JoystickDetach(int32_t nInstance);
void JoystickDetachAll();
// Window thread: pad events. Axes beyond 0 (X) and 1 (Y), hats beyond the first and
// buttons beyond 31 are not reported by joyGetPosEx and are ignored.
void JoystickAxisEvent(int32_t nInstance, int nAxis, int nValue);
void JoystickHatEvent(int32_t nInstance, int nHat, int nHatBits);
void JoystickButtonEvent(int32_t nInstance, int nButton, bool bDown);
