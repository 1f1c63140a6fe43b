// tests/support/thinking_user.h
// A user who takes a while over the first dialog shown: installed as the window
// thread's pump, it waits the given time inside the running dialog, then presses a key
// there, and otherwise pumps as usual.
#pragma once

#include "platform/clock.h"
#include "platform/message_queue.h"
#include "platform/window.h"
#include "platform/window_events.h"

namespace thinking_user {

inline DWORD s_dwThink = 0;
inline int s_nKey = 0;

inline void Pump() {
    if (s_dwThink != 0 && RunningDialogCount() > 0) {
        Sleep(s_dwThink);
        s_dwThink = 0;
        PushSyntheticKey(s_nKey);
    }
    PumpWindowEvents();
}

// The next dialog waits dwMs for the user, who then presses the key (an SDL scancode).
inline void Install(DWORD dwMs, int nScancode) {
    s_dwThink = dwMs;
    s_nKey = nScancode;
    SetWindowThreadPump(Pump);
}

}  // namespace thinking_user
