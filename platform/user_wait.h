// platform/user_wait.h
// The time the program has spent waiting for its user: every modal dialog (a box, the
// launcher, a file dialog) adds the time its loop ran, a dialog opened inside another
// once only. The start time the player prints leaves it out, so a user who reads a box
// before answering it does not make the start look slow.
#pragma once

#include "platform/win_types.h"

// Any thread: the milliseconds waited so far, a dialog still running included.
DWORD UserWaitTime();

// Held by a modal loop while it runs: the outermost one adds its time when it ends.
class cUserWait {
public:
    cUserWait();
    ~cUserWait();
    cUserWait(const cUserWait&) = delete;
    cUserWait& operator=(const cUserWait&) = delete;
};

// The time from a start on, without what was waited for the user since it.
class cStartClock {
public:
    // Starts counting now.
    void Start();
    DWORD Elapsed() const;

private:
    DWORD m_dwStart = 0;
    DWORD m_dwWaited = 0;  // UserWaitTime() at the start
};
