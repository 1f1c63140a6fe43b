// platform/display_watchdog.h
// The end of a process that a lost display keeps from ending in its usual order. With
// a GL renderer, an X server that goes away in the middle of a frame can leave the
// driver waiting for an answer that never comes; a wait of SDL's or Xlib's, a stuck
// thread or anything else can likewise keep the window thread from seeing the loss or
// the close from ending. A watchdog thread looks for the loss itself (the handlers'
// note, or the server's hang-up on the connection's socket) wherever the window thread
// is; once the display is lost and the window thread has been inside a marked driver
// call for the grace time (or the driver faulted), or the process has not ended in the
// close grace time since the loss (a box shown meanwhile does not count: nobody can
// answer it), it closes the file write gate (file_write_gate.h) so that no file is left
// half written, says its last words (the shell's report log lines) and ends the process
// with _exit(0): the global objects are not destroyed under threads that still run.
// While the display is there it never acts for the display.
// In the player it also ends a close that nothing takes up: once a close was asked for
// (SIGTERM, SIGINT, the close box, a lost display) and the process has not ended its
// usual way in the close grace time (a thread stuck where it cannot see the request,
// or one that the close waits for in vain), it ends the process the same way, with the
// close's last words. A box that the window thread keeps showing meanwhile waits for the
// user and does not count, while the display is there.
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

// Window thread, in the program's own code that a marked driver call calls back (the X
// handlers): while it lives the thread is outside the mark, so a fault of that code stays
// the fault it is; the mark comes back as it was. Outside a marked call it does nothing.
class cOutsideDriverCall {
public:
    cOutsideDriverCall();
    ~cOutsideDriverCall();
    cOutsideDriverCall(const cOutsideDriverCall&) = delete;
    cOutsideDriverCall& operator=(const cOutsideDriverCall&) = delete;

private:
    DWORD m_dwInside = 0;  // the mark lifted (when the call began), 0 for none
};

// What is written before the process ends this way (null: nothing). Any thread.
void SetDisplayLastWords(void (*pfnLastWords)());
// Starts the watchdog thread when none runs (the game window is on an X server, or
// closes are watched).
void StartDisplayWatchdog();
// The player: from now on a close asked for and not ended in the close grace time ends
// the process. Starts the watchdog thread.
void WatchCloseRequests();
// What is written before a close that was not taken up ends the process (null:
// nothing). Any thread.
void SetCloseLastWords(void (*pfnLastWords)());
// Any thread, a signal handler too: a close was asked for. Nothing happens unless
// closes are watched.
void NoteCloseAsked();
// Window thread, at each pump while a dialog runs: it waits for the user, and the close
// grace counts from when no dialog is pumped any more.
void NoteDialogPumped();
// Stops it and waits for it to end (the platform's end); closes are no longer watched.
void StopDisplayWatchdog();

// Any thread, in an X handler too: a lost display found where nothing can go on (a
// connection that Xlib would end with exit() under the running threads) ends the process
// at once as the watchdog ends it after a loss: the write gate closed, the last words
// said, exit code 0. Returns only in tests whose end stands in for _exit.
void EndForLostDisplay();
// Any thread: a start that cannot go on (no game window can be had) ends the process with
// the code, the running file writes finished first and none begun; its caller has said
// why. Returns only in tests whose end stands in for _exit.
void EndStartWithCode(int nCode);

// The start, before the first connection to a display: a fault of the window thread
// inside a marked driver call once the display is lost (a GL driver going on with the
// answers of a server that has gone), or meanwhile of a thread the program does not run
// (the driver's own) outside the program's own code, or an abort of the window thread
// there (Xlib's, when the driver reads more of a reply than the gone server gave), holds
// that thread there, and the watchdog ends the process at its next look, as after a
// driver call the loss keeps from returning. A fault of a thread of the program's
// (MarkProgramThread, program_thread.h) is never the driver's, wherever it lies, nor one
// of the window thread in the program's own code that the call calls back
// (cOutsideDriverCall). Any other fault or abort, and SIGSEGV, SIGBUS or SIGABRT sent
// from outside, goes to the handler that was in place before, or ends the process by its
// signal; while it does, the watchdog ends nothing. The handler runs on the thread's
// alternate stack (the calling thread gets one where it has none), so a stack overflow
// is still reported by a sanitizer that watches for it.
void InstallDriverFaultHandler();

// Tests: the grace time of the display and of a close (0: the usual ones) and what ends
// the process in place of _exit (null: _exit).
void SetDisplayWatchdogForTests(DWORD dwGraceMs, void (*pfnEnd)());
