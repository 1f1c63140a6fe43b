// shell/input_poll.cpp
// Reading the keyboard and the joysticks into an input state, by the fixed keys or
// through the key configuration. An absent joystick is polled again only after a
// wait, so an unplugged pad costs no time on the frames in between.
#include "platform/keyboard.h"
#include "shell/input_state.h"

namespace {

constexpr int kFixedButtonKeys[8] = {'Z', 'X', 'C', 'V', 'A', 'S', 'D', 'F'};

bool KeyHeld(int vKey) {
    return (GetAsyncKeyState(vKey) & 0x8000) != 0;
}

// One direction or button of the configuration, from the joystick readings of this
// frame (null for a joystick that was not read). Entries naming a device outside
// 0..8 are never on, so a damaged file cannot reach past the readings.
bool EntryOn(const KEYCONFIGENTRY& e, const JOYINFOEX* const* readings, bool bAxes) {
    if (e.nDevice == kKeyConfigKeyboard) return KeyHeld(e.wCode);
    if (e.nDevice < 0 || e.nDevice >= kKeyConfigJoysticks) return false;
    const JOYINFOEX* info = readings[e.nDevice];
    if (!info) return false;
    if (bAxes && JoyAxisButton(info, e.wCode)) return true;
    return (info->dwButtons & e.wCode) != 0;
}

}  // namespace

int JoyAxisButton(const JOYINFOEX* info, uint16_t code) {
    switch (code) {
        case kJoyAxisLeft:
            return info->dwXpos <= kJoyLowEnd;
        case kJoyAxisRight:
            return info->dwXpos >= kJoyHighEnd;
        case kJoyAxisUp:
            return info->dwYpos <= kJoyLowEnd;
        case kJoyAxisDown:
            return info->dwYpos >= kJoyHighEnd;
        default:
            return 0;
    }
}

int DirectionFromBits(const uint16_t* pDir) {
    int n = (*pDir & kDirLeft) ? 4 : (*pDir & kDirRight) ? 6 : 5;
    if (*pDir & kDirUp) {
        n -= 3;
    } else if (*pDir & kDirDown) {
        n += 3;
    }
    return n;
}

bool cInputState::ReadJoystick(int nJoy, int nRetryFrames, JOYINFOEX* info) {
    if (nJoy < 0 || nJoy >= kKeyConfigJoysticks) return false;
    if (!m_bJoystick[nJoy] && m_nJoyRetry[nJoy] > 0) {
        --m_nJoyRetry[nJoy];
        return false;
    }
    info->dwFlags = JOY_RETURNX | JOY_RETURNY | JOY_RETURNBUTTONS;
    if (joyGetPosEx(static_cast<UINT>(nJoy), info) != JOYERR_NOERROR) {
        m_bJoystick[nJoy] = 0;
        m_nJoyRetry[nJoy] = nRetryFrames * 2;
        return false;
    }
    m_bJoystick[nJoy] = 1;
    return true;
}

int cInputState::PollSimple(int nJoy, int nFlags, int nRetryFrames) {
    if (g_KeyConfig.bUse) return 0;
    bool bMoved = false;
    bool bPressed = false;
    JOYINFOEX info;
    if (ReadJoystick(nJoy, nRetryFrames, &info) && (nFlags & 1)) {
        m_nDir = 5;
        m_wDir = 0;
        if (info.dwXpos <= kJoyLowEnd) {
            m_wDir |= kDirLeft;
            m_nDir = 4;
        } else if (info.dwXpos >= kJoyHighEnd) {
            m_wDir |= kDirRight;
            m_nDir = 6;
        }
        if (info.dwYpos <= kJoyLowEnd) {
            m_wDir |= kDirUp;
            m_nDir -= 3;
        } else if (info.dwYpos >= kJoyHighEnd) {
            m_wDir |= kDirDown;
            m_nDir += 3;
        }
        bMoved = m_nDir != 5;
        m_wButton = 0;
        for (int i = 0; i < 8; ++i) {
            if (info.dwButtons & m_wJoyButtonMask[i]) m_wButton |= static_cast<uint16_t>(1u << i);
        }
        bPressed = m_wButton != 0;
    }
    if (nFlags & 2) {
        if (!bMoved) {
            // Opposite arrows held together both set their bits and cancel in m_nDir.
            m_nDir = 5;
            m_wDir = 0;
            static constexpr struct {
                int nKey;
                uint16_t wBit;
                int nStep;
            } kArrows[4] = {{VK_LEFT, kDirLeft, -1},
                            {VK_RIGHT, kDirRight, 1},
                            {VK_UP, kDirUp, -3},
                            {VK_DOWN, kDirDown, 3}};
            for (const auto& a : kArrows) {
                if (!KeyHeld(a.nKey)) continue;
                m_wDir |= a.wBit;
                m_nDir += a.nStep;
            }
        }
        if (!bPressed) {
            m_wButton = 0;
            for (int i = 0; i < 8; ++i) {
                if (KeyHeld(kFixedButtonKeys[i])) m_wButton |= static_cast<uint16_t>(1u << i);
            }
        }
    }
    return 1;
}

int cInputState::PollConfigured(int nPlayers, int nRetryFrames) {
    const KEYCONFIG& config = g_KeyConfig;
    if (!config.bUse) return 0;
    JOYINFOEX infos[kKeyConfigJoysticks];
    const JOYINFOEX* readings[kKeyConfigJoysticks] = {};
    // Only joysticks 0..7 can be named by an entry, whatever the file's count says.
    for (int j = 0; j < config.nJoyCount && j < kKeyConfigJoysticks; ++j) {
        if (ReadJoystick(j, nRetryFrames, &infos[j])) readings[j] = &infos[j];
    }
    // The record holds one player's entries, so only this state is polled.
    if (nPlayers < 1) return 1;
    m_nDir = 5;
    m_wDir = 0;
    m_wButton = 0;
    const KEYCONFIGENTRY* e = config.Entry;
    if (EntryOn(e[0], readings, true)) {
        m_wDir |= kDirLeft;
        m_nDir -= 1;
    } else if (EntryOn(e[1], readings, true)) {
        m_wDir |= kDirRight;
        m_nDir += 1;
    }
    if (EntryOn(e[2], readings, true)) {
        m_wDir |= kDirUp;
        m_nDir -= 3;
    } else if (EntryOn(e[3], readings, true)) {
        m_wDir |= kDirDown;
        m_nDir += 3;
    }
    // A count beyond the twelve entries of the record is held to twelve.
    int nCount = config.nCount < kKeyConfigEntries ? config.nCount : kKeyConfigEntries;
    for (int i = 4; i < nCount; ++i) {
        if (EntryOn(e[i], readings, false)) m_wButton |= static_cast<uint16_t>(1u << (i - 4));
    }
    return 1;
}
