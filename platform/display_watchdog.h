// platform/display_watchdog.h
// The end of a process whose window thread a lost display left inside the graphics
// driver. With a GL renderer, an X server that goes away in the middle of a frame can
// leave the driver waiting for an answer that never comes, so the window thread never
// returns to close the program in its usual order. The window thread marks the driver
// calls a lost display can keep from returning; a watchdog thread, once the display is
// lost (or its server has hung up) and the window thread has been inside such a call
// for the grace time, closes the file write gate (file_write_gate.h) so that no file is
// left half written, says its last words (the shell's report log line) and ends the
// process with _exit(0): the global objects are not destroyed under threads that still
// run. While the display is there, or the window thread is outside the driver, it
// never acts.
#pragma once

#include "platform/win_types.h"

// Window thread: held around a driver call that a lost display can keep from returning.
class cDriverCall {
public:
    cDriverCall();
    ~cDriverCall();
    cDriverCall(const cDriverCall&) = delete;
    cDriverCall& operator=(const cDriverCall&) = delete;
};

// What is written before the process ends this way (null: nothing). Any thread.
void SetDisplayLastWords(void (*pfnLastWords)());
// Starts the watchdog thread when none runs (the game window is on an X server).
void StartDisplayWatchdog();
// Stops it and waits for it to end (the platform's end).
void StopDisplayWatchdog();

// Tests: the grace time (0: the usual one) and what ends the process in place of
// _exit(0) (null: _exit).
void SetDisplayWatchdogForTests(DWORD dwGraceMs, void (*pfnEnd)());
